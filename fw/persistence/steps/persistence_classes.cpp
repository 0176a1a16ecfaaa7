/*
 * Ties each class name to its type and to the base it is created through: engine::Component for
 * Options, LevelStorage and RememberTransform, Action for the two steps. A class missing from this
 * list has no entry from here.
 */
#include "fw/persistence/steps/persistence_classes.h"

#include "engine/component.h"
#include "fw/actions/action.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/options.h"
#include "fw/persistence/remember_transform.h"
#include "fw/persistence/steps/action_manage_profiles.h"
#include "fw/persistence/steps/action_option_set.h"

namespace fw {

void RegisterPersistenceClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, Options>("Options");
    registry.Register<engine::Component, LevelStorage>("LevelStorage");
    registry.Register<engine::Component, RememberTransform>("RememberTransform");
    registry.Register<Action, ActionManageProfiles>("ActionManageProfiles");
    registry.Register<Action, ActionOptionSet>("ActionOptionSet");
}

}  // namespace fw
