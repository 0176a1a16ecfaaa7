/*
 * Compares the active player's ID with a chosen one. AssignValues settles the ID into
 * runtimePlayerToCheck_, and CheckCondition reads only that copy, so it has to run after
 * AssignValues.
 */
#include "fw/characters/steps/action_player_check.h"

#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

ActionPlayerCheck::ActionPlayerCheck() {
    // Virtual calls made in a constructor reach this class's versions, so a further subclass must
    // set these again.
    category = Category();
    title = Title();
    description = Description();
}

void ActionPlayerCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("playerToCheck", playerToCheck);
    v.Field("playerToCheckParameterID", playerToCheckParameterID);
}

void ActionPlayerCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePlayerToCheck_ = AssignInteger(parameters, playerToCheckParameterID, playerToCheck);
}

bool ActionPlayerCheck::CheckCondition() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || settings->playerSwitching != PlayerSwitching::Allow) {
        LogWarning(
            "Cannot check the active Player - Player Switching is not enabled in the Settings Manager.");
        return false;
    }
    const Player* player = KickStarter::player();
    // With no active player the answer is false, without a warning.
    return player && player->ID == runtimePlayerToCheck_;
}

}  // namespace fw
