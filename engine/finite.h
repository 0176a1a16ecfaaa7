// Finite-value guards for numbers that arrive from callers, content or decoders.
//
// NaN and infinity spread through arithmetic: a single one fed into a body's force or a voice's
// volume soon turns the whole state into NaN. Operations that take such numbers check them here, once
// and in one way: IsFinite for vectors and rotations as well as plain numbers, RefuseNonFinite for an
// operation that is then skipped with a warning (state unchanged), and FiniteOr where a bad value is
// replaced rather than refused (decoded samples, for example).
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/math.h"

namespace engine {

inline bool IsFinite(float v) {
    return std::isfinite(v);
}
inline bool IsFinite(double v) {
    return std::isfinite(v);
}
inline bool IsFinite(Vector2 v) {
    return IsFinite(v.x) && IsFinite(v.y);
}
inline bool IsFinite(const Vector3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
inline bool IsFinite(const Quaternion& q) {
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

// `v` when it is finite, otherwise `fallback`.
inline float FiniteOr(float v, float fallback) {
    return IsFinite(v) ? v : fallback;
}

// True, after the warning "<who>: <what> must be a finite number; ignored", when any part of
// `value` is NaN or infinite; the caller then leaves its state as it was.
template <class T>
bool RefuseNonFinite(const T& value, std::string_view who, std::string_view what) {
    if (IsFinite(value)) return false;
    LogWarning(std::string(who) + ": " + std::string(what) + " must be a finite number; ignored");
    return true;
}

}  // namespace engine
