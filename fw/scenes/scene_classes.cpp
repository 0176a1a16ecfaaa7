#include "fw/scenes/scene_classes.h"

#include "fw/scenes/scene_settings.h"

namespace fw {

void RegisterSceneClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, SceneSettings>("SceneSettings");
}

}  // namespace fw
