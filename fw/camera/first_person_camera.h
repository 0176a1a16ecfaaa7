// FirstPersonCamera: the player's head camera in a first-person game. It tilts up and down (pitch)
// within [minY, maxY], bobs with the player's walk and lets the mouse wheel zoom its field of view.
//
// The player's first-person movement calls _UpdateFPCamera each frame with how the player moves:
// its speed, its direction of travel, whether it is on the ground, and its facing.
#pragma once

#include <string>

#include "engine/math.h"
#include "fw/camera/camera_base.h"
#include "fw/core/lerp_utils.h"

namespace engine {
class Animator;
}

namespace fw {

enum class FirstPersonHeadBobMethod { BuiltIn = 0, CustomAnimation = 1, CustomScript = 2 };
FW_ENUM(FirstPersonHeadBobMethod, BuiltIn, CustomAnimation, CustomScript)

// How the player moves this frame, as the head camera needs it.
struct FirstPersonMotion {
    float moveSpeed = 0.0f;
    engine::Vector3 moveDirection;
    bool grounded = true;
    engine::Vector3 forward = engine::Vector3::Forward();
    engine::Vector3 right = engine::Vector3::Right();
};

class FirstPersonCamera : public _Camera {
  public:
    engine::Vector2 sensitivity{15.0f, 15.0f};
    float minY = -60.0f;
    float maxY = 60.0f;
    bool allowMouseWheelZooming = false;
    float minimumZoom = 13.0f;
    float maximumZoom = 65.0f;
    bool headBob = true;
    FirstPersonHeadBobMethod headBobMethod = FirstPersonHeadBobMethod::BuiltIn;
    float builtInSpeedFactor = 1.0f;
    float bobbingAmount = 0.2f;
    SceneRef<engine::Animator> headBobAnimator;
    std::string headBobSpeedParameter;
    std::string headBobSpeedSideParameter;

    float actualTilt = 0.0f;
    float targetTilt = 0.0f;
    float bobTimer = 0.0f;
    float height = 0.0f;
    float deltaHeight = 0.0f;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    void SetPitch(float angle, bool isInstant = true);
    void IncreasePitch(float increase);
    bool IsTilting() const { return !Approximately(actualTilt, targetTilt); }
    float GetTilt() const { return actualTilt; }
    float GetTargetTilt() const { return targetTilt; }
    void _UpdateFPCamera(const FirstPersonMotion& motion);

  private:
    FloatLerp tiltLerp_;
};

}  // namespace fw
