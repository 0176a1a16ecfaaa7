/*
 * Tells whether the active scene is the authored loading scene, answering false when no scene is
 * active.
 */
#include "fw/core/managers/settings_manager.h"

#include "engine/world.h"

namespace fw {

bool SettingsManager::IsInLoadingScene() const {
    if (!useLoadingScreen) return false;
    engine::Scene* scene = engine::World::Instance().activeScene();
    if (!scene) return false;
    // An empty authored name matches no scene.
    if (loadingSceneIs == ChooseSceneBy::Name)
        return !loadingSceneName.empty() && scene->name() == loadingSceneName;
    return scene->buildIndex() == loadingScene;
}

}  // namespace fw
