/*
 * Turns elapsed time into an eased share of a transition. The game-clock overload reads the
 * world's time and hands it to InterpolateAt, which reduces it to a proportion for the first
 * overload to clamp and ease.
 */
#include "fw/core/adv_game.h"

#include <cmath>

#include "engine/math.h"
#include "engine/world.h"

namespace fw::AdvGame {

float Interpolate(float proportion, MoveMethod moveMethod, const AnimationCurve* timeCurve) {
    float t = std::isnan(proportion) ? 0.0f : engine::Clamp01(proportion);
    switch (moveMethod) {
        case MoveMethod::Linear:
            return t;
        case MoveMethod::Smooth:
            return t * t * (3.0f - 2.0f * t);
        case MoveMethod::Curved:
            return (1.0f - std::cos(engine::kPi * t)) * 0.5f;
        case MoveMethod::EaseIn:
            return t * t;
        case MoveMethod::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case MoveMethod::CustomCurve:
            // The curve's value is returned unclamped, so a custom curve may overshoot 0..1.
            if (timeCurve && !timeCurve->keys.empty()) return timeCurve->Evaluate(t);
            return t;
    }
    return t;
}

float InterpolateAt(double now, float startTime, float duration, MoveMethod moveMethod,
                    const AnimationCurve* timeCurve) {
    // Negated so that a NaN duration also counts as complete. A custom curve still decides the
    // final value, which need not be 1.
    if (!(duration > 0.0f)) return Interpolate(1.0f, moveMethod, timeCurve);
    float proportion = static_cast<float>((now - startTime) / duration);
    return Interpolate(proportion, moveMethod, timeCurve);
}

float Interpolate(float startTime, float duration, MoveMethod moveMethod, const AnimationCurve* timeCurve) {
    return InterpolateAt(engine::World::Instance().time().time, startTime, duration, moveMethod, timeCurve);
}

}  // namespace fw::AdvGame
