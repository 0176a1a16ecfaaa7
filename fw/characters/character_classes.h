// Registration of the characters' authored classes: players, non-player characters, markers and
// player starts, walkable areas and the navigation and player-movement components.
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterCharacterClasses(ClassRegistry& registry);
void RegisterCharacterClasses();

}  // namespace fw
