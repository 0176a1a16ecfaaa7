// Pure translations used by the desktop back end: SDL key and controller codes to engine input, and
// the letterbox that fits the reference resolution into the window.
//
// Nothing here touches SDL state, so it can be tested without a window. Codes are passed as plain
// integers (SDL_Keycode, SDL_Scancode, SDL_GameControllerButton, SDL_GameControllerAxis values) so that
// this header does not pull in SDL.
//
// Keys map by key code first, so letters follow the user's keyboard layout (the key labelled Q on an
// AZERTY keyboard is Key::Q). Layouts whose letter keys produce non-Latin characters fall back to the
// physical position (the scan code), so Key::A still means the key where A sits on a US keyboard.
//
// Controllers follow the common Xbox layout used by desktop input maps:
//   buttons: 0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 guide,
//            9 left stick, 10 right stick, 11..14 d-pad up, down, left, right, 15 misc, 16..19 paddles
//   axes:    0 left stick x, 1 left stick y (down is +1), 2 left trigger (0..1), 3 right stick x,
//            4 right stick y (down is +1), 5 right trigger (0..1), 6 d-pad x (right +1), 7 d-pad y (up +1)
#pragma once

#include <cstdint>

#include "engine/input.h"
#include "engine/math.h"

namespace engine {

// Key::None for keys the engine does not name.
Key KeyFromSdl(std::int32_t keycode, int scancode);

// Key::None for an unknown button.
Key ControllerButtonKey(int sdlButton);
// -1 for an unknown axis.
int ControllerAxisIndex(int sdlAxis);
inline constexpr int kDpadAxisX = 6;
inline constexpr int kDpadAxisY = 7;
// An SDL axis reading (-32768..32767) as -1..1.
float ControllerAxisValue(int raw);

// Where the reference picture goes in the output, in output pixels (x right, y down from the top-left).
// The picture keeps its aspect ratio, is as large as fits and is centred; the rest is bars.
struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 0;  // output pixels per reference pixel
    bool operator==(const Letterbox&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
};

// An empty box when either size is not positive (a minimised window).
Letterbox ComputeLetterbox(int outputWidth, int outputHeight, int referenceWidth, int referenceHeight);

// A point in output pixels (y down) as a screen position in reference pixels, y from the bottom.
// Points in the bars map outside 0..width / 0..height; nothing is clamped. An empty box maps as if
// the output were the reference.
Vector2 OutputToScreen(const Letterbox& box, Vector2 outputPoint, int referenceWidth, int referenceHeight);

}  // namespace engine
