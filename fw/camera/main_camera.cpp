/*
 * Drives the camera that shows the game, taking its pose and lens from an attached game camera or
 * a blend of two. SetGameCamera picks the camera and the mode; _LateUpdate brings
 * currentFrameCameraData up to date, writes it out through ApplyCameraData and adds the shake on
 * top. Fades and crossfades share alpha and one timer, stepped in _LateUpdate and painted by
 * DrawCameraFade. The playable screen area feeds the viewport, the borders and the menu
 * conversions. UpdateGameCameras has to run before _LateUpdate in a frame, or the copied poses are
 * a frame old.
 */
#include "fw/camera/main_camera.h"

#include <algorithm>
#include <cstdint>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/camera/background_camera.h"
#include "fw/camera/first_person_camera.h"
#include "fw/camera/parallax_2d.h"
#include "fw/characters/player.h"
#include "fw/content/constant_id.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/menus_port.h"
#include "fw/core/state_handler.h"
#include "fw/persistence/save_data.h"
#include "fw/ui/fw_screen.h"

namespace fw {

namespace {

// Gives 0 both for no camera and for a camera whose object has no ConstantID, so a saved 0 does
// not tell the two apart.
int ConstantIDOf(const _Camera* camera) {
    const ConstantID* id = camera ? camera->object()->GetComponent<ConstantID>() : nullptr;
    return id ? id->constantID : 0;
}

// Null when no object has the ID or the object found is not a game camera; LoadData then restores
// the saved pose instead.
_Camera* GameCameraWithID(int constantID) {
    engine::Object* found = FindObjectByConstantID(constantID);
    return found ? found->GetComponent<_Camera>() : nullptr;
}

// Without a state handler the game counts as running, so shakes and fades go on.
bool GamePaused() {
    const StateHandler* handler = KickStarter::stateHandler();
    return handler && handler->IsPaused();
}

}  // namespace

// The floor of 0.001 keeps a shake alive until progress reaches 1, even where the curve touches
// zero on the way, because UpdateShake stops for good at 0. Without a curve the decay is linear: a
// start of 2 at progress 0.25 gives 1.5.
float DecayedShakeIntensity(float startIntensity, const AnimationCurve& curve, float progress) {
    if (progress >= 1.0f) return 0.0f;
    const float decay = curve.length() > 0 ? curve.Evaluate(progress) : 1.0f - engine::Clamp01(progress);
    return std::max(startIntensity * decay, 0.001f);
}

void MainCamera::VisitFields(FieldVisitor& v) {
    // The key "attachedCamera" fills startCamera, the camera to begin with; the one attached at
    // run time is attached_ and is not visited.
    v.Field("attachedCamera", startCamera);
    v.Field("fadeColour", fadeColour);
    v.Field("focalDistance", focalDistance);
}

// _LateUpdate writes currentFrameCameraData to the object even with no camera attached. Seeding it
// from the engine camera keeps such a main camera where the scene placed it.
void MainCamera::Awake() {
    KickStarter::SetMainCamera(ComponentRef<MainCamera>::Of(this));
    // The start-up may already have attached a camera (the game engine object wakes first).
    if (engine::Camera* camera = Camera(); camera && !attached_)
        currentFrameCameraData = GameCameraData(*camera, focalDistance);
    SetAspectRatio();
}

// The component is looked up on first use and again whenever the held reference is empty. Null
// means the object has no engine camera, which callers have to check for.
engine::Camera* MainCamera::Camera() const {
    if (!camera_) camera_ = object()->GetComponent<engine::Camera>();
    return static_cast<engine::Camera*>(camera_.get());
}

// ---- Start-up and passes ----

void MainCamera::OnInitGameEngine() {
    // Registered here as well as in Awake, since the start-up can get here before this object
    // wakes.
    KickStarter::SetMainCamera(ComponentRef<MainCamera>::Of(this));
    if (engine::Camera* camera = Camera())
        KickStarter::SetCameraMain(ComponentRef<engine::Camera>::Of(camera));
    // A camera that is already attached wins over the configured one.
    if (_Camera* first = startCamera.get(); first && !attached_) SetGameCamera(first);
}

// Updates the handler's whole set of cameras, not just the attached one, so a camera that is
// switched to, or blended from, has a current pose.
void MainCamera::UpdateGameCameras() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Cameras().ForEach([](_Camera* camera) { camera->_Update(); });
}

void MainCamera::UpdateParallaxLayers() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Parallax2Ds().ForEach([](Parallax2D* layer) { layer->UpdateOffset(); });
}

// The order matters: the viewport and fade come first, then the frame's pose is worked out and
// written, and the shake is added last because ApplyCameraData would overwrite it. In a loading
// scene the whole pass is skipped, so fades, transitions and overlay frames stand still.
void MainCamera::_LateUpdate() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->IsInLoadingScene()) return;

    if (overlayFrames > 0 && world().time().frameCount != overlayFrom_) --overlayFrames;
    // A new safe area or playable area (the window resized, the aspect settings changed) lays every
    // menu out again; the first frame only records them, since menus are laid out as they start.
    const engine::Rect safe = FWScreen::safeArea();
    const engine::Rect playable = GetPlayableScreenArea();
    if (layoutRecorded_ && (safe != lastSafeRect_ || playable != lastPlayableRect_))
        KickStarter::menusPort().RecalculateAll();
    layoutRecorded_ = true;
    lastSafeRect_ = safe;
    lastPlayableRect_ = playable;
    // Every frame: the screen, the settings or the background camera may have changed.
    SetAspectRatio();
    UpdateCameraFade();

    // SetGameCamera raises this flag when it attaches a camera outside gameplay. Once gameplay is
    // back, whichever camera is attached by then becomes the last gameplay camera.
    if (checkGameplayCamera_) {
        const StateHandler* handler = KickStarter::stateHandler();
        if (handler && handler->IsInGameplay()) {
            lastGameplay_ = attached_;
            checkGameplayCamera_ = false;
        }
    }

    if (_Camera* camera = attached_.get()) {
        if (mainCameraMode == MainCameraMode::NormalTransition)
            UpdateCameraTransition();
        else
            currentFrameCameraData = GameCameraData(*camera);
    }
    // Applied every frame, also without an attached camera, so that a shake is always an offset from
    // the pose and never accumulates.
    ApplyCameraData(currentFrameCameraData);
    // While paused the plain pose is still applied, so the picture rests without a shake offset.
    if (!GamePaused()) UpdateShake();
}

void MainCamera::ApplyCameraData(const GameCameraData& data) {
    // Cleared for a 3D view, so that an offset left by an earlier 2D camera does not linger.
    perspectiveOffset = data.is2D ? data.perspectiveOffset : engine::Vector2{};
    engine::Transform& t = object()->transform();
    t.SetPosition(data.position);
    t.SetRotation(data.rotation);
    if (engine::Camera* camera = Camera()) {
        camera->orthographic = data.isOrthographic;
        camera->fieldOfView = data.fieldOfView;
        camera->orthographicSize = data.orthographicSize;
    }
    focalDistance = data.focalDistance;
}

// Counts frames, not seconds. The frame of the call is recorded so that its own _LateUpdate does
// not use one up: a request for 1 in frame 10 is still active after that frame's pass and drops to
// 0 in the pass of frame 11.
void MainCamera::ForceOverlayForFrames(int numFrames) {
    overlayFrames = numFrames;
    overlayFrom_ = world().time().frameCount;
}

// ---- Attachment and transitions ----

void MainCamera::SetLastNavCamera(_Camera* camera) {
    // Setting the same camera twice must not push it into both slots: A then B leaves B and A, and
    // a second B changes nothing.
    if (camera == lastNav_.get()) return;
    lastNav2_ = lastNav_;
    lastNav_ = camera;
}

// Attaches a camera, or detaches with null. The switch event goes out first, then the starting
// point of a blend is captured, and last the mode is chosen: a timed transition that _LateUpdate
// carries on, or an immediate snap. Passing the camera already attached raises no event but still
// restarts the move.
void MainCamera::SetGameCamera(_Camera* newCamera, float transitionTime, MoveMethod method,
                               const AnimationCurve* curve, bool retainSpeed, bool snapCamera) {
    _Camera* old = attached_.get();
    if (newCamera != old) {
        // Sent before attached_ changes, so a listener that asks for the attached camera still
        // gets the old one.
        if (EventManager* events = KickStarter::eventManager())
            events->Call_OnSwitchCamera(old, newCamera, transitionTime);
    }
    if (!newCamera) {
        // Nothing to copy: the main camera keeps its last pose.
        if (old) previous_ = attached_;
        // From here _LateUpdate finds no camera to copy and goes on applying the last frame data.
        attached_.Reset();
        mainCameraMode = MainCameraMode::NormalSnap;
        transitionTimer = 0.0f;
        return;
    }

    previous_ = attached_;
    attached_ = newCamera;
    if (engine::Camera* camera = Camera()) oldCameraData = GameCameraData(*camera, focalDistance);
    // The object's transform may still carry a shake offset, so the pose comes from the frame data
    // instead. If a transition is interrupted, this is the pose it had reached, and the new one
    // starts there without a jump.
    oldCameraData.position = currentFrameCameraData.position;
    oldCameraData.rotation = currentFrameCameraData.rotation;
    retainPreviousSpeed = retainSpeed;
    if (transitionTime > 0.0f) transitionFrom_ = previous_;

    const StateHandler* handler = KickStarter::stateHandler();
    if (handler && handler->IsInGameplay()) {
        lastGameplay_ = attached_;
        checkGameplayCamera_ = false;
    } else {
        checkGameplayCamera_ = true;
    }

    // The clip planes are not part of GameCameraData, so they change at once rather than blend.
    if (engine::Camera* own = Camera(); own && newCamera->Camera()) {
        own->nearClipPlane = newCamera->Camera()->nearClipPlane;
        own->farClipPlane = newCamera->Camera()->farClipPlane;
    }

    if (transitionTime > 0.0f && !snapCamera) {
        moveMethod = method;
        transitionDuration = transitionTime;
        transitionTimer = transitionTime;
        mainCameraMode = MainCameraMode::NormalTransition;
        // The curve is copied, so the caller's need not outlive the call; for other methods than
        // CustomCurve it is ignored.
        timeCurve = (method == MoveMethod::CustomCurve && curve) ? *curve : AnimationCurve();
        // A crossfade still running would lay its old frame over the move, so it ends here.
        StopCrossfade();
    } else {
        SnapToAttached();
    }
}

// Writes the pose straight away rather than leaving it to _LateUpdate, so code that reads the main
// camera later in the same frame sees the new view.
void MainCamera::SnapToAttached() {
    mainCameraMode = MainCameraMode::NormalSnap;
    transitionTimer = 0.0f;
    if (_Camera* camera = attached_.get()) {
        currentFrameCameraData = GameCameraData(*camera);
        ApplyCameraData(currentFrameCameraData);
    }
}

// Needs an attached camera, which _LateUpdate checks before calling.
void MainCamera::UpdateCameraTransition() {
    _Camera* camera = attached_.get();
    transitionTimer -= world().time().deltaTime;
    if (transitionTimer <= 0.0f) {
        // The blend ends on the target in the frame its time runs out.
        transitionTimer = 0.0f;
        mainCameraMode = MainCameraMode::NormalSnap;
        currentFrameCameraData = GameCameraData(*camera);
        return;
    }
    // With the speed retained, the starting point is read anew from the previous camera, so the
    // blend runs between two moving cameras. Otherwise it starts from the fixed pose captured in
    // SetGameCamera. If the previous camera is gone, the last values read stay in use.
    if (retainPreviousSpeed) {
        if (_Camera* from = previous_.get()) oldCameraData = GameCameraData(*from);
    }
    // Read every frame, so the blend follows a target that is itself moving.
    const GameCameraData target(*camera);
    // With 1.5 of 2 seconds left, progress is 1 - 0.75 = 0.25 before the move method shapes it.
    // The duration cannot be zero here, since SetGameCamera enters this mode only for a time above
    // 0.
    const float t = AdvGame::Interpolate(1.0f - transitionTimer / transitionDuration, moveMethod, &timeCurve);
    currentFrameCameraData = oldCameraData.CreateMix(target, t, moveMethod == MoveMethod::Curved);
}

// ---- Fades ----

void MainCamera::FadeIn(float duration, bool forceCompleteTransition, CameraFadePauseBehaviour pauseBehaviour,
                        const AnimationCurve* curve) {
    // Forcing starts the fade from a full cover; otherwise it continues from the alpha reached so
    // far and takes a shorter time.
    if (forceCompleteTransition && duration > 0.0f) alpha = 1.0f;
    StartFade(FadeType::fadeIn, duration, pauseBehaviour, curve);
}

void MainCamera::FadeOut(float duration, bool forceCompleteTransition,
                         CameraFadePauseBehaviour pauseBehaviour, const AnimationCurve* curve) {
    if (forceCompleteTransition && duration > 0.0f) alpha = 0.0f;
    StartFade(FadeType::fadeOut, duration, pauseBehaviour, curve);
}

// Sets up the timer that UpdateCameraFade runs down. A timer of 0 means no fade is in progress, so
// each path that finishes at once also clears it.
void MainCamera::StartFade(FadeType type, float duration, CameraFadePauseBehaviour pauseBehaviour,
                           const AnimationCurve* curve) {
    fadeType = type;
    cameraFadePauseBehaviour = pauseBehaviour;
    if (duration <= 0.0f) {
        alpha = type == FadeType::fadeIn ? 0.0f : 1.0f;
        fadeDuration = fadeTimer = 0.0f;
        return;
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    fadeCurve = curve ? *curve : AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    fadeDuration = duration;
    // Begun part of the way through: the share already done is the alpha reached.
    fadeTimer = duration * (type == FadeType::fadeOut ? 1.0f - alpha : alpha);
    // A fade-out from clear shows from its very first frame.
    if (type == FadeType::fadeOut && alpha <= 0.0f) alpha = 0.01f;
    // Reached when alpha is already at the goal, such as a fade-in on a clear screen.
    if (fadeTimer <= 0.0f) {
        alpha = type == FadeType::fadeIn ? 0.0f : 1.0f;
        fadeDuration = fadeTimer = 0.0f;
    }
}

void MainCamera::UpdateCameraFade() {
    // Forced overlay frames hold the timer, so a fade-in behind them loses none of its visible
    // time.
    if (fadeTimer <= 0.0f || overlayFrames > 0) return;
    float step = world().time().deltaTime;
    if (cameraFadePauseBehaviour == CameraFadePauseBehaviour::Continue) {
        // Unscaled time keeps the fade moving when the time scale is 0.
        step = world().time().unscaledDeltaTime;
    } else if (GamePaused()) {
        if (cameraFadePauseBehaviour == CameraFadePauseBehaviour::Cancel) {
            // Stepping by all the time left makes the fade finish in this very frame.
            step = fadeTimer;
        } else {
            // The remaining behaviours both halt the timer while paused; with Hide, IsFadeDrawn
            // also leaves the fade out of the picture.
            step = 0.0f;
        }
    }
    fadeTimer -= step;
    if (fadeTimer <= 0.0f) {
        alpha = fadeType == FadeType::fadeIn ? 0.0f : 1.0f;
        fadeDuration = fadeTimer = 0.0f;
        // For a crossfade this drops the stored frame. After an ordinary fade it does nothing, so
        // a finished fade-out keeps its alpha of 1.
        StopCrossfade();
        return;
    }
    float p = 1.0f - fadeTimer / fadeDuration;
    // Progress is stretched over the curve's own length: halfway through a curve whose last key is
    // at 2, it is read at 1.
    if (fadeCurve.length() > 0) p = fadeCurve.Evaluate(p * fadeCurve.lastKeyTime());
    // A fade-in uses the reverse of the curve, so one rising curve serves both directions; the
    // clamp catches curves that overshoot.
    alpha = std::clamp(fadeType == FadeType::fadeOut ? p : 1.0f - p, 0.0f, 1.0f);
}

bool MainCamera::IsFadeDrawn() const {
    if (alpha <= 0.0f) return false;
    return !(isFading() && cameraFadePauseBehaviour == CameraFadePauseBehaviour::Hide && GamePaused());
}

// A forced overlay covers the whole screen, borders included, and ends the drawing there.
// Otherwise the borders go first, and the fade or the crossfade frame is laid over them.
void MainCamera::DrawCameraFade() {
    engine::DrawList& gui = world().gui();
    const engine::Screen& screen = world().screen();
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    engine::Color colour = fadeColour;
    if (overlayFrames > 0) {
        colour.a = 1.0f;
        gui.AddRect(whole, colour);
        return;
    }
    DrawBorders();
    if (!IsFadeDrawn()) return;
    if (isCrossfading) {
        for (const engine::DrawBatch& batch : crossfadeFrame_.batches()) {
            // Works on a copy, because multiplying the stored vertices would compound the fade
            // from frame to frame. As alpha falls from 1 to 0, the old picture dissolves into the
            // new camera's view.
            std::vector<engine::Vertex> faded = batch.vertices;
            for (engine::Vertex& vertex : faded) vertex.color.a *= alpha;
            if (batch.clip) gui.PushClip(*batch.clip);
            gui.AddTriangles(batch.texture, faded);
            if (batch.clip) gui.PopClip();
        }
        return;
    }
    // The fade colour's own transparency counts too: 0.5 at an alpha of 0.5 draws at 0.25.
    colour.a *= alpha;
    gui.AddRect(whole, colour);
}

// ---- The playable screen area ----

engine::Rect MainCamera::GetPlayableScreenArea(bool relativeToScreen) const {
    const engine::Rect safe = FWScreen::safeArea();
    engine::Rect area = safe;
    const SettingsManager* settings = KickStarter::settingsManager();
    // The height check keeps the division in the Range case from dividing by zero; the safe area
    // is then returned uncut.
    if (settings && settings->aspectRatioEnforcement != AspectRatioEnforcement::NoneEnforced &&
        safe.height > 0.0f) {
        // Range accepts the safe area's own shape between the two limits: 2000 by 1000 with limits
        // 1.5 and 1.78 gives 1.78. Raising the upper limit to at least the lower one keeps the
        // bounds valid for std::clamp.
        float aspect = settings->wantedAspectRatio;
        if (settings->aspectRatioEnforcement == AspectRatioEnforcement::Range)
            aspect = std::clamp(safe.width / safe.height, settings->wantedAspectRatio,
                                std::max(settings->wantedAspectRatio, settings->maxAspectRatio));
        area = engine::Screen::FitAspect(safe, aspect);
    }
    if (!relativeToScreen) return area;
    const engine::Screen& screen = world().screen();
    // Fractions are of the whole screen, not of the safe area; a size of 0 counts as 1 to avoid
    // dividing by zero.
    const float w = static_cast<float>(std::max(screen.width, 1));
    const float h = static_cast<float>(std::max(screen.height, 1));
    return {area.x / w, area.y / h, area.width / w, area.height / h};
}

bool MainCamera::IsPointInCamera(engine::Vector2 screenPoint) const {
    return GetPlayableScreenArea().Contains(screenPoint);
}

// Shrinks and shifts a rectangle laid out for the whole screen into the playable area. On a screen
// 1920 wide with an area 1440 wide at x 240, the scale is 0.75: an x of 400 becomes 240 + 300 =
// 540, and a width of 100 becomes 75.
engine::Rect MainCamera::LimitMenuToAspect(const engine::Rect& guiRect) const {
    const engine::Screen& screen = world().screen();
    const engine::Rect area = screen.ScreenToGui(GetPlayableScreenArea());
    const float sx = screen.width > 0 ? area.width / static_cast<float>(screen.width) : 1.0f;
    const float sy = screen.height > 0 ? area.height / static_cast<float>(screen.height) : 1.0f;
    return {area.x + guiRect.x * sx, area.y + guiRect.y * sy, guiRect.width * sx, guiRect.height * sy};
}

// Only moves the origin to the corner of the playable area; unlike LimitMenuToAspect it does not
// scale, so distances stay as they were.
engine::Vector2 MainCamera::ConvertToMenuSpace(engine::Vector2 screenPoint) const {
    const engine::Screen& screen = world().screen();
    const engine::Rect area = screen.ScreenToGui(GetPlayableScreenArea());
    const engine::Vector2 gui = screen.ScreenToGui(screenPoint);
    return {gui.x - area.x, gui.y - area.y};
}

// Takes fractions of the playable area, so (0.5, 0.5) is its centre even when the area is
// off-centre on the screen.
engine::Vector2 MainCamera::ConvertRelativeScreenSpaceToUI(engine::Vector2 relative) const {
    const engine::Rect area = GetPlayableScreenArea();
    return world().screen().ScreenToGui(
        engine::Vector2{area.x + relative.x * area.width, area.y + relative.y * area.height});
}

// The camera's rect is set in fractions of the screen, hence the relative form.
void MainCamera::SetAspectRatio() {
    const engine::Rect relative = GetPlayableScreenArea(true);
    if (engine::Camera* camera = Camera()) camera->rect = relative;
    if (BackgroundCamera* background = BackgroundCamera::Instance()) background->UpdateRect();
}

void MainCamera::DrawBorders() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || !settings->renderBorders) return;
    const engine::Screen& screen = world().screen();
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const engine::Rect area = screen.ScreenToGui(GetPlayableScreenArea());
    // When the area fills the screen there is nothing to cover.
    if (area == whole) return;
    engine::DrawList& gui = world().gui();
    const engine::Color black = engine::Color::Black();
    // Above and below the area across the whole width, then either side of it.
    gui.AddRect({whole.x, whole.y, whole.width, area.y - whole.y}, black);
    gui.AddRect({whole.x, area.yMax(), whole.width, whole.yMax() - area.yMax()}, black);
    gui.AddRect({whole.x, area.y, area.x - whole.x, area.height}, black);
    gui.AddRect({area.xMax(), area.y, whole.xMax() - area.xMax(), area.height}, black);
}

// Clearing only depth keeps what was drawn before this camera as its backdrop. The background
// layer is taken out of the mask and the other bits stay as they are; the unsigned type makes
// layer 31 a valid shift too.
void MainCamera::PrepareForBackground() {
    engine::Camera* camera = Camera();
    if (!camera) return;
    camera->clearFlags = engine::CameraClearFlags::Depth;
    if (const SettingsManager* settings = KickStarter::settingsManager())
        camera->cullingMask = static_cast<int>(static_cast<std::uint32_t>(camera->cullingMask) &
                                               ~(1u << settings->backgroundImageLayer));
}

void MainCamera::FadeInOnStart(float duration) {
    // Starts from a full cover, and a pause ends the fade at once instead of holding it.
    FadeIn(duration, true, CameraFadePauseBehaviour::Cancel);
}

// ---- Crossfade ----

void MainCamera::Crossfade(float duration, _Camera* linkedCamera, const AnimationCurve* curve) {
    // The last frame drawn still shows the old view, which is what gets faded out over the new
    // one.
    crossfadeFrame_ = world().lastFrame();
    SetGameCamera(linkedCamera);
    if (duration <= 0.0f) {
        StopCrossfade();
        return;
    }
    isCrossfading = true;
    // StartFade derives the time left from alpha, so anything below 1 would cut the crossfade
    // short.
    alpha = 1.0f;
    StartFade(FadeType::fadeIn, duration, CameraFadePauseBehaviour::Hold, curve);
}

// The early return protects ordinary fades: UpdateCameraFade calls this whenever a fade ends, and
// without it a completed fade-out would jump back to clear.
void MainCamera::StopCrossfade() {
    if (!isCrossfading) return;
    isCrossfading = false;
    crossfadeFrame_.Clear();
    alpha = 0.0f;
}

// ---- Shake ----

float MainCamera::Random(float min, float max) {
    std::uniform_real_distribution<float> range(min, max);
    return range(random_);
}

void MainCamera::Shake(float intensity, float duration, CameraShakeEffect effect,
                       const AnimationCurve* curve) {
    // A negative intensity is a request to stop. Anything else replaces the shake in progress and
    // starts its time again.
    if (intensity < 0.0f) {
        StopShaking();
        return;
    }
    shakeStartIntensity = shakeIntensity = intensity;
    shakeDuration = duration;
    shakeEffect = effect;
    shakeCurve = curve ? *curve : AnimationCurve();
    shakeStartTime = world().time().time;
    shakePosition = shakeRotation = engine::Vector3{};
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnShakeCamera(intensity, duration);
}

void MainCamera::StopShaking() {
    shakeIntensity = 0.0f;
    shakePosition = shakeRotation = engine::Vector3{};
}

// Picks fresh random offsets, works out the intensity for the next call, and adds the offsets to
// the pose that ApplyCameraData has just written.
void MainCamera::UpdateShake() {
    if (shakeIntensity <= 0.0f) return;
    if (shakeEffect != CameraShakeEffect::Rotate) {
        engine::Vector3 inSphere;
        // Points outside the unit sphere are drawn again, so that no direction is favoured as the
        // corners of the cube would be. About half the draws are kept.
        do {
            inSphere = {Random(-1.0f, 1.0f), Random(-1.0f, 1.0f), Random(-1.0f, 1.0f)};
        } while (engine::Vector3::Dot(inSphere, inSphere) > 1.0f);
        // The shift is at most half the intensity: 0.4 moves the camera by up to 0.2 units.
        shakePosition = inSphere * (shakeIntensity * 0.5f);
    }
    if (shakeEffect != CameraShakeEffect::Translate) {
        // An intensity of 2 turns each axis by at most 0.4 degrees either way.
        shakeRotation =
            engine::Vector3{Random(-shakeIntensity, shakeIntensity), Random(-shakeIntensity, shakeIntensity),
                            Random(-shakeIntensity, shakeIntensity)} *
            0.2f;
    }
    const float p =
        AdvGame::Interpolate(static_cast<float>(shakeStartTime), shakeDuration, MoveMethod::Linear);
    // Worked out from the starting intensity, not the current one, so the decay does not build on
    // itself and does not depend on the frame rate.
    shakeIntensity = DecayedShakeIntensity(shakeStartIntensity, shakeCurve, p);
    engine::Transform& t = object()->transform();
    t.SetPosition(t.position() + shakePosition);
    t.SetLocalEulerAngles(t.localEulerAngles() + shakeRotation);
    if (shakeIntensity <= 0.0f) shakePosition = shakeRotation = engine::Vector3{};
}

// ---- The player record ----

void MainCamera::SaveData(PlayerData& playerData) const {
    playerData.gameCamera = ConstantIDOf(attached_.get());
    playerData.lastNavCamera = ConstantIDOf(lastNav_.get());
    playerData.lastNavCamera2 = ConstantIDOf(lastNav2_.get());
    // Taken from the frame data rather than the transform, so a shake offset is not saved as part
    // of the pose.
    const engine::Vector3 position = currentFrameCameraData.position;
    const engine::Vector3 rotation = currentFrameCameraData.rotation.EulerAngles();
    playerData.mainCameraLocX = position.x;
    playerData.mainCameraLocY = position.y;
    playerData.mainCameraLocZ = position.z;
    playerData.mainCameraRotX = rotation.x;
    playerData.mainCameraRotY = rotation.y;
    playerData.mainCameraRotZ = rotation.z;
    // What is left of a shake: the current intensity, decaying over the remaining time.
    const float done = IsShaking() ? AdvGame::Interpolate(static_cast<float>(shakeStartTime), shakeDuration,
                                                          MoveMethod::Linear)
                                   : 1.0f;
    playerData.shakeIntensity = IsShaking() ? shakeIntensity : 0.0f;
    // A 2 second shake that is three quarters done is stored with 0.5 seconds left.
    playerData.shakeDuration = IsShaking() ? shakeDuration * (1.0f - done) : 0.0f;
    playerData.shakeEffect = static_cast<int>(shakeEffect);
}

void MainCamera::LoadData(const PlayerData& playerData, bool snapCamera) {
    lastNav_ = GameCameraWithID(playerData.lastNavCamera);
    lastNav2_ = GameCameraWithID(playerData.lastNavCamera2);
    // Ends a shake from before the load, which would otherwise run on when the record holds none.
    StopShaking();
    if (_Camera* camera = GameCameraWithID(playerData.gameCamera)) {
        SetGameCamera(camera, 0.0f, MoveMethod::Linear, nullptr, false, snapCamera);
    } else {
        // Detaching comes first, since a camera left attached would overwrite the restored pose in
        // the next _LateUpdate.
        SetGameCamera(nullptr);
        currentFrameCameraData.position = {playerData.mainCameraLocX, playerData.mainCameraLocY,
                                           playerData.mainCameraLocZ};
        currentFrameCameraData.rotation = engine::Quaternion::Euler(
            playerData.mainCameraRotX, playerData.mainCameraRotY, playerData.mainCameraRotZ);
        ApplyCameraData(currentFrameCameraData);
    }
    const int effect = playerData.shakeEffect;
    // Checking for 0 to 2 keeps an unknown stored number from being cast to an effect. The shake
    // restarts from its saved intensity over the time it had left.
    if (playerData.shakeIntensity > 0.0f && playerData.shakeDuration > 0.0f && effect >= 0 && effect <= 2)
        Shake(playerData.shakeIntensity, playerData.shakeDuration, static_cast<CameraShakeEffect>(effect));
}

// ---- CameraPort ----

void MainCamera::ResetGameCameraTargets() {
    StateHandler* handler = KickStarter::stateHandler();
    if (!handler) return;
    handler->Cameras().ForEach([](_Camera* camera) { camera->SwitchTarget(camera->Target()); });
}

bool MainCamera::IsAttachedCameraDragControlled() const {
    const _Camera* camera = attached_.get();
    return camera && camera->isDragControlled;
}

bool MainCamera::SetCameraOnStart(engine::Object* cameraObject) {
    _Camera* camera = cameraObject ? cameraObject->GetComponent<_Camera>() : nullptr;
    if (!camera) return false;
    // Has to come before SetGameCamera, which takes over the camera's pose and would otherwise
    // start from where it stood before reaching its target.
    camera->MoveCameraInstant();
    SetGameCamera(camera);
    SetLastNavCamera(camera);
    return true;
}

// Attaches the first-person camera found on the player's object or below it. Without a player or
// such a camera, the current attachment stays as it is.
void MainCamera::SetFirstPerson() {
    Player* player = KickStarter::player();
    auto* head = player ? player->object()->GetComponentInChildren<FirstPersonCamera>() : nullptr;
    if (!head) return;
    SetGameCamera(head);
    SetLastNavCamera(head);
}

}  // namespace fw
