// A curve through keys with tangents, evaluated by cubic Hermite interpolation between neighbouring
// keys. Used for authored timing curves (custom easing of moves, fades and camera blends).
//
// Keys are kept in the order authored (AddKey keeps them sorted by time). Before the first key the
// curve holds the first key's value, after the last key the last key's value; a curve without keys
// evaluates to 0. A tangent that is infinite makes the segment after it a step: it holds the earlier
// key's value until the next key.
#pragma once

#include <vector>

#include "fw/content/fields.h"

namespace fw {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    void VisitFields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("inTangent", inTangent);
        v.Field("outTangent", outTangent);
    }
};

class AnimationCurve {
  public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat tangents at both ends (smoothstep-shaped).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    // Inserts in time order; returns its index.
    int AddKey(const Keyframe& key);
    int length() const { return static_cast<int>(keys.size()); }
    // Times of the first and last keys (0 without keys).
    float firstKeyTime() const;
    float lastKeyTime() const;

    void VisitFields(FieldVisitor& v) { v.Field("keys", keys); }
};

}  // namespace fw
