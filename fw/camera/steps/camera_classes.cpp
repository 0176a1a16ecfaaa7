/*
 * Registers the camera components and the camera steps with a ClassRegistry, each under a text
 * name. One overload fills the registry it is given, components first and then steps; the other
 * passes it the global registry. The calls do not build on one another here.
 */
#include "fw/camera/steps/camera_classes.h"

#include "engine/component.h"
#include "fw/actions/action.h"
#include "fw/camera/align_to_camera.h"
#include "fw/camera/background_camera.h"
#include "fw/camera/background_image.h"
#include "fw/camera/camera_base.h"
#include "fw/camera/first_person_camera.h"
#include "fw/camera/game_camera_2d_drag.h"
#include "fw/camera/limit_visibility.h"
#include "fw/camera/main_camera.h"
#include "fw/camera/parallax_2d.h"
#include "fw/camera/sprite_fader.h"
#include "fw/camera/steps/camera_steps.h"
#include "fw/content/class_registry.h"

namespace fw {

void RegisterCameraClasses(ClassRegistry& registry) {
    // The first template argument is the base type a class is registered under. Each string equals
    // the class name today, but renaming a class leaves its registered name as it was unless the
    // string is changed too.
    registry.Register<engine::Component, MainCamera>("MainCamera");
    registry.Register<engine::Component, GameCamera>("GameCamera");
    registry.Register<engine::Component, GameCamera2D>("GameCamera2D");
    registry.Register<engine::Component, GameCamera2DDrag>("GameCamera2DDrag");
    registry.Register<engine::Component, FirstPersonCamera>("FirstPersonCamera");
    registry.Register<engine::Component, Parallax2D>("Parallax2D");
    registry.Register<engine::Component, AlignToCamera>("AlignToCamera");
    registry.Register<engine::Component, LimitVisibility>("LimitVisibility");
    registry.Register<engine::Component, SpriteFader>("SpriteFader");
    registry.Register<engine::Component, BackgroundCamera>("BackgroundCamera");
    registry.Register<engine::Component, BackgroundImage>("BackgroundImage");

    // Steps go under Action instead of engine::Component. ActionSpriteFade is among them although
    // its Category() is Object.
    registry.Register<Action, ActionCamera>("ActionCamera");
    registry.Register<Action, ActionCameraCrossfade>("ActionCameraCrossfade");
    registry.Register<Action, ActionCameraCheck>("ActionCameraCheck");
    registry.Register<Action, ActionFade>("ActionFade");
    registry.Register<Action, ActionCameraShake>("ActionCameraShake");
    registry.Register<Action, ActionSpriteFade>("ActionSpriteFade");
}

void RegisterCameraClasses() {
    RegisterCameraClasses(ClassRegistry::Global());
}

}  // namespace fw
