/*
 * Registers the PlayerInput component by name, either in a given registry or in the global one.
 */
#include "fw/input/input_classes.h"

#include "fw/content/class_registry.h"
#include "fw/input/player_input.h"

namespace fw {

void RegisterInputClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, PlayerInput>("PlayerInput");
}

void RegisterInputClasses() {
    RegisterInputClasses(ClassRegistry::Global());
}

}  // namespace fw
