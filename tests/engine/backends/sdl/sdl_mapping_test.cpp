/*
 * Checks the pure conversions between SDL's input and output values and the engine's: key codes,
 * controller buttons and axes, and the letterbox geometry. Each test walks a table of inputs with
 * expected results, so a new case is normally just a new row. Nothing here initialises SDL or
 * opens a window. In the letterbox test the box computed from the two sizes is passed on to the
 * point conversion, so an error in the first step shows up in the second too.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/backends/sdl/sdl_mapping.h"

using namespace engine;

namespace {

TEST(SdlKeyMappingTest, KeyCodesFollowTheLayoutAndCharacterKeysFallBackToTheirPosition) {
    struct Case {
        const char* what;
        // What the active layout says the key means. For character keys SDL uses the Unicode
        // value, which is why the rows can write 0x0444 or 0x00E0 directly.
        SDL_Keycode sym;
        // The physical position, independent of layout. It decides the result only when the sym is
        // a character the engine has no key for.
        SDL_Scancode scan;
        Key expected;
    };
    // SDL orders the digit and keypad scancodes 1 to 9 and then 0, so plain offset arithmetic from
    // zero breaks there; the rows for 0 and 9 pin both ends. The last row pairs a non-character
    // sym with the position of A to prove that the fallback is limited to characters.
    const Case cases[] = {
        {"letter", SDLK_a, SDL_SCANCODE_A, Key::A},
        {"last letter", SDLK_z, SDL_SCANCODE_Z, Key::Z},
        {"AZERTY: the key labelled Q sits where A is", SDLK_q, SDL_SCANCODE_A, Key::Q},
        {"Cyrillic letter falls back to the physical key", 0x0444, SDL_SCANCODE_A, Key::A},
        {"AZERTY: 'a grave' on the zero key", 0x00E0, SDL_SCANCODE_0, Key::Alpha0},
        {"digit row", SDLK_0, SDL_SCANCODE_0, Key::Alpha0},
        {"digit row 9", SDLK_9, SDL_SCANCODE_9, Key::Alpha9},
        {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, Key::Keypad0},
        {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, Key::Keypad9},
        {"keypad enter is not return", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
        {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Return},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, Key::Delete},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
        {"arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, Key::LeftArrow},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Key::PageDown},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, Key::F1},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, Key::F12},
        {"F13 is not contiguous with F12 in SDL", SDLK_F13, SDL_SCANCODE_F13, Key::F13},
        {"F15", SDLK_F15, SDL_SCANCODE_F15, Key::F15},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::RightShift},
        {"left GUI is command", SDLK_LGUI, SDL_SCANCODE_LGUI, Key::LeftCommand},
        {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, Key::Print},
        {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, Key::Quote},
        {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, Key::BackQuote},
        {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
        {"a key the engine does not name", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, Key::None},
        {"a named key never falls back to a letter", SDLK_MUTE, SDL_SCANCODE_A, Key::None},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rest. The message names both
    // keys.
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromSdl(c.sym, c.scan), c.expected)
            << c.what << ": got '" << KeyName(KeyFromSdl(c.sym, c.scan)) << "', want '" << KeyName(c.expected)
            << "'";
}

TEST(SdlControllerMappingTest, ButtonsAndAxesFollowTheXboxLayout) {
    // SDL numbers the buttons differently, so a cast would not do: its left shoulder is 9 but must
    // become button 4.
    const std::pair<SDL_GameControllerButton, Key> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::JoystickButton0},
        {SDL_CONTROLLER_BUTTON_B, Key::JoystickButton1},
        {SDL_CONTROLLER_BUTTON_Y, Key::JoystickButton3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::JoystickButton4},
        {SDL_CONTROLLER_BUTTON_BACK, Key::JoystickButton6},
        {SDL_CONTROLLER_BUTTON_START, Key::JoystickButton7},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Key::JoystickButton10},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::JoystickButton14},
        {SDL_CONTROLLER_BUTTON_PADDLE4, Key::JoystickButton19},
        {SDL_CONTROLLER_BUTTON_INVALID, Key::None},
    };
    for (auto [button, key] : buttons) EXPECT_EQ(ControllerButtonKey(button), key) << "button " << button;

    // The engine order puts the left trigger between the sticks: SDL's axis 4 becomes 2, while its
    // right stick moves from 2 and 3 to 3 and 4. An invalid axis gives -1, since 0 is a real
    // index.
    const std::pair<SDL_GameControllerAxis, int> axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0},       {SDL_CONTROLLER_AXIS_LEFTY, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2}, {SDL_CONTROLLER_AXIS_RIGHTX, 3},
        {SDL_CONTROLLER_AXIS_RIGHTY, 4},      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5},
        {SDL_CONTROLLER_AXIS_INVALID, -1},
    };
    for (auto [axis, index] : axes) EXPECT_EQ(ControllerAxisIndex(axis), index) << "axis " << axis;

    // Compared exactly, because full deflection must reach 1; dividing by 32768 would stop at
    // about 0.99997.
    EXPECT_EQ(ControllerAxisValue(32767), 1.0f);
    EXPECT_EQ(ControllerAxisValue(-32768), -1.0f);  // one step further than +1: clamped, not -1.00003
    EXPECT_EQ(ControllerAxisValue(0), 0.0f);
}

// Output sizes against the reference resolution: where the picture goes, and where output points land
// in screen space (reference pixels, y from the bottom).
TEST(SdlLetterboxTest, FitsCentresAndMapsPointsBackWithYFromTheBottom) {
    struct Probe {
        // Output pixels, with y counted from the top.
        Vector2 output;
        Vector2 screen;
    };
    struct Size {
        int w, h;
    };
    struct Case {
        const char* what;
        Size output, reference;
        Letterbox box;
        std::vector<Probe> probes;
    };
    // The smaller of the two size ratios sets the scale. For 1000 x 1000 that is 1000 / 1280 =
    // 0.78125, so the height is 562.5, rounded to 563, and the top bar is 437 / 2, cut to 218.
    const Case cases[] = {
        {"same size",
         {1280, 720},
         {1280, 720},
         {0, 0, 1280, 720, 1.0f},
         {{{0, 0}, {0, 720}}, {{1280, 720}, {1280, 0}}, {{100, 20}, {100, 700}}}},
        {"same aspect, larger",
         {1920, 1080},
         {1280, 720},
         {0, 0, 1920, 1080, 1.5f},
         {{{960, 540}, {640, 360}}, {{3, 3}, {2, 718}}}},
        {"wider: bars left and right",
         {2560, 1080},
         {1280, 720},
         {320, 0, 1920, 1080, 1.5f},
         {{{320, 0}, {0, 720}}, {{2240, 1080}, {1280, 0}}, {{0, 540}, {-213.333f, 360}}}},
        {"taller: bars top and bottom, odd height rounds",
         {1000, 1000},
         {1280, 720},
         {0, 218, 1000, 563, 0.78125f},
         {{{0, 218}, {0, 720}}, {{1000, 781}, {1280, 0}}, {{500, 0}, {640, 720 + 218 * 720 / 563.0f}}}},
        {"smaller than the reference",
         {640, 400},
         {1280, 720},
         {0, 20, 640, 360, 0.5f},
         {{{320, 200}, {640, 360}}, {{1, 21}, {2, 718}}}},
        {"minimised window: no picture, points flip only", {0, 0}, {1280, 720}, {}, {{{10, 20}, {10, 700}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Letterbox box = ComputeLetterbox(c.output.w, c.output.h, c.reference.w, c.reference.h);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        EXPECT_NEAR(box.scale, c.box.scale, 1e-6);
        for (const Probe& p : c.probes) {
            // Points are mapped by the rounded box size, not by the scale: in the 1000 x 1000
            // case, y = 0 lies 218 * 720 / 563 = 278.8 above the picture, where dividing by the
            // scale would give 279.04. The 0.01 tolerance tells these apart.
            Vector2 s = OutputToScreen(box, p.output, c.reference.w, c.reference.h);
            EXPECT_NEAR(s.x, p.screen.x, 0.01) << "output " << p.output.x << "," << p.output.y;
            EXPECT_NEAR(s.y, p.screen.y, 0.01) << "output " << p.output.x << "," << p.output.y;
        }
    }
}

}  // namespace
