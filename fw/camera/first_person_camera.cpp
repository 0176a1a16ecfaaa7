/*
 * Holds a head camera's pitch as a target and an actual angle, and writes the actual one to the
 * camera's local rotation. SetPitch and IncreasePitch only change the angles; _UpdateFPCamera
 * eases and applies them, then handles head bob and wheel zoom. The built-in bob is an offset from
 * the height that Awake records, so Awake has to come before the first update.
 */
#include "fw/camera/first_person_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

namespace {

// How fast the tilt eases toward its target (a LerpUtils speed).
constexpr float kTiltSpeed = 7.0f;

}  // namespace

void FirstPersonCamera::VisitFields(FieldVisitor& v) {
    _Camera::VisitFields(v);
    v.Field("sensitivity", sensitivity);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("allowMouseWheelZooming", allowMouseWheelZooming);
    v.Field("minimumZoom", minimumZoom);
    v.Field("maximumZoom", maximumZoom);
    v.Field("headBob", headBob);
    v.Field("headBobMethod", headBobMethod);
    v.Field("builtInSpeedFactor", builtInSpeedFactor);
    v.Field("bobbingAmount", bobbingAmount);
    v.Field("headBobAnimator", headBobAnimator);
    v.Field("headBobSpeedParameter", headBobSpeedParameter);
    v.Field("headBobSpeedSideParameter", headBobSpeedSideParameter);
}

void FirstPersonCamera::Awake() {
    _Camera::Awake();
    height = object()->transform().localPosition.y;
}

// Takes degrees and ignores sensitivity: with the default limits, 80 becomes 60. When not instant,
// _UpdateFPCamera eases actualTilt toward the new target. std::clamp needs minY <= maxY.
void FirstPersonCamera::SetPitch(float angle, bool isInstant) {
    targetTilt = std::clamp(angle, minY, maxY);
    if (isInstant) {
        actualTilt = targetTilt;
        tiltLerp_.Reset();
    }
}

// Both angles move by the same change, so an ease in progress keeps its remaining gap unless a
// limit cuts it. No frame time is applied here; the caller's value has to account for it.
void FirstPersonCamera::IncreasePitch(float increase) {
    const float change = sensitivity.y * increase;
    actualTilt = std::clamp(actualTilt + change, minY, maxY);
    targetTilt = std::clamp(targetTilt + change, minY, maxY);
}

void FirstPersonCamera::_UpdateFPCamera(const FirstPersonMotion& motion) {
    engine::Transform& t = object()->transform();

    if (!Approximately(actualTilt, targetTilt))
        actualTilt = tiltLerp_.Update(actualTilt, targetTilt, kTiltSpeed);
    actualTilt = std::clamp(actualTilt, minY, maxY);
    // Yaw and roll are written as zero, so turning sideways has to come from a parent transform.
    t.localRotation = engine::Quaternion::Euler(actualTilt, 0.0f, 0.0f);

    const float dt = world().time().deltaTime;
    // CustomScript matches neither branch, so the height is left alone for that method.
    if (headBob && headBobMethod == FirstPersonHeadBobMethod::CustomAnimation) {
        if (engine::Animator* animator = headBobAnimator.get()) {
            // With unit vectors, walking backward at speed 4 gives -4; off the ground both values
            // are 0.
            const float forward =
                motion.grounded
                    ? engine::Vector3::Dot(motion.forward, motion.moveDirection) * motion.moveSpeed
                    : 0.0f;
            const float side =
                motion.grounded ? engine::Vector3::Dot(motion.right, motion.moveDirection) * motion.moveSpeed
                                : 0.0f;
            if (!headBobSpeedParameter.empty()) animator->SetFloat(headBobSpeedParameter, forward);
            if (!headBobSpeedSideParameter.empty()) animator->SetFloat(headBobSpeedSideParameter, side);
        }
    } else if (headBob && headBobMethod == FirstPersonHeadBobMethod::BuiltIn) {
        constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
        const float wave = std::sin(bobTimer);
        bobTimer += builtInSpeedFactor * std::fabs(motion.moveSpeed) * dt * 5.0f;
        if (bobTimer > kTwoPi) bobTimer -= kTwoPi;
        const float bobSpeed = motion.grounded ? std::fabs(motion.moveSpeed) : 0.0f;
        // Speeds of 1 and above give the full bobbingAmount, 0.5 gives half, and standing still
        // puts the camera back at height.
        deltaHeight = wave * engine::Clamp01(bobSpeed) * bobbingAmount;
        t.localPosition.y = height + deltaHeight;
    }

    const StateHandler* handler = KickStarter::stateHandler();
    engine::Camera* camera = Camera();
    if (allowMouseWheelZooming && camera && handler && handler->gameState() == GameState::Normal) {
        const engine::Input& input = world().input();
        if (input.IsAxisDefined("Mouse ScrollWheel")) {
            const float wheel = input.GetAxis("Mouse ScrollWheel");
            // The zoom limits are field of view angles. A frame with wheel input moves it by 3
            // however far the wheel turned: from 14 up to the default limit, 13.
            if (wheel > 0.0f)
                camera->fieldOfView = std::max(minimumZoom, camera->fieldOfView - 3.0f);
            else if (wheel < 0.0f)
                camera->fieldOfView = std::min(maximumZoom, camera->fieldOfView + 3.0f);
        }
    }
}

}  // namespace fw
