/*
 * Registers the five scene steps with a class registry under their class names, each as a kind of
 * Action, so that a step can be found by the string. The overload without arguments does the same
 * for the global registry.
 */
#include "fw/scenes/steps/scene_step_classes.h"

#include "fw/actions/action.h"
#include "fw/content/class_registry.h"
#include "fw/scenes/steps/action_scene.h"
#include "fw/scenes/steps/action_scene_add.h"
#include "fw/scenes/steps/action_scene_check.h"
#include "fw/scenes/steps/action_scene_check_attribute.h"
#include "fw/scenes/steps/action_scene_switch_previous.h"

namespace fw {

// The strings are the lookup keys, so renaming a class in C++ can leave its string as it is.
void RegisterSceneStepClasses(ClassRegistry& registry) {
    registry.Register<Action, ActionScene>("ActionScene");
    registry.Register<Action, ActionSceneSwitchPrevious>("ActionSceneSwitchPrevious");
    registry.Register<Action, ActionSceneAdd>("ActionSceneAdd");
    registry.Register<Action, ActionSceneCheck>("ActionSceneCheck");
    registry.Register<Action, ActionSceneCheckAttribute>("ActionSceneCheckAttribute");
}

void RegisterSceneStepClasses() {
    RegisterSceneStepClasses(ClassRegistry::Global());
}

}  // namespace fw
