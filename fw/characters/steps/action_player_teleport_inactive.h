// ActionPlayerTeleportInactive ("Teleport inactive"): moves a player that is not being controlled
// to a marker in the scene (or any object, by constant ID or a SceneObject parameter), facing the
// marker's direction. A player whose record keeps it in another scene is brought into this one
// first. With a new scene named (newSceneIndex, or newSceneName when chooseNewSceneBy is Name) that
// is not the active one, the player is moved there instead: only its record changes, and the player
// start that teleportPlayerStartMethod chooses (newPlayerStartID for EnteredHere) is taken when the
// player next appears there. The active player is moved with the character steps instead, so
// naming it here is refused with a warning.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/player_start_method.h"

namespace engine {
class Transform;
}

namespace fw {

class ActionPlayerTeleportInactive : public Action {
  public:
    ActionPlayerTeleportInactive();
    FW_ACTION_CLONE(ActionPlayerTeleportInactive)

    int playerID = 0;
    int playerIDParameterID = -1;
    SceneRef<engine::Object> newTransform;
    int newTransformConstantID = 0;
    int newTransformParameterID = -1;
    ChooseSceneBy chooseNewSceneBy = ChooseSceneBy::Number;
    int newSceneIndex = -1;
    std::string newSceneName;
    TeleportPlayerStartMethod teleportPlayerStartMethod = TeleportPlayerStartMethod::SceneDefault;
    int newPlayerStartID = 0;

    ActionCategory Category() const override { return ActionCategory::Player; }
    std::string Title() const override { return "Teleport inactive"; }
    std::string Description() const override {
        return "Moves a non-active Player to a new position in the scene.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    int runtimePlayerID_ = 0;
    engine::Handle<engine::Object> destination_;
};

}  // namespace fw
