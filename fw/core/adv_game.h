// Interpolation of timed transitions (moves, fades, blends) by a named easing method.
//
// AdvGame is a namespace so that each subsystem can add its own helpers to it in its own headers.
#pragma once

#include "fw/content/enum_table.h"
#include "fw/core/animation_curve.h"

namespace fw {

// The easing of a transition, mapping its linear progress t in [0, 1] to the share of the way done:
//   Linear       t
//   Smooth       3t² − 2t³                  (smoothstep: eases in and out)
//   Curved       (1 − cos(πt)) / 2          (sine ease in and out)
//   EaseIn       t²                         (quadratic: starts slowly)
//   EaseOut      1 − (1 − t)²               (quadratic: ends slowly)
//   CustomCurve  the curve evaluated at t   (t itself when there is no curve or it has no keys)
enum class MoveMethod { Linear = 0, Smooth = 1, Curved = 2, EaseIn = 3, EaseOut = 4, CustomCurve = 5 };
FW_ENUM(MoveMethod, Linear, Smooth, Curved, EaseIn, EaseOut, CustomCurve)

namespace AdvGame {

// The eased share of a transition `proportion` of the way through (clamped to [0, 1]; NaN reads
// as 0). An unknown method is treated as Linear.
float Interpolate(float proportion, MoveMethod moveMethod, const AnimationCurve* timeCurve = nullptr);

// The same for a transition that began at `startTime` (game clock, seconds) and lasts `duration`
// seconds, read at the current game time. A duration of 0 or less is complete at once.
float Interpolate(float startTime, float duration, MoveMethod moveMethod,
                  const AnimationCurve* timeCurve = nullptr);

// The same with an explicit current time, for callers on another clock.
float InterpolateAt(double now, float startTime, float duration, MoveMethod moveMethod,
                    const AnimationCurve* timeCurve = nullptr);

}  // namespace AdvGame

}  // namespace fw
