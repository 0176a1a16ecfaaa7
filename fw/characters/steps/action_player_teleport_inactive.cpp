#include "fw/characters/steps/action_player_teleport_inactive.h"

#include "engine/transform.h"
#include "fw/characters/marker.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

ActionPlayerTeleportInactive::ActionPlayerTeleportInactive() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPlayerTeleportInactive::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("playerID", playerID);
    v.Field("playerIDParameterID", playerIDParameterID);
    v.Field("newTransform", newTransform);
    v.Field("newTransformConstantID", newTransformConstantID);
    v.Field("newTransformParameterID", newTransformParameterID);
}

void ActionPlayerTeleportInactive::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePlayerID_ = AssignInteger(parameters, playerIDParameterID, playerID);
    engine::Transform* placement =
        AssignPlacement(parameters, newTransformParameterID, newTransformConstantID,
                        newTransform.Resolve() ? &newTransform.Resolve()->transform() : nullptr);
    destination_ = placement ? &placement->object() : nullptr;
}

float ActionPlayerTeleportInactive::Run() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || settings->playerSwitching != PlayerSwitching::Allow) {
        LogWarning(
            "Cannot teleport an inactive Player - Player Switching is not enabled in the Settings Manager.");
        return 0;
    }
    engine::Object* destination = destination_.get();
    if (!destination) {
        LogWarning("Cannot teleport Player ID = " + std::to_string(runtimePlayerID_) +
                   " - no new position is set");
        return 0;
    }
    Player* player = PlayerTemplateInstance(runtimePlayerID_);
    if (!player) return 0;
    if (player == KickStarter::player()) {
        LogWarning("Cannot teleport Player ID = " + std::to_string(runtimePlayerID_) +
                       " - it is the active Player; move it with the character steps instead",
                   player->object());
        return 0;
    }
    player->Teleport(destination->transform().position());
    if (const Marker* marker = destination->GetComponent<Marker>()) {
        const engine::Vector3 forward = marker->ForwardDirection();
        player->SetLookDirection({forward.x, forward.y}, true);
    }
    return 0;
}

}  // namespace fw
