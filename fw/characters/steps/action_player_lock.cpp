/*
 * Sets a run lock on a player: AssignValues picks the player, and Run then writes to it, doing
 * nothing if there is none.
 */
#include "fw/characters/steps/action_player_lock.h"

namespace fw {

// The three texts and category are copied from the overrides into the base fields.
ActionPlayerLock::ActionPlayerLock() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPlayerLock::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("playerID", playerID);
    v.Field("playerParameterID", playerParameterID);
    v.Field("doRunLock", doRunLock);
}

void ActionPlayerLock::AssignValues(std::vector<ActionParameter>* parameters) {
    player_ = AssignPlayer(playerID, parameters, playerParameterID);
}

float ActionPlayerLock::Run() {
    Player* player = player_.get();
    if (!player) return 0;
    // NoChange is filtered out here, so this step does not store it as the player's lock.
    if (doRunLock != PlayerMoveLock::NoChange) player->runningLocked = doRunLock;
    return 0;
}

}  // namespace fw
