// ActionListManager: the scene's register of running scene lists (one per scene, on the game engine
// object). It answers whether gameplay is blocked (the cutscene state), drives the player's skip of a
// cutscene, pauses and resumes lists, makes autosaves after lists that ask for one, and writes the
// running state of scene lists into the scene's save record.
//
// Entries are kept while they are necessary (running, queued for skipping, or holding resume
// indices) and purged after every list end and every save. All walks of the entries work on a
// snapshot, so lists may start or end while one is under way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/actions/active_list.h"
#include "fw/actions/runner_services.h"
#include "fw/content/fields.h"
#include "fw/core/action_list_port.h"

namespace engine {
class Scene;
}

namespace fw {

class Action;
class ActionList;

class ActionListManager : public engine::Component, public Authored, public ActionListPort {
  public:
    bool ignoreNextConversationSkip = false;
    bool playCutsceneOnVarChange = false;
    bool saveAfterCutscene = false;
    int playerIDOnStartQueue = -1;
    bool noPlayerOnStartQueue = false;

    void VisitFields(FieldVisitor&) override {}
    void OnEnable() override;
    void OnDisable() override;

    // ---- queries ----
    bool IsListRunning(const ActionList* list) const;
    bool IsListRegistered(const ActionList* list) const;
    bool CanResetSkipVars(const ActionList* list) const;
    bool IsGameplayBlocked(const Action* ignoreAction, bool showSaveDebug = false) const;
    bool IsGameplayBlockedAndUnfrozen() const override;

    // ---- the core's port ----
    bool IsGameplayBlocked() const override { return IsGameplayBlocked(nullptr); }
    // Runs the asset through AdvGame's entry point, with no parameter.
    bool RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset) override;
    bool IsInSkippableCutscene() const;
    bool HasSkipQueue() const;
    const std::vector<std::shared_ptr<ActiveList>>& ActiveLists() const { return activeLists_; }

    // ---- commands ----
    void AddToList(ActionList* list, bool addToSkipQueue, int startIndex);
    void AddToList(const std::shared_ptr<ActiveList>& activeList);
    // Whether a new entry joins the skip queue (the first blocking entry always does).
    bool CanAddToSkipQueue(const ActionList* list, bool addToSkipQueue);
    void EndList(ActionList* list);
    void EndList(ActiveList& activeList);
    void EndCutscene();
    void Resume(ActionList* list, bool rerunPausedActions);
    void AssignResumeIndices(const ActionList* list, const std::vector<int>& indices);
    void VariableChanged() { playCutsceneOnVarChange = true; }
    void KillAllLists();
    static void KillAll();
    void KillAllFromScene(int sceneIndex);
    void KillAllFromScene(const std::string& sceneName);
    void ResetSkipVars(bool force);
    void ResetSkippableData() { ResetSkipVars(true); }
    void PurgeLists();

    // ---- save data ----
    std::string GetSaveData(const engine::Scene* subScene = nullptr);
    void LoadData(const std::string& data, const engine::Scene* subScene = nullptr);

    // Debug status lines ("ActionLists running:" and the list names).
    std::vector<std::string> DrawStatus() const;

  private:
    void OnEndActionList();
    void KillAllFromScene(const std::function<bool(const engine::Scene&)>& inScene);

    std::vector<std::shared_ptr<ActiveList>> activeLists_;
    runner::Subscription endSubscription_;
    runner::Subscription offSubscription_;
};

}  // namespace fw
