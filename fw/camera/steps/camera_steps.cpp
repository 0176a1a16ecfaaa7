/*
 * Carries out the camera steps on the main camera or a SpriteFader looked up at each call. Apart
 * from the camera check, a step's first Run starts the effect and either returns 0, meaning
 * finished, or sets isRunning and returns a time to wait. The next Run clears the flag and
 * finishes, except that the view fade first polls until the fade is over. Where a parameter can
 * replace an authored value, AssignValues must come before Run, which reads only the runtime copy.
 */
#include "fw/camera/steps/camera_steps.h"

#include "fw/core/kick_starter.h"

namespace fw {

namespace {

// Finished, or waiting `seconds` for the effect when asked to wait.
float WaitFor(Action& step, float seconds) {
    // The flag is raised only for a real wait: left set after returning 0, it would make the next
    // Run take the finishing branch and start nothing.
    if (!step.willWait || seconds <= 0.0f) return 0.0f;
    step.isRunning = true;
    return seconds;
}

}  // namespace

// ---- ActionCamera ----

void ActionCamera::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("linkedCamera", linkedCamera);
    v.Field("returnToLast", returnToLast);
    v.Field("transitionTime", transitionTime);
    v.Field("transitionTimeParameterID", transitionTimeParameterID);
    v.Field("moveMethod", moveMethod);
    v.Field("timeCurve", timeCurve);
    v.Field("retainPreviousSpeed", retainPreviousSpeed);
}

void ActionCamera::AssignValues(std::vector<ActionParameter>* parameters) {
    // The copy starts at 0 and is written only here, so without this call a switch would have no
    // transition time.
    runtimeTime_ = AssignFloat(parameters, transitionTimeParameterID, transitionTime);
}

_Camera* ActionCamera::Target(MainCamera& main) {
    return returnToLast ? main.GetLastGameplayCamera() : linkedCamera.Resolve();
}

float ActionCamera::Run() {
    if (isRunning) {
        isRunning = false;
        return 0.0f;
    }
    MainCamera* main = KickStarter::mainCamera();
    if (!main) return 0.0f;
    _Camera* camera = Target(*main);
    // A camera that is already attached starts nothing and gives no wait, even with willWait set.
    if (!camera || camera == main->attachedCamera()) return 0.0f;
    camera->MoveCameraInstant();
    main->SetGameCamera(camera, runtimeTime_, moveMethod, &timeCurve, retainPreviousSpeed);
    return WaitFor(*this, runtimeTime_);
}

void ActionCamera::Skip() {
    MainCamera* main = KickStarter::mainCamera();
    if (!main) return;
    _Camera* camera = Target(*main);
    if (!camera) return;
    camera->MoveCameraInstant();
    // Unlike Run, this does not stop when the camera is already attached, so it still acts after
    // Run has attached it.
    main->SetGameCamera(camera);
}

// ---- ActionCameraCrossfade ----

void ActionCameraCrossfade::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("linkedCamera", linkedCamera);
    v.Field("transitionTime", transitionTime);
    v.Field("willWaitForFade", willWaitForFade);
}

float ActionCameraCrossfade::Run() {
    if (isRunning) {
        isRunning = false;
        return 0.0f;
    }
    MainCamera* main = KickStarter::mainCamera();
    _Camera* camera = linkedCamera.Resolve();
    if (!main || !camera) return 0.0f;
    camera->MoveCameraInstant();
    main->Crossfade(transitionTime, camera);
    // The wait hangs on willWaitForFade, not on the willWait flag that WaitFor reads, so that
    // helper is not used here.
    if (!willWaitForFade || transitionTime <= 0.0f) return 0.0f;
    isRunning = true;
    return transitionTime;
}

void ActionCameraCrossfade::Skip() {
    MainCamera* main = KickStarter::mainCamera();
    _Camera* camera = linkedCamera.Resolve();
    if (!main || !camera) return;
    camera->MoveCameraInstant();
    // Ends a crossfade that Run may have started, before the camera is attached without one.
    main->StopCrossfade();
    main->SetGameCamera(camera);
}

// ---- ActionCameraCheck ----

void ActionCameraCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("cameraToCheck", cameraToCheck);
}

bool ActionCameraCheck::CheckCondition() {
    MainCamera* main = KickStarter::mainCamera();
    _Camera* camera = cameraToCheck.Resolve();
    // Both pointers are tested first, as an unresolved camera would otherwise compare equal to a
    // main camera with nothing attached.
    return main && camera && main->attachedCamera() == camera;
}

// ---- ActionFade ----

void ActionFade::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("fadeType", fadeType);
    v.Field("fadeSpeed", fadeSpeed);
    v.Field("fadeSpeedParameterID", fadeSpeedParameterID);
    v.Field("forceCompleteTransition", forceCompleteTransition);
    v.Field("pauseBehaviour", pauseBehaviour);
    v.Field("fadeCurve", fadeCurve);
}

void ActionFade::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSpeed_ = AssignFloat(parameters, fadeSpeedParameterID, fadeSpeed);
}

void ActionFade::Start(MainCamera& main, float duration) {
    const AnimationCurve* curve = fadeCurve.length() > 0 ? &fadeCurve : nullptr;
    if (fadeType == FadeType::fadeIn)
        main.FadeIn(duration, forceCompleteTransition, pauseBehaviour, curve);
    else
        main.FadeOut(duration, forceCompleteTransition, pauseBehaviour, curve);
}

float ActionFade::Run() {
    if (isRunning) {
        // Waits until the fade is over, however the pause behaviour stretched it.
        MainCamera* main = KickStarter::mainCamera();
        // Without a main camera the wait ends as well, so the step cannot hang on a fade it has no
        // way to observe.
        if (main && main->isFading()) return defaultPauseTime;
        isRunning = false;
        return 0.0f;
    }
    MainCamera* main = KickStarter::mainCamera();
    if (!main) return 0.0f;
    Start(*main, runtimeSpeed_);
    // Asked after Start, so a fade that is not running by then needs no wait.
    if (!willWait || !main->isFading()) return 0.0f;
    isRunning = true;
    return defaultPauseTime;
}

void ActionFade::Skip() {
    // A duration of 0 replaces runtimeSpeed_, so Skip does not depend on AssignValues; the type,
    // curve and pause behaviour are those Run would use.
    if (MainCamera* main = KickStarter::mainCamera()) Start(*main, 0.0f);
}

// ---- ActionCameraShake ----

void ActionCameraShake::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("intensity", intensity);
    v.Field("intensityParameterID", intensityParameterID);
    v.Field("duration", duration);
    v.Field("cameraShakeEffect", cameraShakeEffect);
    v.Field("shakeCurve", shakeCurve);
}

void ActionCameraShake::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeIntensity_ = AssignFloat(parameters, intensityParameterID, intensity);
}

float ActionCameraShake::Run() {
    if (isRunning) {
        isRunning = false;
        return 0.0f;
    }
    MainCamera* main = KickStarter::mainCamera();
    if (!main) return 0.0f;
    main->Shake(runtimeIntensity_, duration, cameraShakeEffect,
                shakeCurve.length() > 0 ? &shakeCurve : nullptr);
    return WaitFor(*this, duration);
}

void ActionCameraShake::Skip() {
    // The end result of a shake is a still view, so skipping stops a shake rather than starting
    // one.
    if (MainCamera* main = KickStarter::mainCamera()) main->StopShaking();
}

// ---- ActionSpriteFade ----

void ActionSpriteFade::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("spriteFader", spriteFader);
    v.Field("fadeType", fadeType);
    v.Field("fadeSpeed", fadeSpeed);
}

float ActionSpriteFade::Run() {
    if (isRunning) {
        isRunning = false;
        return 0.0f;
    }
    SpriteFader* fader = spriteFader.Resolve();
    if (!fader) return 0.0f;
    fader->Fade(fadeType, fadeSpeed);
    // isFading is read after Fade: with a fadeSpeed of 0 the fade has already ended, and the step
    // finishes even with willWait set.
    return WaitFor(*this, fader->isFading ? fadeSpeed : 0.0f);
}

void ActionSpriteFade::Skip() {
    if (SpriteFader* fader = spriteFader.Resolve()) fader->Fade(fadeType, 0.0f);
}

}  // namespace fw
