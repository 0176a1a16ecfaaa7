#include "fw/persistence/remember/remember_classes.h"

#include "engine/component.h"
#include "fw/persistence/remember/remember_animator.h"
#include "fw/persistence/remember/remember_character.h"
#include "fw/persistence/remember/remember_object.h"
#include "fw/persistence/remember/remember_variables.h"

namespace fw {

void RegisterRememberClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, RememberActionListParameters>("RememberActionListParameters");
    registry.Register<engine::Component, RememberAnimator>("RememberAnimator");
    registry.Register<engine::Component, RememberCollider>("RememberCollider");
    registry.Register<engine::Component, RememberContainer>("RememberContainer");
    registry.Register<engine::Component, RememberNPC>("RememberNPC");
    registry.Register<engine::Component, RememberName>("RememberName");
    registry.Register<engine::Component, RememberTag>("RememberTag");
    registry.Register<engine::Component, RememberVariables>("RememberVariables");
    registry.Register<engine::Component, RememberVisibility>("RememberVisibility");
}

}  // namespace fw
