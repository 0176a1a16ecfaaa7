// Registration of the engine core's authored classes and manager assets.
#pragma once

namespace fw {

class ClassRegistry;

// Registers the core's components (KickStarter, MultiSceneChecker, EventManager, StateHandler) and
// the eight manager asset types. Safe to call more than once.
void RegisterCoreClasses(ClassRegistry& registry);
void RegisterCoreClasses();

}  // namespace fw
