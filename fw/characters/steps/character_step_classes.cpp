/*
 * Registers the five player steps under Action, each with its class name as the key, so they can
 * be looked up by that name. A new step needs its include and a line here.
 */
#include "fw/characters/steps/character_step_classes.h"

#include "fw/actions/action.h"
#include "fw/characters/steps/action_player_check.h"
#include "fw/characters/steps/action_player_lock.h"
#include "fw/characters/steps/action_player_lock_path.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/characters/steps/action_player_teleport_inactive.h"
#include "fw/content/class_registry.h"

namespace fw {

void RegisterCharacterStepClasses(ClassRegistry& registry) {
    registry.Register<Action, ActionPlayerCheck>("ActionPlayerCheck");
    registry.Register<Action, ActionPlayerLock>("ActionPlayerLock");
    registry.Register<Action, ActionPlayerLockPath>("ActionPlayerLockPath");
    registry.Register<Action, ActionPlayerSwitch>("ActionPlayerSwitch");
    registry.Register<Action, ActionPlayerTeleportInactive>("ActionPlayerTeleportInactive");
}

// Shorthand that fills the global registry; tests or tools with a registry of their own can use
// the other overload.
void RegisterCharacterStepClasses() {
    RegisterCharacterStepClasses(ClassRegistry::Global());
}

}  // namespace fw
