/*
 * Shows a picture by handing it to the one background camera, and shakes it by moving that
 * camera's picture offset. No flag records which image is on: IsShowing compares the camera's
 * texture with this image's own, and turning off, replacing and shaking all depend on that
 * comparison. The shake is a routine that runs once a frame and shares its intensity, start time
 * and curve with Shake through the fields.
 */
#include "fw/camera/background_image.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/camera/background_camera.h"
#include "fw/camera/main_camera.h"
#include "fw/core/adv_game.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

namespace {

// Warns when there is no camera to show on. IsShowing and TurnOffUI look the camera up themselves,
// so they stay silent in that case.
engine::Camera* Display(const engine::Object* context) {
    BackgroundCamera* background = BackgroundCamera::Instance();
    engine::Camera* camera = background ? background->Camera() : nullptr;
    if (!camera) FWDebug::LogWarning("Cannot find BackgroundCamera", context);
    return camera;
}

}  // namespace

void BackgroundImage::VisitFields(FieldVisitor& v) {
    v.Field("backgroundTexture", backgroundTexture);
}

void BackgroundImage::Start() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && object()->layer == settings->backgroundImageLayer) TurnOnUI();
}

void BackgroundImage::OnDisable() {
    if (IsShowing()) TurnOffUI();
}

std::shared_ptr<engine::Texture> BackgroundImage::Picture() const {
    // The display only reads the picture; the engine camera holds it as a plain texture.
    return std::const_pointer_cast<engine::Texture>(backgroundTexture.shared());
}

bool BackgroundImage::IsShowing() const {
    const BackgroundCamera* background = BackgroundCamera::Instance();
    const engine::Camera* camera = background ? background->Camera() : nullptr;
    // The middle test matters when this image has no picture: two null textures would otherwise
    // compare equal and count as showing.
    return camera && camera->backgroundTexture && camera->backgroundTexture == Picture();
}

void BackgroundImage::TurnOn() {
    // Without settings the layer is left alone, but the picture is still handed over.
    if (const SettingsManager* settings = KickStarter::settingsManager())
        object()->layer = settings->backgroundImageLayer;
    TurnOnUI();
}

void BackgroundImage::TurnOff() {
    if (const SettingsManager* settings = KickStarter::settingsManager())
        object()->layer = settings->deactivatedLayer;
    TurnOffUI();
}

void BackgroundImage::TurnOnUI() {
    engine::Camera* display = Display(object());
    if (!display) return;
    // The background camera draws the picture alone, none of the scene's sprites.
    display->farClipPlane = 0.02f;
    display->backgroundTexture = Picture();
    display->backgroundOffset = {};
    if (MainCamera* main = KickStarter::mainCamera()) main->PrepareForBackground();
}

void BackgroundImage::TurnOffUI() {
    BackgroundCamera* background = BackgroundCamera::Instance();
    engine::Camera* display = background ? background->Camera() : nullptr;
    // Another image may have taken over the camera since; its picture must stay.
    if (!display || display->backgroundTexture != Picture()) return;
    display->backgroundTexture.reset();
    display->backgroundOffset = {};
}

void BackgroundImage::SetImage(std::shared_ptr<const engine::Texture> texture) {
    // Has to be read before the texture is replaced, because IsShowing compares against the
    // current one and would then answer false.
    const bool showing = IsShowing();
    backgroundTexture.Set({}, std::move(texture));
    if (showing) TurnOnUI();
}

void BackgroundImage::Shake(float intensity, float duration, const AnimationCurve* curve) {
    // Stops the earlier shake first, so that two routines do not both write the intensity and the
    // offset.
    if (shakeRoutine_ != 0) StopRoutine(shakeRoutine_);
    shakeRoutine_ = 0;
    startShakeIntensity = shakeIntensity = intensity;
    shakeDuration = duration;
    shakeCurve = curve ? *curve : AnimationCurve();
    startTime = static_cast<float>(world().time().time);
    if (intensity <= 0.0f) {
        shakeIntensity = 0.0f;
        SetDisplayShake(0.0f);
        return;
    }
    shakeRoutine_ = StartRoutine(ShakeRoutine());
    // If the routine has already ended by now, the assignment above has overwritten the 0 it
    // stored, so the id is cleared again.
    if (!IsRoutineRunning(shakeRoutine_)) shakeRoutine_ = 0;
}

void BackgroundImage::SetDisplayShake(float amount) {
    if (!IsShowing()) return;
    // IsShowing has just proved that both the background camera and its engine camera exist, so
    // neither is checked here.
    engine::Camera* display = BackgroundCamera::Instance()->Camera();
    // On a viewport 1000 pixels high, an amount of 0.2 gives 1000 x 0.01 x 0.2 = 2 pixels on both
    // axes, so the picture moves along a diagonal.
    const float pixels = display->pixelRect().height * 0.01f * amount;
    display->backgroundOffset = {pixels, pixels};
}

engine::Routine BackgroundImage::ShakeRoutine() {
    while (shakeIntensity > 0.0f) {
        // Rebuilt each frame because the upper bound shrinks with the intensity; the loop
        // condition keeps that bound above 0.
        std::uniform_real_distribution<float> range(0.0f, shakeIntensity);
        SetDisplayShake(range(random_) * 0.2f);
        const float p = AdvGame::Interpolate(startTime, shakeDuration, MoveMethod::Linear);
        shakeIntensity = DecayedShakeIntensity(startShakeIntensity, shakeCurve, p);
        co_await engine::NextFrame();
    }
    // Puts the picture back in place, as the last random offset would otherwise remain.
    SetDisplayShake(0.0f);
    shakeRoutine_ = 0;
}

}  // namespace fw
