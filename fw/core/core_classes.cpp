/*
 * Enters the core's component types by name, and the scene and settings managers by kind, in a
 * class registry. The overload without arguments fills the global registry; the other lets a
 * caller supply its own.
 */
#include "fw/core/core_classes.h"

#include "engine/component.h"
#include "fw/content/class_registry.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/references.h"
#include "fw/core/state_handler.h"

namespace fw {

void RegisterCoreClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, KickStarter>("KickStarter");
    registry.Register<engine::Component, MultiSceneChecker>("MultiSceneChecker");
    registry.Register<engine::Component, EventManager>("EventManager");
    registry.Register<engine::Component, StateHandler>("StateHandler");

    // Managers are keyed by ManagerKind rather than by a name string.
    registry.RegisterManager<SceneManager>(ManagerKind::Scene);
    registry.RegisterManager<SettingsManager>(ManagerKind::Settings);
}

void RegisterCoreClasses() {
    RegisterCoreClasses(ClassRegistry::Global());
}

}  // namespace fw
