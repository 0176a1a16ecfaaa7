/*
 * Builds keyed curves and evaluates them. The factories make two-key curves by choosing tangents,
 * and Evaluate holds the end values outside the keys and blends the two neighbouring keys inside
 * them.
 */
#include "fw/core/animation_curve.h"

#include <cmath>

namespace fw {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at the same time get slope 0 instead of a division by zero. Linear(0, 0, 2, 4) gives
    // slope 2.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::firstKeyTime() const {
    return keys.empty() ? 0.0f : keys.front().time;
}
float AnimationCurve::lastKeyTime() const {
    return keys.empty() ? 0.0f : keys.back().time;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key goes after those with the same time: adding time 1 to keys at 0, 1, 2 returns index 2.
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time <= key.time) ++i;
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), key);
    return static_cast<int>(i);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (std::isnan(time) || time <= first.time) return first.value;
    if (time >= last.time) return last.value;

    // The segment whose start is the last key at or before `time`; a linear walk also copes with
    // authored keys that are out of order.
    std::size_t i = 0;
    // Here time lies strictly between the first and last key times, so there are at least two keys
    // and i + 1 stays in range.
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        if (keys[k].time <= time && time < keys[k + 1].time) {
            i = k;
            break;
        }
    }
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // Must precede the blend, where an infinite tangent would yield infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    float t = (time - a.time) / span;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // Tangents are slopes per unit of time, so span rescales them to t. EaseInOut(0, 0, 1, 1) at
    // 0.25 gives h01 = 0.15625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace fw
