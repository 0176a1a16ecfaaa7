// The screen: the game's reference resolution and how the window shows it.
//
// width and height are the reference resolution in pixels: every position the engine reports
// (input, camera conversions) and every GUI coordinate is in this space, whatever the window's real
// size; back ends scale it to the window and letterbox where the aspect ratio differs. Input and
// world conversions measure y from the bottom; GUI drawing measures y from the top. The one place
// that flip is written is ScreenToGui / GuiToScreen.
#pragma once

#include <cmath>

#include "engine/math.h"

namespace engine {

struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    bool fullScreen = false;
    // The part of the screen not covered by notches or rounded corners (screen space, y from bottom);
    // an empty rectangle means the whole screen.
    Rect safeArea;

    Rect SafeArea() const {
        return safeArea.width > 0 && safeArea.height > 0 ? safeArea : Rect{0, 0, float(width), float(height)};
    }
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    Vector2 ScreenToGui(Vector2 p) const { return {p.x, float(height) - p.y}; }
    Vector2 GuiToScreen(Vector2 p) const { return {p.x, float(height) - p.y}; }
    // A screen-space rectangle (y from bottom, min corner) as a GUI rectangle (y from top).
    Rect ScreenToGui(const Rect& r) const { return {r.x, float(height) - r.y - r.height, r.width, r.height}; }
    Rect GuiToScreen(const Rect& r) const { return ScreenToGui(r); }

    // The largest rectangle of the given aspect ratio (width over height) centred in `area`: the
    // area itself when their aspects agree, else narrower (pillarboxed) or shorter (letterboxed). The
    // size and the offset are rounded to whole pixels, so borders have no half-covered seams and an
    // aspect that differs from the area's by rounding alone gives the area. A non-positive or
    // non-finite aspect, or an area without extent, gives `area` unchanged.
    static Rect FitAspect(const Rect& area, float aspect) {
        if (!(aspect > 0.0f) || !std::isfinite(aspect) || !(area.width > 0.0f) || !(area.height > 0.0f))
            return area;
        const float width = std::round(area.height * aspect);
        if (width < area.width)
            return {area.x + std::round((area.width - width) * 0.5f), area.y, width, area.height};
        const float height = std::round(area.width / aspect);
        if (height < area.height)
            return {area.x, area.y + std::round((area.height - height) * 0.5f), area.width, height};
        return area;
    }
};

}  // namespace engine
