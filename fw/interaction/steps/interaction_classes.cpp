/*
 * Enters the hotspot components and the hotspot action step in a class registry, each under a text
 * name and the base type it is registered as.
 */
#include "fw/interaction/steps/interaction_classes.h"

#include "fw/content/class_registry.h"
#include "fw/interaction/detect_hotspots.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/interaction/set_interaction_parameters.h"
#include "fw/interaction/steps/action_interaction.h"

namespace fw {

void RegisterInteractionClasses(ClassRegistry& registry) {
    // The base type comes first: components go under engine::Component, while the step at the end
    // goes under Action.
    registry.Register<engine::Component, Hotspot>("Hotspot");
    registry.Register<engine::Component, InteractiveBoundary>("InteractiveBoundary");
    registry.Register<engine::Component, Highlight>("Highlight");
    registry.Register<engine::Component, DetectHotspots>("DetectHotspots");
    registry.Register<engine::Component, PlayerInteraction>("PlayerInteraction");
    registry.Register<engine::Component, SetInteractionParameters>("SetInteractionParameters");
    registry.Register<Action, ActionInteraction>("ActionInteraction");
}

void RegisterInteractionClasses() {
    // Fills the registry shared through ClassRegistry::Global().
    RegisterInteractionClasses(ClassRegistry::Global());
}

}  // namespace fw
