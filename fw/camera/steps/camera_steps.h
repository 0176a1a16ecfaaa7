// The camera steps: switch the game camera (at once or with a blend), crossfade to another camera,
// check which camera is active, fade the view in or out, and shake it; and the sprite fade. Each that can
// wait returns the time its effect takes when willWait is set, and Skip brings about the end result at once.
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/camera/camera_base.h"
#include "fw/camera/main_camera.h"
#include "fw/camera/sprite_fader.h"
#include "fw/core/adv_game.h"
#include "fw/core/animation_curve.h"

namespace fw {

// "Switch": attaches a game camera (or, with returnToLast, the last gameplay camera).
class ActionCamera : public Action {
  public:
    FW_ACTION_CLONE(ActionCamera)

    SceneRef<_Camera> linkedCamera;
    bool returnToLast = false;
    float transitionTime = 0.0f;
    int transitionTimeParameterID = -1;
    MoveMethod moveMethod = MoveMethod::Smooth;
    AnimationCurve timeCurve;
    bool retainPreviousSpeed = false;

    ActionCategory Category() const override { return ActionCategory::Camera; }
    std::string Title() const override { return "Switch"; }
    std::string Description() const override {
        return "Moves the MainCamera to the position, rotation and field of view of a specified game camera, "
               "at once or over time.";
    }
    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    _Camera* Target(MainCamera& main);
    float runtimeTime_ = 0.0f;
};

// "Crossfade": attaches a camera at once and fades the previous view out over it.
class ActionCameraCrossfade : public Action {
  public:
    FW_ACTION_CLONE(ActionCameraCrossfade)

    SceneRef<_Camera> linkedCamera;
    float transitionTime = 1.0f;
    bool willWaitForFade = false;

    ActionCategory Category() const override { return ActionCategory::Camera; }
    std::string Title() const override { return "Crossfade"; }
    std::string Description() const override {
        return "Crossfades the camera from its current view to a new game camera.";
    }
    void VisitFields(FieldVisitor& v) override;
    float Run() override;
    void Skip() override;
};

// "Check active": whether the given game camera is the attached one.
class ActionCameraCheck : public ActionCheck {
  public:
    FW_ACTION_CLONE(ActionCameraCheck)

    SceneRef<_Camera> cameraToCheck;

    ActionCategory Category() const override { return ActionCategory::Camera; }
    std::string Title() const override { return "Check active"; }
    std::string Description() const override { return "Queries which game camera is currently active."; }
    void VisitFields(FieldVisitor& v) override;
    bool CheckCondition() override;
};

// "Fade": fades the view in from or out to the fade colour.
class ActionFade : public Action {
  public:
    FW_ACTION_CLONE(ActionFade)

    FadeType fadeType = FadeType::fadeIn;
    float fadeSpeed = 0.5f;
    int fadeSpeedParameterID = -1;
    bool forceCompleteTransition = true;
    CameraFadePauseBehaviour pauseBehaviour = CameraFadePauseBehaviour::Hold;
    AnimationCurve fadeCurve;

    ActionCategory Category() const override { return ActionCategory::Camera; }
    std::string Title() const override { return "Fade"; }
    std::string Description() const override { return "Fades the camera in or out."; }
    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    void Start(MainCamera& main, float duration);
    float runtimeSpeed_ = 0.0f;
};

// "Shake": shakes the view, its intensity dying away over the duration.
class ActionCameraShake : public Action {
  public:
    FW_ACTION_CLONE(ActionCameraShake)

    float intensity = 1.0f;
    int intensityParameterID = -1;
    float duration = 1.0f;
    CameraShakeEffect cameraShakeEffect = CameraShakeEffect::TranslateAndRotate;
    AnimationCurve shakeCurve;

    ActionCategory Category() const override { return ActionCategory::Camera; }
    std::string Title() const override { return "Shake"; }
    std::string Description() const override {
        return "Causes the camera to shake, giving an earthquake effect.";
    }
    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    float runtimeIntensity_ = 0.0f;
};

// "Fade sprite": fades a sprite (through its SpriteFader) in or out.
class ActionSpriteFade : public Action {
  public:
    FW_ACTION_CLONE(ActionSpriteFade)

    SceneRef<SpriteFader> spriteFader;
    FadeType fadeType = FadeType::fadeOut;
    float fadeSpeed = 0.0f;

    ActionCategory Category() const override { return ActionCategory::Object; }
    std::string Title() const override { return "Fade sprite"; }
    std::string Description() const override { return "Fades a sprite in or out."; }
    void VisitFields(FieldVisitor& v) override;
    float Run() override;
    void Skip() override;
};

}  // namespace fw
