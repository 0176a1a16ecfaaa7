// Whether a fade makes something appear or disappear: shared by the camera's fades, sprite fades,
// sound fades and menu transitions.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

enum class FadeType { fadeIn = 0, fadeOut = 1 };
FW_ENUM(FadeType, fadeIn, fadeOut)

}  // namespace fw
