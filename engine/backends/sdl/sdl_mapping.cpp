/*
 * Turns SDL key, controller button and axis codes into engine input values, and fits a reference
 * picture into an output. Key lookup tries the key code first and the scan code second, with
 * Key::None from the first table as the signal to consider the second. The letterbox code works in
 * two steps: a box is computed from the output and reference sizes, then output points are mapped
 * back through that box, which needs the same reference size to give matching results. The
 * functions keep no state between calls.
 */
#include "engine/backends/sdl/sdl_mapping.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Relies on the Key enumerators of a run being consecutive and in SDL's order, so inserting or
// reordering values inside a run changes the result without a compile error. There is no range
// check here; callers test the range first.
Key Offset(Key first, int by) {
    return static_cast<Key>(static_cast<int>(first) + by);
}

Key FromKeycode(SDL_Keycode k) {
    // Letter key codes are the lowercase ASCII values, so SDLK_c - SDLK_a = 2 selects the second
    // key after Key::A.
    if (k >= SDLK_a && k <= SDLK_z) return Offset(Key::A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return Offset(Key::Alpha0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return Offset(Key::F1, k - SDLK_F1);
    // F13 starts a second range because SDL's codes for F12 and F13 are not adjacent.
    if (k >= SDLK_F13 && k <= SDLK_F15) return Offset(Key::F13, k - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so it cannot join this range and has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Offset(Key::Keypad1, k - SDLK_KP_1);
    switch (k) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
            return Key::Return;
        // Both return codes give the same key, so callers cannot tell them apart.
        case SDLK_RETURN2:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_KP_0:
            return Key::Keypad0;
        case SDLK_KP_PERIOD:
            return Key::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return Key::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return Key::KeypadMultiply;
        case SDLK_KP_MINUS:
            return Key::KeypadMinus;
        case SDLK_KP_PLUS:
            return Key::KeypadPlus;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_KP_EQUALS:
            return Key::KeypadEquals;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_LGUI:
            return Key::LeftCommand;
        case SDLK_RGUI:
            return Key::RightCommand;
        case SDLK_CAPSLOCK:
            return Key::CapsLock;
        case SDLK_PAUSE:
            return Key::Pause;
        case SDLK_PRINTSCREEN:
            return Key::Print;
        default:
            return Key::None;
    }
}

// Physical positions of the keys whose key code depends on the layout.
Key FromScancode(SDL_Scancode s) {
    // Scan code letters run in alphabetical order whatever the physical arrangement, so the same
    // offset works here as for key codes.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Offset(Key::A, s - SDL_SCANCODE_A);
    // Scan codes order the digit row 1 to 9 and then 0, unlike key codes, where 0 comes first.
    // SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1 and gives the key 2 past Alpha1, while 0 needs its
    // own case.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Offset(Key::Alpha1, s - SDL_SCANCODE_1);
    switch (s) {
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_GRAVE:
            return Key::BackQuote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        default:
            return Key::None;
    }
}

}  // namespace

// A Cyrillic letter with key code 0x444 on the physical A key matches nothing in the first table
// and has no mask bit, so SDL_SCANCODE_A decides and the result is Key::A. Likewise '&' with
// SDL_SCANCODE_1 gives Key::Alpha1. A recognised key code wins even when the scan code disagrees.
Key KeyFromSdl(std::int32_t keycode, int scancode) {
    Key k = FromKeycode(static_cast<SDL_Keycode>(keycode));
    if (k != Key::None) return k;
    // Only character keys depend on the layout; named keys carry the scan code mask.
    if ((keycode & SDLK_SCANCODE_MASK) == 0) return FromScancode(static_cast<SDL_Scancode>(scancode));
    // Reached by named keys without a case in the first table, such as F16.
    return Key::None;
}

// Spelled out case by case because SDL numbers the buttons differently: its code 4 is Back, while
// JoystickButton4 is the left shoulder. A plain offset would swap buttons.
Key ControllerButtonKey(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::JoystickButton0;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::JoystickButton1;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::JoystickButton2;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::JoystickButton3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::JoystickButton4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::JoystickButton5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::JoystickButton6;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::JoystickButton7;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return Key::JoystickButton8;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return Key::JoystickButton9;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return Key::JoystickButton10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::JoystickButton11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::JoystickButton12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::JoystickButton13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::JoystickButton14;
        case SDL_CONTROLLER_BUTTON_MISC1:
            return Key::JoystickButton15;
        case SDL_CONTROLLER_BUTTON_PADDLE1:
            return Key::JoystickButton16;
        case SDL_CONTROLLER_BUTTON_PADDLE2:
            return Key::JoystickButton17;
        case SDL_CONTROLLER_BUTTON_PADDLE3:
            return Key::JoystickButton18;
        case SDL_CONTROLLER_BUTTON_PADDLE4:
            return Key::JoystickButton19;
        default:
            return Key::None;
    }
}

// SDL lists both sticks before the triggers, so the numbers differ: SDL axis 2 (right stick x)
// becomes 3, and SDL axis 4 (left trigger) becomes 2. The d-pad axes 6 and 7 are never returned
// here.
int ControllerAxisIndex(int sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return 0;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return 1;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return 2;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return 3;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return 4;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return 5;
        default:
            return -1;
    }
}

// Dividing by 32767 makes the positive limit exactly 1. The negative limit, -32768, would come out
// slightly below -1, which the clamp removes. No dead zone is applied.
float ControllerAxisValue(int raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// The smaller of the two ratios wins, so neither side overflows. A 1280x720 reference in a
// 1920x1200 output has ratios 1.5 and 1.667; scale 1.5 gives a 1920x1080 box at x 0, y 60.
Letterbox ComputeLetterbox(int outputWidth, int outputHeight, int referenceWidth, int referenceHeight) {
    // Guards the divisions below and guarantees an upper bound of at least 1 for the clamps. The
    // default box has zero size, so empty() is true for it.
    if (outputWidth <= 0 || outputHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return {};
    float scale = std::min(static_cast<float>(outputWidth) / static_cast<float>(referenceWidth),
                           static_cast<float>(outputHeight) / static_cast<float>(referenceHeight));
    Letterbox box;
    box.scale = scale;
    // The limiting side fills the output exactly; the other is rounded to whole pixels.
    box.width = std::clamp(static_cast<int>(std::lround(referenceWidth * scale)), 1, outputWidth);
    // The lower bound keeps a very flat picture visible: a 10000x1 reference in a 100x100 output
    // has scale 0.01, and its height would round to 0.
    box.height = std::clamp(static_cast<int>(std::lround(referenceHeight * scale)), 1, outputHeight);
    // Integer division puts an odd leftover pixel on the right, or at the bottom for y: 5 spare
    // columns become 2 on the left and 3 on the right.
    box.x = (outputWidth - box.width) / 2;
    box.y = (outputHeight - box.height) / 2;
    return box;
}

// With a 1920x1080 box at y 60 and a 1280x720 reference, output point (960, 330) gives x 640 and
// yDown 270 * 720 / 1080 = 180, so the result is (640, 540).
Vector2 OutputToScreen(const Letterbox& box, Vector2 p, int referenceWidth, int referenceHeight) {
    float refH = static_cast<float>(referenceHeight);
    // An empty box would mean dividing by zero below, so only the y flip is applied.
    if (box.empty()) return {p.x, refH - p.y};
    // Divides by the rounded box width instead of using box.scale, so the box edges land exactly
    // on 0 and referenceWidth.
    float x = (p.x - static_cast<float>(box.x)) * static_cast<float>(referenceWidth) /
              static_cast<float>(box.width);
    float yDown = (p.y - static_cast<float>(box.y)) * refH / static_cast<float>(box.height);
    return {x, refH - yDown};
}

}  // namespace engine
