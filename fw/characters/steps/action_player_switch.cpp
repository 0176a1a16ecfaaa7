/*
 * Hands control to the player with the chosen ID. AssignValues settles the ID, then Run looks for
 * that player among those FindPlayers returns and, failing that, asks the save system which scene
 * its record names. The first case only changes the active player, while the second hands over to
 * the save system for a scene change.
 */
#include "fw/characters/steps/action_player_switch.h"

#include "engine/scene.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

ActionPlayerSwitch::ActionPlayerSwitch() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPlayerSwitch::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("playerID", playerID);
    v.Field("playerIDParameterID", playerIDParameterID);
    v.Field("stopOldMoving", stopOldMoving);
}

void ActionPlayerSwitch::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePlayerID_ = AssignInteger(parameters, playerIDParameterID, playerID);
}

float ActionPlayerSwitch::Run() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || settings->playerSwitching != PlayerSwitching::Allow) {
        FWDebug::LogWarning(
            "Cannot switch players - Player Switching is not enabled in the Settings Manager.");
        return 0;
    }
    Player* next = nullptr;
    for (Player* player : FindPlayers()) {
        // The first match wins if two players share an ID.
        if (player->ID == runtimePlayerID_) {
            next = player;
            break;
        }
    }
    if (!next) {
        // A player whose record keeps it in another scene is switched to there: the game changes to
        // its scene, and the player being left stays where it is in its record.
        SaveSystemPort& saves = KickStarter::saveSystemPort();
        const std::optional<SaveSystemPort::PlayerScene> scene = saves.GetPlayerScene(runtimePlayerID_);
        const engine::Scene* active = engine::World::Instance().activeScene();
        // The settings decide whether scenes are compared by name or by index. An empty name or a
        // negative index counts as no scene: with the active scene at index 1, a record of 3 leads
        // to a scene change, while -1 ends in the warning below. The scene value is dereferenced
        // only when this is true, which guarantees it exists.
        const bool elsewhere = scene && active &&
                               (settings->referenceScenesInSave == ChooseSceneBy::Name
                                    ? !scene->name.empty() && scene->name != active->name()
                                    : scene->index >= 0 && scene->index != active->buildIndex());
        if (elsewhere) {
            Player* old = KickStarter::player();
            if (old && stopOldMoving) old->Halt();
            saves.SwitchToPlayerInDifferentScene(runtimePlayerID_, *scene, false);
            return 0;
        }
        FWDebug::LogWarning("Cannot switch to Player ID = " + std::to_string(runtimePlayerID_) +
                            " because no such Player is in the scene");
        return 0;
    }
    Player* old = KickStarter::player();
    // Tested before Halt, so choosing the player already in control does not interrupt its walk.
    if (old == next) return 0;
    if (old && stopOldMoving) old->Halt();
    KickStarter::SetPlayer(next);
    return 0;
}

}  // namespace fw
