/*
 * Enters eight character component types in a class registry, each under a string name with
 * engine::Component as the first type argument.
 */
#include "fw/characters/character_classes.h"

#include "fw/characters/marker.h"
#include "fw/characters/nav_mesh.h"
#include "fw/characters/paths.h"
#include "fw/characters/player.h"
#include "fw/characters/player_movement.h"
#include "fw/characters/player_start.h"
#include "fw/content/class_registry.h"

namespace fw {

void RegisterCharacterClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, Player>("Player");
    registry.Register<engine::Component, NPC>("NPC");
    registry.Register<engine::Component, Marker>("Marker");
    registry.Register<engine::Component, Paths>("Paths");
    registry.Register<engine::Component, PlayerStart>("PlayerStart");
    registry.Register<engine::Component, NavMeshSegment>("NavMeshSegment");
    registry.Register<engine::Component, NavigationManager>("NavigationManager");
    registry.Register<engine::Component, PlayerMovement>("PlayerMovement");
}

// Forwards to the overload above with the global registry, so the list is kept in one place and a
// class added there reaches both entry points.
void RegisterCharacterClasses() {
    RegisterCharacterClasses(ClassRegistry::Global());
}

}  // namespace fw
