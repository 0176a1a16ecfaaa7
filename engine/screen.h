// The screen: the game's reference resolution and how the window shows it.
//
// width and height are the reference resolution in pixels: every position the engine reports
// (input, camera conversions) and every GUI coordinate is in this space, whatever the window's real
// size; back ends scale it to the window and letterbox where the aspect ratio differs. Input and
// world conversions measure y from the bottom; GUI drawing measures y from the top. The one place
// that flip is written is ScreenToGui / GuiToScreen.
#pragma once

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
};

}  // namespace engine
