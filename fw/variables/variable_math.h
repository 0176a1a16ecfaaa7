// Number conversions that never invoke undefined behaviour: a double outside the range of the
// target type saturates, and NaN becomes 0.
#pragma once

#include <cmath>
#include <limits>

namespace fw {

// Toward zero, saturating at the int range; NaN gives 0.
inline int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The nearest float, saturating at the largest finite float; NaN gives 0.
inline float ToFiniteFloat(double value) {
    if (std::isnan(value)) return 0.0f;
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

}  // namespace fw
