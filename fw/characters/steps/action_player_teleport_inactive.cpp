/*
 * Moves a player other than the active one, either within the current scene or by changing its
 * record for another scene. AssignValues settles the ID and the destination; Run then chooses the
 * route. A move to another scene needs no destination object and ends early, while a local move
 * may first bring the player into this scene and then places and turns it.
 */
#include "fw/characters/steps/action_player_teleport_inactive.h"

#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "fw/characters/marker.h"
#include "fw/characters/player.h"
#include "fw/characters/player_start.h"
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
    v.Field("chooseNewSceneBy", chooseNewSceneBy);
    v.Field("newSceneIndex", newSceneIndex);
    v.Field("newSceneName", newSceneName);
    v.Field("teleportPlayerStartMethod", teleportPlayerStartMethod);
    v.Field("newPlayerStartID", newPlayerStartID);
}

void ActionPlayerTeleportInactive::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePlayerID_ = AssignInteger(parameters, playerIDParameterID, playerID);
    // An unset scene reference is passed on as null instead of being dereferenced.
    engine::Transform* placement =
        AssignPlacement(parameters, newTransformParameterID, newTransformConstantID,
                        newTransform.Resolve() ? &newTransform.Resolve()->transform() : nullptr);
    // The owning object is held through a handle rather than the raw Transform pointer, and Run
    // tests it again before use.
    destination_ = placement ? &placement->object() : nullptr;
}

float ActionPlayerTeleportInactive::Run() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || settings->playerSwitching != PlayerSwitching::Allow) {
        LogWarning(
            "Cannot teleport an inactive Player - Player Switching is not enabled in the Settings Manager.");
        return 0;
    }
    SaveSystemPort& saves = KickStarter::saveSystemPort();
    const bool byName = chooseNewSceneBy == ChooseSceneBy::Name;
    const engine::Scene* active = engine::World::Instance().activeScene();
    // An empty name or a negative index means no new scene was chosen, and naming the active scene
    // counts as a local move too. With the active scene at index 2, a target of 5 goes elsewhere,
    // while 2 or -1 stays here. If there is no active scene, any target that is set counts as
    // another scene.
    const bool toOtherScene = byName
                                  ? !newSceneName.empty() && (!active || newSceneName != active->name())
                                  : newSceneIndex >= 0 && (!active || newSceneIndex != active->buildIndex());
    if (toOtherScene) {
        // Only the player's record moves; it appears there when that scene is next opened.
        saves.MoveInactivePlayer(runtimePlayerID_, {byName ? -1 : newSceneIndex, byName ? newSceneName : ""},
                                 teleportPlayerStartMethod, newPlayerStartID);
        return 0;
    }
    engine::Object* destination = destination_.get();
    if (!destination) {
        LogWarning("Cannot teleport Player ID = " + std::to_string(runtimePlayerID_) +
                   " - no new position is set");
        return 0;
    }
    const PlayerTemplate* playerTemplate = FindPlayerTemplate(runtimePlayerID_);
    // A player without a template skips this step and has to be found by the lookup below.
    if (playerTemplate && !playerTemplate->GetSceneInstance(false)) {
        // A player kept in another scene is brought into this one, then put on the destination.
        PlayerStart* start = destination->GetComponent<PlayerStart>();
        // A destination that is itself a PlayerStart is handed over as the arrival point;
        // otherwise the start is null and the scene default is asked for. The teleport further
        // down sets the final position in both cases.
        saves.MoveInactivePlayerToCurrentScene(
            runtimePlayerID_,
            start ? TeleportPlayerStartMethod::EnteredHere : TeleportPlayerStartMethod::SceneDefault, start);
    }
    // Looked up only after the step above, so that a player just brought in can be found. If there
    // is still none, the step ends without a warning.
    Player* player = PlayerTemplateInstance(runtimePlayerID_);
    if (!player) return 0;
    if (player == KickStarter::player()) {
        LogWarning("Cannot teleport Player ID = " + std::to_string(runtimePlayerID_) +
                       " - it is the active Player; move it with the character steps instead",
                   player->object());
        return 0;
    }
    player->Teleport(destination->transform().position());
    // Only a Marker supplies a facing; with any other object the player is moved without being
    // given a new look direction.
    if (const Marker* marker = destination->GetComponent<Marker>()) {
        const engine::Vector3 forward = marker->ForwardDirection();
        player->SetLookDirection({forward.x, forward.y}, true);
    }
    return 0;
}

}  // namespace fw
