/*
 * Registers the scene settings, scene changer and sub-scene components under fixed names, so a
 * class registry can look them up by name.
 */
#include "fw/scenes/scene_classes.h"

#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"

namespace fw {

void RegisterSceneClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, SceneSettings>("SceneSettings");
    registry.Register<engine::Component, SceneChanger>("SceneChanger");
    registry.Register<engine::Component, SubScene>("SubScene");
}

}  // namespace fw
