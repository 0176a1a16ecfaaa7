/*
 * Enters the save system and the save steps in the class registry, so that they can be found by
 * name.
 */
#include "fw/persistence/saves/steps/save_classes.h"

#include "engine/component.h"
#include "fw/actions/action.h"
#include "fw/content/class_registry.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/persistence/saves/steps/action_manage_saves.h"
#include "fw/persistence/saves/steps/action_save_check.h"
#include "fw/persistence/saves/steps/action_save_handle.h"

namespace fw {

void RegisterSaveClasses(ClassRegistry& registry) {
    // The first type is the base to register under: engine::Component for the save system, Action
    // for the steps.
    registry.Register<engine::Component, SaveSystem>("SaveSystem");
    registry.Register<Action, ActionSaveHandle>("ActionSaveHandle");
    registry.Register<Action, ActionSaveCheck>("ActionSaveCheck");
    registry.Register<Action, ActionManageSaves>("ActionManageSaves");
}

}  // namespace fw
