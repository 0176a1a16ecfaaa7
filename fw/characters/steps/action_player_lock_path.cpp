/*
 * Locks a player to a path or releases it. AssignValues settles both the player and the path, and
 * Run acts on those results, so it must come second.
 */
#include "fw/characters/steps/action_player_lock_path.h"

namespace fw {

ActionPlayerLockPath::ActionPlayerLockPath() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPlayerLockPath::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("playerID", playerID);
    v.Field("playerParameterID", playerParameterID);
    v.Field("lockToPath", lockToPath);
    v.Field("movePath", movePath);
    v.Field("movePathParameterID", movePathParameterID);
}

void ActionPlayerLockPath::AssignValues(std::vector<ActionParameter>* parameters) {
    player_ = AssignPlayer(playerID, parameters, playerParameterID);
    path_ = AssignFile<Paths>(parameters, movePathParameterID, 0, movePath.Resolve());
}

float ActionPlayerLockPath::Run() {
    Player* player = player_.get();
    if (!player) return 0;
    // Freeing is handled before the path is looked at, so it works with no path set.
    if (!lockToPath) {
        player->LockToPath(nullptr);
        return 0;
    }
    Paths* path = path_.get();
    // A missing path only warns; a lock the player already has stays in place.
    if (!path) {
        LogWarning("Cannot lock Player '" + player->name() + "' to a path - no path is set",
                   player->object());
        return 0;
    }
    player->LockToPath(path);
    return 0;
}

}  // namespace fw
