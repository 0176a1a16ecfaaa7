// ActionSceneCheck ("Check"): whether the active scene, or the one before it, is the named scene.
//
// Scenes are compared by build index or by name (tokens in the name are expanded), and NotEqualTo
// inverts the test. With no previous scene (the game's first scene) it warns and the condition is
// not met; a test of the previous scene by name with no name given asks whether there is one at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

enum class SceneToCheck { Current = 0, Previous = 1 };
FW_ENUM(SceneToCheck, Current, Previous)

enum class SceneCheckCondition { EqualTo = 0, NotEqualTo = 1 };
FW_ENUM(SceneCheckCondition, EqualTo, NotEqualTo)

class ActionSceneCheck : public ActionCheck {
  public:
    ActionSceneCheck();
    FW_ACTION_CLONE(ActionSceneCheck)

    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    SceneToCheck sceneToCheck = SceneToCheck::Current;
    int sceneNumber = 0;
    int sceneNumberParameterID = -1;
    std::string sceneName;
    int sceneNameParameterID = -1;
    SceneCheckCondition intCondition = SceneCheckCondition::EqualTo;

    ActionCategory Category() const override { return ActionCategory::Scene; }
    std::string Title() const override { return "Check"; }
    std::string Description() const override {
        return "Queries either the current scene or the previous one loaded.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

    static std::unique_ptr<ActionSceneCheck> CreateNew(int sceneIndex,
                                                       SceneToCheck sceneToCheck = SceneToCheck::Current);
    static std::unique_ptr<ActionSceneCheck> CreateNew(const std::string& sceneName,
                                                       SceneToCheck sceneToCheck = SceneToCheck::Current);

  private:
    int runtimeSceneNumber_ = 0;
    std::string runtimeSceneName_;
};

}  // namespace fw
