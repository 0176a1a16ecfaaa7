/*
 * Feeds synthetic SDL events to an SdlBackend and checks what the game sees through the World's
 * Input, Screen and application callbacks. Helpers build events and Push puts them on SDL's queue;
 * nothing reaches Input until the next RunFrame, when the back end drains the queue, so tests push
 * first, run a frame, then look. "Down" and "Up" answers hold for one frame, which is why the
 * number of frames between checks matters. The last two tests use no fixture: they build back ends
 * with other options and attach them to the shared World themselves.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "sdl_test_util.h"

using namespace engine;

namespace {

// Synthetic SDL events, pushed onto SDL's queue as the platform would.
void Push(SDL_Event e) {
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. It copies the event, so a local is enough. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// `which` tells a real mouse, 0 here, from the mouse events SDL makes out of touches, which carry
// SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// The keycode and scancode are given separately so that a test can make them disagree, as they do
// on a non-Latin layout.
SDL_Event KeyEvent(bool down, SDL_Keycode sym, SDL_Scancode scan, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return e;
}
// Finger coordinates are fractions of the window from 0 to 1, with y growing downwards, unlike the
// pixel positions of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

class SdlInputTest : public sdltest::SdlWorldTest {
  protected:
    void SetUp() override {
        SdlWorldTest::SetUp();
        ASSERT_TRUE(backend.ok());
        world().SetBackend(&backend);
        world().RunFrame();  // drains what the window said while opening
    }
    void Frame() { world().RunFrame(); }
    const Input& input() { return world().input(); }

    // A member, so it is built before SetUp runs; SetUp then only has to check it and attach it.
    SdlBackend backend{sdltest::TestOptions()};
};

// The window is 640 x 360 showing 320 x 180: window pixels are halved and y is measured from the bottom.
TEST_F(SdlInputTest, MouseButtonsMoveAndWheelArriveInReferencePixels) {
    // x is 100 / 2 = 50 and y is 180 - 50 / 2 = 155.
    Push(MouseMotion(100, 50));
    Frame();
    EXPECT_EQ(input().mousePosition(), (Vector2{50, 155}));

    // SDL numbers the buttons left 1, middle 2, right 3, while the engine has left 0, right 1,
    // middle 2, so subtracting one would swap the last two.
    Push(MouseButton(true, SDL_BUTTON_LEFT, 200, 100));
    Push(MouseButton(true, SDL_BUTTON_RIGHT, 200, 100));
    Frame();
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    EXPECT_TRUE(input().GetMouseButtonDown(1)) << "the right button is engine button 1";
    EXPECT_FALSE(input().GetMouseButton(2));
    EXPECT_EQ(input().mousePosition(), (Vector2{100, 130})) << "a press happens where its event says";

    // The right button gets no release here, so it must still read as held in the next check.
    // Window y 360 is the bottom edge, which becomes 0.
    Push(MouseButton(false, SDL_BUTTON_LEFT, 0, 360));
    Push(MouseButton(true, SDL_BUTTON_MIDDLE, 0, 360));
    Frame();
    EXPECT_TRUE(input().GetMouseButtonUp(0));
    EXPECT_TRUE(input().GetMouseButton(1));
    EXPECT_TRUE(input().GetMouseButtonDown(2));
    EXPECT_EQ(input().mousePosition(), (Vector2{0, 0}));

    // Two wheel events in one frame add up: 1.5 from the first and -1 from the flipped one give
    // 0.5. The whole-number field y stays 1 in both, so a back end reading it would get 0.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    wheel.wheel.preciseY = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way round
    Push(wheel);
    Frame();
    EXPECT_EQ(input().mouseScrollDelta(), (Vector2{0, 0.5f}));

    // SDL's copies of touches as mouse events are left to the engine's own touch simulation.
    Push(MouseMotion(600, 300, SDL_TOUCH_MOUSEID));
    // Had these two events been accepted, the pointer would have moved to (300, 30).
    Push(MouseButton(true, SDL_BUTTON_LEFT, 600, 300, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    EXPECT_EQ(input().mousePosition(), (Vector2{0, 0}));
}

TEST_F(SdlInputTest, KeysAndTextEntryIncludingRepeatsAndEditingKeys) {
    SDL_StartTextInput();
    Push(KeyEvent(true, SDLK_a, SDL_SCANCODE_A));
    Push(KeyEvent(true, SDLK_a, SDL_SCANCODE_A, 1));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Typed characters come from the text event alone: the two A key events above add no letters.
    // Backspace and Enter produce no text event here, so their characters have to come from the
    // key events.
    SDL_strlcpy(text.text.text, "a\xC3\xA9", sizeof text.text.text);  // "aé"
    Push(text);
    Push(KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    Push(KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1));
    Push(KeyEvent(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER));
    Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::A));
    EXPECT_TRUE(input().GetKeyDown(Key::Backspace));
    EXPECT_TRUE(input().GetKeyDown(Key::KeypadEnter));
    EXPECT_EQ(input().inputString(), "a\xC3\xA9\b\b\n") << "a held backspace deletes once per repeat";

    Push(KeyEvent(true, SDLK_a, SDL_SCANCODE_A, 1));
    Frame();
    EXPECT_TRUE(input().GetKey(Key::A));
    EXPECT_FALSE(input().GetKeyDown(Key::A)) << "a repeat is not a new press";

    Push(KeyEvent(false, SDLK_a, SDL_SCANCODE_A));
    // This keycode is no Latin letter, so Key::S can only be found from the scancode, the key's
    // physical place.
    Push(KeyEvent(true, 0x0444, SDL_SCANCODE_S));  // a Cyrillic layout
    Frame();
    EXPECT_TRUE(input().GetKeyUp(Key::A));
    EXPECT_TRUE(input().GetKeyDown(Key::S));

    SDL_StopTextInput();
    Push(KeyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN));
    Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::Return));
    EXPECT_EQ(input().inputString(), "") << "no typing while text input is off";
    // Text input is a global switch in SDL, so it is turned back on rather than left off for
    // whatever runs next.
    SDL_StartTextInput();
}

TEST_F(SdlInputTest, FullScreenFollowsAltReturnTheScreenFlagAndTheBackEndCall) {
    ASSERT_FALSE(world().screen().fullScreen);
    // Alt+Return is used up by the switch to full screen, so the game must not also see a Return
    // press.
    Push(KeyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN, 0, KMOD_LALT));
    Frame();
    EXPECT_FALSE(input().GetKeyDown(Key::Return));
    EXPECT_TRUE(world().screen().fullScreen);

    world().screen().fullScreen = false;  // the game asks for a window again
    Frame();
    EXPECT_FALSE(world().screen().fullScreen);

    // Screen still says false from the step above when this call comes. The second frame gives a
    // back end that mistook that old value for a new request the chance to undo the switch.
    backend.SetFullScreen(true);  // as the application's toggle does
    Frame();
    Frame();
    EXPECT_TRUE(world().screen().fullScreen) << "the stale flag in Screen switched full screen off again";
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithSmallReusedIdsAndDriveTheMouse) {
    // SDL's finger ids may be large, so the engine hands out the lowest ones: 7001 becomes 0 and
    // 7002 becomes 1. The position (0.25, 0.5) maps to 0.25 * 320 = 80 and 180 - 0.5 * 180 = 90.
    Push(Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERDOWN, 7002, 1.0f, 1.0f));
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().GetTouch(0).position, (Vector2{80, 90}));
    EXPECT_EQ(input().GetTouch(1).fingerId, 1);
    EXPECT_EQ(input().GetTouch(1).position, (Vector2{320, 0}));
    EXPECT_TRUE(input().GetMouseButtonDown(0)) << "the first finger drives the mouse";

    // The move and the lift fall in one frame and are reported as a single touch, Ended, at the
    // last position. Finger 7002 had no event but is still down, so the count stays 2.
    Push(Finger(SDL_FINGERMOTION, 7001, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 7001, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 9999, 0.5f, 0.5f));  // never went down: ignored
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input().GetTouch(0).position, (Vector2{160, 90}));

    // The index into the touches is not the finger id: 7002, down for longer, now comes first with
    // id 1, and the new finger follows with the freed id 0.
    Push(Finger(SDL_FINGERDOWN, 7003, 0.0f, 0.0f));
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).fingerId, 1);
    EXPECT_EQ(input().GetTouch(1).fingerId, 0) << "a freed finger id is given out again";
    EXPECT_EQ(input().GetTouch(1).position, (Vector2{0, 180}));
}

TEST_F(SdlInputTest, FocusPauseAndQuitReachTheGame) {
    struct Recorder : Component {
        std::vector<std::string>* log = nullptr;
        void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    };
    std::vector<std::string> log;
    // The pointer is set before any further frame runs, because the callbacks use it without a
    // null check.
    world().CreateObject("recorder")->AddComponent<Recorder>()->log = &log;
    Frame();
    // Drops anything reported while the object was starting up, so that the comparison below
    // covers only the pushed events.
    log.clear();

    // Repeats are dropped by comparing states, not events: the second loss of focus and the second
    // RESTORED change nothing. Two frames keep the losses and the returns apart, and the order
    // within a frame is kept too.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // said twice, reported once
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Frame();
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    EXPECT_FALSE(backend.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(backend.quitRequested());
}

TEST_F(SdlInputTest, ControllersConnectPressMoveAndDisconnect) {
    // The dummy window never has focus, and SDL drops controller input for unfocused apps.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // With as many axes and buttons as SDL's controller enums have, those enum values serve
    // directly as indices on the virtual stick. It has no hats, so the D-pad is made of buttons.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The virtual setters need an open joystick, so the test holds its own handle and closes it
    // before detaching the device.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    Frame();
    ASSERT_EQ(input().GetJoystickNames().size(), 1u);
    EXPECT_FALSE(input().GetJoystickNames()[0].empty());

    // SDL's B is button 1 and D-pad left is button 13, hence the key names below. The D-pad press
    // must also show up as an axis at -1.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::JoystickButton1));
    EXPECT_TRUE(input().GetKeyDown(Key::JoystickButton13));
    // Joysticks count from 1, and SDL's right X axis, index 2, is engine axis 3. The raw minimum
    // -32768 must give exactly -1; dividing by 32767 alone would overshoot.
    EXPECT_EQ(input().GetJoystickAxis(1, 3), -1.0f);
    EXPECT_EQ(input().GetJoystickAxis(1, kDpadAxisX), -1.0f);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    Frame();
    EXPECT_TRUE(input().GetKeyUp(Key::JoystickButton1));
    EXPECT_EQ(input().GetJoystickAxis(1, kDpadAxisX), 0.0f);

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    Frame();
    // The list keeps its entry with an empty name, so the positions of other controllers need not
    // shift.
    ASSERT_EQ(input().GetJoystickNames().size(), 1u);
    EXPECT_TRUE(input().GetJoystickNames()[0].empty()) << "a disconnected controller keeps no name";
}

// Windows of other shapes around the same 320 x 180 picture.
TEST(SdlWindowMappingTest, MousePositionsPassThroughTheLetterboxOfTheRealWindow) {
    struct Case {
        const char* what;
        int windowW, windowH;
        Letterbox box;
    };
    // The scale is the smaller of the two window-to-picture ratios, and the spare room is split
    // evenly. For 480 x 400 that is min(1.5, 2.22) = 1.5, a 480 x 270 picture and (400 - 270) / 2
    // = 65 above it.
    const Case cases[] = {
        {"twice the size", 640, 360, {0, 0, 640, 360, 2.0f}},
        {"wider: bars at the sides", 800, 360, {80, 0, 640, 360, 2.0f}},
        {"taller: bars above and below", 640, 480, {0, 60, 640, 360, 2.0f}},
        {"one and a half, taller", 480, 400, {0, 65, 480, 270, 1.5f}},
    };
    World& world = World::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Reset();
        world.screen().width = 320;
        world.screen().height = 180;
        SdlBackend::Options o = sdltest::TestOptions();
        o.windowWidth = c.windowW;
        o.windowHeight = c.windowH;
        SdlBackend backend(o);
        ASSERT_TRUE(backend.ok());
        EXPECT_EQ(backend.CurrentLetterbox(320, 180), c.box);
        world.SetBackend(&backend);
        world.RunFrame();

        Push(MouseMotion(c.box.x, c.box.y));
        world.RunFrame();
        EXPECT_EQ(world.input().mousePosition(), (Vector2{0, 180})) << "top-left of the picture";
        Push(MouseMotion(c.box.x + c.box.width / 2, c.box.y + c.box.height / 2));
        world.RunFrame();
        EXPECT_EQ(world.input().mousePosition(), (Vector2{160, 90})) << "centre of the picture";
        // The window's bottom-left corner. At 800 x 360 plain mapping gives x = (0 - 80) / 2 =
        // -40; the checks also accept a position held at 0.
        Push(MouseMotion(0, c.windowH));
        world.RunFrame();
        Vector2 corner = world.input().mousePosition();
        EXPECT_LE(corner.x, 0.0f) << "the bars lie outside the screen";
        EXPECT_LE(corner.y, 0.0f);
        // The back end dies at the end of this pass, so the World has to let go of it first.
        world.SetBackend(nullptr);
    }
    world.Reset();
    // The picture size was set on the shared World, so the defaults are put back for later tests.
    world.screen() = Screen{};
}

}  // namespace

// A fixed-step back end (a scripted run): each frame lasts its fixed time whatever the real time
// taken, the frame input hook queues the frame's input with the frame's number and start, and the
// platform's own keys and pointer do not reach the game.
TEST(SdlFixedStepTest, FramesLastTheFixedTimeAndInputComesFromTheHookAlone) {
    World& world = World::Instance();
    world.Reset();
    SdlBackend::Options options = sdltest::TestOptions();
    options.fixedFrameSeconds = 0.02;
    options.platformInput = false;
    SdlBackend backend(options);
    ASSERT_TRUE(backend.ok());
    std::vector<std::pair<std::int64_t, double>> calls;
    // Records each call to compare at the end. Frame numbers start at 1, and a key queued during
    // frame 2 must read as pressed within that same frame.
    backend.SetFrameInput([&](World& w, std::int64_t frame, double start) {
        calls.emplace_back(frame, start);
        if (frame == 2) {
            InputEvent ev;
            ev.type = InputEvent::Type::KeyDown;
            ev.key = Key::A;
            w.input().QueueEvent(ev);
        }
    });
    world.SetBackend(&backend);
    world.Reset();
    // These would give Key::B and the position (50, 155) if platform input were on.
    Push(KeyEvent(true, SDLK_b, SDL_SCANCODE_B));
    Push(MouseMotion(100, 50));
    world.RunFrame();
    EXPECT_FALSE(world.input().GetKeyDown(Key::B));
    EXPECT_NE(world.input().mousePosition(), (Vector2{50, 155}));
    SDL_Delay(30);  // longer than a frame: the frame still lasts its fixed time
    world.RunFrame();
    EXPECT_TRUE(world.input().GetKeyDown(Key::A));
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.02f);
    world.RunFrame();
    // Three frames of 0.02 s; the 30 ms delay must not show in either clock.
    EXPECT_DOUBLE_EQ(backend.RealTime(), 0.06);
    EXPECT_DOUBLE_EQ(world.time().realtimeSinceStartup, 0.06);
    // Frame n starts at (n - 1) * 0.02, so the hook is told the time before its frame has passed.
    const std::vector<std::pair<std::int64_t, double>> expected = {{1, 0.0}, {2, 0.02}, {3, 0.04}};
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, expected[i].first);
        EXPECT_NEAR(calls[i].second, expected[i].second, 1e-12);
    }
    world.SetBackend(nullptr);
    world.Reset();
}
