// ActiveList: one entry of a list register (ActionListManager for scene lists,
// ActionListAssetManager for asset runs): what runs, from where, whether it takes part in the next
// cutscene skip, and where a paused list resumes. Also its save-game text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"

namespace engine {
class Scene;
}

namespace fw {

class ActionList;
class ActionListAsset;
class RuntimeActionList;

class ActiveList {
  public:
    engine::Handle<ActionList> actionList;
    std::shared_ptr<const ActionListAsset> actionListAsset;
    int startIndex = 0;
    bool inSkipQueue = false;
    bool isRunning = false;
    std::vector<int> resumeIndices;
    // The object of the conversation to open when the list ends.
    engine::Handle<engine::Object> conversationOnEnd;
    std::string parameterData;
    bool gamePausedWhenStarted = false;

    ActiveList() = default;
    ActiveList(ActionList* list, bool addToSkipQueue, int startIndex);

    bool IsRunning() const;
    bool IsNecessary() const;
    bool CanResetSkipVars() const { return !isRunning && !inSkipQueue; }
    bool CanUnfreezePauseMenus() const;
    bool IsFor(const ActionList* list) const;
    bool IsFor(const ActionListAsset* asset) const;

    // Stops the list (a run-time list destroys itself); optionally takes it out of the skip queue.
    void Reset(bool removeFromSkipQueue);
    // Part of the player's skip: acts only on queued entries.
    void Skip();
    void Resume(RuntimeActionList* runtimeActionList, bool rerunPausedActions);
    void UpdateParameterData();
    void ClearNecessity() { resumeIndices.clear(); }

    // Seven fields joined by ":"; "" for a running list or one that cannot be saved.
    std::string GetSaveData(const engine::Scene* subScene) const;
    // Reads an entry written by GetSaveData. Scene entries name their list by constant ID and are
    // registered with the scene register; asset entries by name, with the asset register.
    enum class Register { Scene, Asset };
    // True when the entry names something that exists and should be registered.
    bool LoadData(const std::string& text, const engine::Scene* subScene, Register target);
};

}  // namespace fw
