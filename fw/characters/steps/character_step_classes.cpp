#include "fw/characters/steps/character_step_classes.h"

#include "fw/actions/action.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/content/class_registry.h"

namespace fw {

void RegisterCharacterStepClasses(ClassRegistry& registry) {
    registry.Register<Action, ActionPlayerSwitch>("ActionPlayerSwitch");
}

void RegisterCharacterStepClasses() {
    RegisterCharacterStepClasses(ClassRegistry::Global());
}

}  // namespace fw
