// MainCamera: the one camera that renders the scene. It does not move by itself: each frame (in the
// late-frame pass) it copies the pose and lens of the game camera attached to it, blending from the
// previous camera while a transition runs; it lays a full-screen fade or crossfade over the view and
// shakes. It is the CameraPort through which the core, the runner, input and player starts reach
// the cameras.
//
// Fades. alpha 0 is clear, 1 covered. A fade's pause behaviour says what it does while the game is
// paused: Cancel ends it at once (alpha jumps to the end value), Hold freezes it where it is, Hide
// freezes it and draws nothing over the view until the game resumes, and Continue keeps it running
// on real time. A forced overlay (ForceOverlayForFrames, a black-out) covers the screen completely
// for a number of frames, holds any fade meanwhile and makes the game state a cutscene.
//
// The fade image is a plain colour (fadeColour, black by default); a crossfade instead draws the
// frame captured when it started, fading it out over the new camera's view.
//
// The playable screen area. The settings' aspect-ratio enforcement picks the part of the (safe) screen
// the game plays in: all of it, or the largest centred rectangle of the wanted aspect ratio (within
// the allowed range). The view is drawn only there, the cursor keeps to it, clicks elsewhere do not
// reach the scene, menus are placed in it through the conversions below, and with renderBorders
// black borders cover the rest (letterbox above and below, pillarbox at the sides). A background
// camera, when the scene has one, keeps to the same rectangle.
//
// Per frame, after the regular updates (_LateUpdate): nothing while the settings report a loading
// scene; the forced overlay counts down; the viewport follows the playable area; the fade
// advances; the pose is taken (from the transition or the attached camera) and applied; then the
// shake (not while the game is paused).
#pragma once

#include <optional>
#include <random>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "fw/camera/camera_base.h"
#include "fw/camera/game_camera_data.h"
#include "fw/content/fields.h"
#include "fw/core/adv_game.h"
#include "fw/core/animation_curve.h"
#include "fw/core/camera_port.h"
#include "fw/core/fade_type.h"

namespace engine {
class Camera;
}

namespace fw {

struct PlayerData;

enum class MainCameraMode { NormalSnap = 0, NormalTransition = 1 };
FW_ENUM(MainCameraMode, NormalSnap, NormalTransition)
enum class CameraFadePauseBehaviour { Cancel = 0, Hold = 1, Hide = 2, Continue = 3 };
FW_ENUM(CameraFadePauseBehaviour, Cancel, Hold, Hide, Continue)
enum class CameraShakeEffect { Translate = 0, Rotate = 1, TranslateAndRotate = 2 };
FW_ENUM(CameraShakeEffect, Translate, Rotate, TranslateAndRotate)

// A shake's intensity at `progress` (0..1 of its duration): the start intensity along the curve (or
// dying away linearly without one), never below 0.001 before the end, and 0 from the end on.
float DecayedShakeIntensity(float startIntensity, const AnimationCurve& curve, float progress);

class MainCamera : public engine::Component, public Authored, public CameraPort {
  public:
    // ---- authored ----
    // The game camera attached when the scene starts (authored as "attachedCamera"; none: the main
    // camera keeps its pose).
    SceneRef<_Camera> startCamera;
    engine::Color fadeColour = engine::Color::Black();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // ---- attachment and transitions ----
    _Camera* attachedCamera() const { return attached_.get(); }
    _Camera* previousAttachedCamera() const { return previous_.get(); }
    _Camera* lastNavCamera() const { return lastNav_.get(); }
    _Camera* lastNavCamera2() const { return lastNav2_.get(); }
    void SetLastNavCamera(_Camera* camera);
    // Attaches a camera: at once when `transitionTime` is 0 or less (or with `snapCamera`), else
    // blending from the current view over that time with the given easing (the curve is used only
    // for CustomCurve). With `retainPreviousSpeed` the old camera keeps moving during the blend.
    void SetGameCamera(_Camera* newCamera, float transitionTime = 0.0f,
                       MoveMethod method = MoveMethod::Linear, const AnimationCurve* curve = nullptr,
                       bool retainPreviousSpeed = false, bool snapCamera = false);
    void SnapToAttached();
    bool IsInTransition() const { return transitionTimer > 0.0f; }
    // The camera attached the last time the game was in gameplay.
    _Camera* GetLastGameplayCamera() const { return lastGameplay_.get(); }
    const GameCameraData& CurrentFrameCameraData() const { return currentFrameCameraData; }
    engine::Camera* Camera() const;

    MainCameraMode mainCameraMode = MainCameraMode::NormalSnap;
    MoveMethod moveMethod = MoveMethod::Linear;
    float transitionDuration = 0.0f;
    float transitionTimer = 0.0f;
    AnimationCurve timeCurve;
    GameCameraData oldCameraData;
    bool retainPreviousSpeed = false;
    GameCameraData currentFrameCameraData;
    engine::Vector2 perspectiveOffset;
    float focalDistance = 10.0f;

    // ---- fades ----
    void FadeIn(float duration, bool forceCompleteTransition = true,
                CameraFadePauseBehaviour pauseBehaviour = CameraFadePauseBehaviour::Cancel,
                const AnimationCurve* curve = nullptr);
    void FadeOut(float duration, bool forceCompleteTransition = true,
                 CameraFadePauseBehaviour pauseBehaviour = CameraFadePauseBehaviour::Cancel,
                 const AnimationCurve* curve = nullptr);
    bool isFading() const { return fadeTimer > 0.0f; }
    float GetFadeAlpha() const { return alpha; }
    // Whether the fade is drawn at all this frame (a hidden, paused fade is not).
    bool IsFadeDrawn() const;

    float fadeDuration = 0.0f;
    float fadeTimer = 0.0f;
    float alpha = 0.0f;
    FadeType fadeType = FadeType::fadeIn;
    CameraFadePauseBehaviour cameraFadePauseBehaviour = CameraFadePauseBehaviour::Cancel;
    AnimationCurve fadeCurve;
    int overlayFrames = 0;

    // ---- crossfade ----
    // Captures the current frame, attaches `linkedCamera` at once and fades the captured frame out.
    void Crossfade(float duration, _Camera* linkedCamera, const AnimationCurve* curve = nullptr);
    void StopCrossfade();
    bool isCrossfading = false;

    // ---- shake ----
    // A negative intensity stops shaking.
    void Shake(float intensity, float duration,
               CameraShakeEffect effect = CameraShakeEffect::TranslateAndRotate,
               const AnimationCurve* curve = nullptr);
    bool IsShaking() const { return shakeIntensity > 0.0f; }
    void StopShaking();

    double shakeStartTime = 0.0;
    float shakeDuration = 0.0f;
    float shakeStartIntensity = 0.0f;
    CameraShakeEffect shakeEffect = CameraShakeEffect::TranslateAndRotate;
    float shakeIntensity = 0.0f;
    engine::Vector3 shakePosition;
    engine::Vector3 shakeRotation;
    AnimationCurve shakeCurve;

    // ---- the player record ----
    // Writes which camera is attached (by constant ID), the last navigation cameras, the pose and
    // the shake. LoadData restores them, attaching the saved camera at once, without a blend, whether
    // or not `snapCamera` asks for it.
    void SaveData(PlayerData& playerData) const;
    void LoadData(const PlayerData& playerData, bool snapCamera = true);

    // ---- CameraPort ----
    void OnInitGameEngine() override;
    void UpdateGameCameras() override;
    void _LateUpdate() override;
    void UpdateParallaxLayers() override;
    void DrawCameraFade() override;
    // The frame the overlay is asked for counts as its first.
    void ForceOverlayForFrames(int numFrames) override;
    bool IsShowingForcedOverlay() const override { return overlayFrames > 0; }
    void FadeOutAtOnce() override { FadeOut(0.0f); }
    bool IsAttachedCameraDragControlled() const override;
    void FadeInOnStart(float duration) override;
    bool SetCameraOnStart(engine::Object* cameraObject) override;
    // The first FirstPersonCamera on the player or below it; nothing without one.
    void SetFirstPerson() override;
    void LoadPlayerCameraData(const PlayerData& playerData) override { LoadData(playerData); }
    void ResetGameCameraTargets() override;

    // ---- the playable screen area ----
    // Screen space (pixels, y from the bottom), or 0..1 of the screen with `relativeToScreen`.
    engine::Rect GetPlayableScreenArea(bool relativeToScreen = false) const override;
    // Whether a screen point (y from the bottom) lies in the playable area.
    bool IsPointInCamera(engine::Vector2 screenPoint) const override;
    // A GUI rectangle (y from the top) laid out against the whole screen, scaled and moved into the
    // playable area as it would sit on a screen of that shape.
    engine::Rect LimitMenuToAspect(const engine::Rect& guiRect) const;
    // A screen point as a GUI point measured from the playable area's top-left corner.
    engine::Vector2 ConvertToMenuSpace(engine::Vector2 screenPoint) const;
    // A point given as 0..1 across the playable area (y from the bottom) as a GUI point of the screen.
    engine::Vector2 ConvertRelativeScreenSpaceToUI(engine::Vector2 relative) const;
    // Fits the engine camera's (and the background camera's) viewport to the playable area.
    void SetAspectRatio();
    // Covers what lies outside the playable area (GUI pass), when the settings ask for borders.
    void DrawBorders();
    // A background camera draws behind this one: the view no longer clears to a colour, and objects
    // on the background-image layer are left to the background camera.
    void PrepareForBackground();

    // For tests: the shake's random numbers come from this seed.
    void SeedShake(unsigned seed) { random_.seed(seed); }

  private:
    void ApplyCameraData(const GameCameraData& data);
    void UpdateCameraTransition();
    void UpdateCameraFade();
    void UpdateShake();
    void StartFade(FadeType type, float duration, CameraFadePauseBehaviour pauseBehaviour,
                   const AnimationCurve* curve);
    float Random(float min, float max);

    engine::Handle<_Camera> attached_;
    engine::Handle<_Camera> previous_;
    engine::Handle<_Camera> transitionFrom_;
    engine::Handle<_Camera> lastGameplay_;
    engine::Handle<_Camera> lastNav_;
    engine::Handle<_Camera> lastNav2_;
    bool checkGameplayCamera_ = false;
    long long overlayFrom_ = -1;  // the frame the overlay was asked for
    // The screen layout the menus were last laid out for.
    bool layoutRecorded_ = false;
    engine::Rect lastSafeRect_;
    engine::Rect lastPlayableRect_;
    mutable engine::Handle<engine::Component> camera_;
    engine::DrawList crossfadeFrame_;
    std::minstd_rand random_{12345u};
};

}  // namespace fw
