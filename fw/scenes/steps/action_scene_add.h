// ActionSceneAdd ("Add or remove"): opens another scene beside the active one, or closes one.
//
// The step waits for the engine to report the scene loaded (as a listed sub-scene) or unloaded,
// for at most 50 runs. With runCutsceneOnStart an added scene's on-start list runs once it is in;
// with runCutsceneIfAlreadyOpen as well, a scene that is already open runs it at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "fw/actions/action.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

enum class SceneAddRemove { Add = 0, Remove = 1 };
FW_ENUM(SceneAddRemove, Add, Remove)

class ActionSceneAdd : public Action {
  public:
    ActionSceneAdd();
    ActionSceneAdd(const ActionSceneAdd& other);
    ~ActionSceneAdd() override;
    FW_ACTION_CLONE(ActionSceneAdd)

    SceneAddRemove sceneAddRemove = SceneAddRemove::Add;
    bool runCutsceneOnStart = false;
    bool runCutsceneIfAlreadyOpen = false;
    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    int sceneNumber = 0;
    int sceneNumberParameterID = -1;
    std::string sceneName;
    int sceneNameParameterID = -1;

    // Run state.
    bool awaitingCallback = false;
    int numIterations = 0;

    // Runs counted while waiting before the step gives up.
    static constexpr int maxIterations = 50;

    ActionCategory Category() const override { return ActionCategory::Scene; }
    std::string Title() const override { return "Add or remove"; }
    std::string Description() const override {
        return "Adds or removes a scene without affecting any other open scenes.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Reset(ActionList* actionList) override;

    static std::unique_ptr<ActionSceneAdd> CreateNew_Add(int sceneIndex, bool runCutsceneOnStart = false);
    static std::unique_ptr<ActionSceneAdd> CreateNew_Add(const std::string& sceneName,
                                                         bool runCutsceneOnStart = false);
    static std::unique_ptr<ActionSceneAdd> CreateNew_Remove(int sceneIndex);
    static std::unique_ptr<ActionSceneAdd> CreateNew_Remove(const std::string& sceneName);

  private:
    bool ByName() const { return chooseSceneBy == ChooseSceneBy::Name; }
    void StartListening();
    void StopListening();
    void OnSceneLoaded(engine::Scene& scene);
    void OnSceneUnloaded(engine::Scene& scene);
    bool IsTarget(const engine::Scene& scene) const;

    int runtimeSceneNumber_ = 0;
    std::string runtimeSceneName_;
    engine::ListenerId loadedListener_ = 0;
    engine::ListenerId unloadedListener_ = 0;
};

}  // namespace fw
