// Registration of the input subsystem: the PlayerInput component, and the engine core's entries for
// the input's per-frame work, game state and time scale.
#pragma once

namespace fw {

class ClassRegistry;

// Registers PlayerInput. Safe to call more than once.
void RegisterInputClasses(ClassRegistry& registry);
void RegisterInputClasses();

}  // namespace fw
