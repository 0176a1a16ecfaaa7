// Smoothing towards a moving target, and the approximate comparisons the framework uses for it.
//
// One LerpUtils object per smoothed quantity: each Update call moves the value a step further from
// where the smoothing started towards the target, easing out (or linearly with linearMotion). When the
// target or the speed changes, the smoothing restarts from the current value. Progress advances by
// frame time × speed × 0.5 per call, so a speed of 2 completes in one second.
#pragma once

#include "engine/math.h"

namespace fw {

// Floats: |a − b| < max(0.000001 × max(|a|, |b|), 8 × the smallest positive float).
bool Approximately(float a, float b);
// Vectors: squared distance below 1e-10.
bool Approximately(const engine::Vector2& a, const engine::Vector2& b);
bool Approximately(const engine::Vector3& a, const engine::Vector3& b);
// Rotations: dot product above 0.999999.
bool Approximately(const engine::Quaternion& a, const engine::Quaternion& b);

// Per-frame quantities tuned at fifty frames per second are scaled by this: frame time ÷ 0.02.
float FrameFactor();
inline float FrameFactor(float deltaTime) {
    return deltaTime / 0.02f;
}

namespace LerpUtils {

template <class T>
class Lerp {
  public:
    bool linearMotion = false;
    float moveSpeed = 0.0f;
    bool isRunning = false;
    float percentageComplete = 0.0f;
    T startValue{};
    T targetValue{};

    // Steps with the engine's scaled frame time.
    T Update(const T& current, const T& newTarget, float newSpeed);
    // Steps with an explicit frame time (menus pass real time, so they move while paused).
    T Update(const T& current, const T& newTarget, float newSpeed, float deltaTime);
    void Reset() { isRunning = false; }
    // The target while running (the smoothing is cut short), otherwise the current value.
    T End(const T& current, const T& target) const { return isRunning ? target : current; }

  private:
    static T Mix(const T& a, const T& b, float t);
};

}  // namespace LerpUtils

using FloatLerp = LerpUtils::Lerp<float>;
using Vector2Lerp = LerpUtils::Lerp<engine::Vector2>;
using Vector3Lerp = LerpUtils::Lerp<engine::Vector3>;
using QuaternionLerp = LerpUtils::Lerp<engine::Quaternion>;

extern template class LerpUtils::Lerp<float>;
extern template class LerpUtils::Lerp<engine::Vector2>;
extern template class LerpUtils::Lerp<engine::Vector3>;
extern template class LerpUtils::Lerp<engine::Quaternion>;

}  // namespace fw
