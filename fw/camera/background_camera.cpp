/*
 * Sets up the engine camera that draws behind the scene. Awake applies the layer mask, then the
 * viewport and depth, and both steps reach the engine camera through Camera(), which keeps it once
 * found. UpdateRect copies the main camera's values as they are at that moment, so later changes
 * there need another call.
 */
#include "fw/camera/background_camera.h"

#include <cstdint>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/camera/main_camera.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

void BackgroundCamera::VisitFields(FieldVisitor& /*v*/) {}

void BackgroundCamera::Awake() {
    SetCorrectLayer();
    UpdateRect();
}

BackgroundCamera* BackgroundCamera::Instance() {
    return engine::World::Instance().FindObjectOfType<BackgroundCamera>();
}

engine::Camera* BackgroundCamera::Camera() const {
    if (!camera_) camera_ = object()->GetComponent<engine::Camera>();
    return static_cast<engine::Camera*>(camera_.get());
}

void BackgroundCamera::UpdateRect() {
    engine::Camera* own = Camera();
    const MainCamera* main = KickStarter::mainCamera();
    const engine::Camera* mainCamera = main ? main->Camera() : nullptr;
    if (!own || !mainCamera) return;
    own->rect = mainCamera->rect;
    // A lower depth is kept: with the main camera at 0, a depth of 0 becomes -1 but -5 stays.
    if (own->depth >= mainCamera->depth) own->depth = mainCamera->depth - 1.0f;
}

void BackgroundCamera::SetCorrectLayer() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) {
        FWDebug::LogWarning("A Settings Manager is required for this camera type", object());
        return;
    }
    // Layer 8 gives the mask 256. Shifting an unsigned 1 keeps layer 31 well defined.
    if (engine::Camera* own = Camera())
        own->cullingMask = static_cast<int>(1u << static_cast<std::uint32_t>(settings->backgroundImageLayer));
}

}  // namespace fw
