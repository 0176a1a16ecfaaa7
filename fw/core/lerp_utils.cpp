/*
 * Decides when two values count as equal, and eases a value towards a target over repeated calls.
 * Update keeps the start, target, speed and progress between calls and mixes from the stored
 * start, not from the value passed in, so progress alone sets the result. The Approximately
 * overloads decide both arrival and whether a run must restart.
 */
#include "fw/core/lerp_utils.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/world.h"

namespace fw {

bool Approximately(float a, float b) {
    // The floor keeps 0 equal to 0: without it the tolerance would be zero and the strict
    // comparison would fail.
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                               8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

bool Approximately(const engine::Vector2& a, const engine::Vector2& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}

bool Approximately(const engine::Vector3& a, const engine::Vector3& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}

bool Approximately(const engine::Quaternion& a, const engine::Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w > 0.999999f;
}

float FrameFactor() {
    return FrameFactor(engine::World::Instance().time().deltaTime);
}

namespace LerpUtils {

template <class T>
T Lerp<T>::Mix(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, engine::Quaternion>) {
        return engine::Quaternion::Slerp(a, b, t);
    } else {
        return a + (b - a) * t;
    }
}

template <class T>
T Lerp<T>::Update(const T& current, const T& newTarget, float newSpeed) {
    return Update(current, newTarget, newSpeed, engine::World::Instance().time().deltaTime);
}

template <class T>
T Lerp<T>::Update(const T& current, const T& newTarget, float newSpeed, float deltaTime) {
    if (Approximately(current, newTarget)) {
        // The first call on arrival returns the exact target and ends the run; later ones leave
        // the value alone.
        if (isRunning) {
            isRunning = false;
            return newTarget;
        }
        return current;
    }
    if (!isRunning || !Approximately(targetValue, newTarget) || !Approximately(moveSpeed, newSpeed)) {
        startValue = current;
        targetValue = newTarget;
        moveSpeed = newSpeed;
        percentageComplete = 0.0f;
        isRunning = true;
    }
    percentageComplete += deltaTime * moveSpeed * 0.5f;
    if (percentageComplete >= 1.0f) {
        isRunning = false;
        return targetValue;
    }
    // Progress 0.25 eases to 1 - 0.75 * 0.75 = 0.4375; linear motion keeps 0.25.
    float eased =
        linearMotion ? percentageComplete : 1.0f - (percentageComplete - 1.0f) * (percentageComplete - 1.0f);
    return Mix(startValue, targetValue, engine::Clamp01(eased));
}

}  // namespace LerpUtils

// The template bodies are defined here, so another T needs its own instantiation.
template class LerpUtils::Lerp<float>;
template class LerpUtils::Lerp<engine::Vector2>;
template class LerpUtils::Lerp<engine::Vector3>;
template class LerpUtils::Lerp<engine::Quaternion>;

}  // namespace fw
