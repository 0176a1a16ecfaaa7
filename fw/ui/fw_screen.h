// FWScreen: the screen as the framework's drawing and layout code sees it.
//
// width and height are the screen's reference resolution in pixels (engine/screen.h). safeArea is
// the part of the screen clear of notches and rounded corners (screen space: y from the bottom, the
// rectangle's minimum corner first) when the settings' relyOnSafeArea is on; with it off, or with no
// settings asset, it is the whole screen (0, 0, width, height). A device that reports no safe area
// has the whole screen as its safe area.
#pragma once

#include "engine/math.h"

namespace fw {

struct FWScreen {
    static int width();
    static int height();
    static engine::Rect safeArea();
};

}  // namespace fw
