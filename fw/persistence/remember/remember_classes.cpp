/*
 * Makes the remembered components known to a class registry, each under a text name and with
 * engine::Component as the base type. One function does all the registering, and nothing is
 * registered until it is called.
 */
#include "fw/persistence/remember/remember_classes.h"

#include "engine/component.h"
#include "fw/persistence/remember/remember_animator.h"
#include "fw/persistence/remember/remember_audio.h"
#include "fw/persistence/remember/remember_character.h"
#include "fw/persistence/remember/remember_conversation.h"
#include "fw/persistence/remember/remember_hotspot.h"
#include "fw/persistence/remember/remember_object.h"
#include "fw/persistence/remember/remember_variables.h"

namespace fw {

// Without an argument the global registry is filled; passing another one keeps the global registry
// untouched. Each name is a literal separate from the C++ type, so renaming a class does not
// change the name it is registered under. A new remembered component needs its own line here.
void RegisterRememberClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, RememberActionListParameters>("RememberActionListParameters");
    registry.Register<engine::Component, RememberAnimator>("RememberAnimator");
    registry.Register<engine::Component, RememberCollider>("RememberCollider");
    registry.Register<engine::Component, RememberContainer>("RememberContainer");
    registry.Register<engine::Component, RememberConversation>("RememberConversation");
    registry.Register<engine::Component, RememberFootstepSounds>("RememberFootstepSounds");
    registry.Register<engine::Component, RememberHotspot>("RememberHotspot");
    registry.Register<engine::Component, RememberNPC>("RememberNPC");
    registry.Register<engine::Component, RememberName>("RememberName");
    registry.Register<engine::Component, RememberSound>("RememberSound");
    registry.Register<engine::Component, RememberTag>("RememberTag");
    registry.Register<engine::Component, RememberVariables>("RememberVariables");
    registry.Register<engine::Component, RememberVisibility>("RememberVisibility");
}

}  // namespace fw
