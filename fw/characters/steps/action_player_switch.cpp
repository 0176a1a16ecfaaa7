#include "fw/characters/steps/action_player_switch.h"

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
        if (player->ID == runtimePlayerID_) {
            next = player;
            break;
        }
    }
    if (!next) {
        FWDebug::LogWarning("Cannot switch to Player ID = " + std::to_string(runtimePlayerID_) +
                            " because no such Player is in the scene");
        return 0;
    }
    Player* old = KickStarter::player();
    if (old == next) return 0;
    if (old && stopOldMoving) old->Halt();
    KickStarter::SetPlayer(next);
    return 0;
}

}  // namespace fw
