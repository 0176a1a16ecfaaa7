// Input: keys, mouse, wheel, touches, text entry, controllers, and named buttons and axes.
//
// Back ends queue events as they arrive (QueueEvent); at the start of each frame the world applies
// them (BeginFrame), so every query answers for the whole frame. "Down" and "Up" are true only in the
// frame of the change; a key pressed and released within one frame reads as down and up in that
// frame and not held. Positions are screen pixels of the reference resolution, measured from the
// BOTTOM-left corner (GUI drawing measures from the top; Screen converts).
//
// Named buttons and axes come from the game's input map. A name the map does not define is never an
// error here: IsAxisDefined tells, and the queries read it as not pressed / 0, so callers decide what
// to report. Touches: a finger that goes down and up in one frame is reported Began in that frame and
// Ended in the next, so no tap is lost. While simulateMouseWithTouches is set, the first finger also
// drives the mouse position and mouse button 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key : std::uint16_t {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    KeypadEquals,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Quote,
    BackQuote,
    Comma,
    Period,
    Slash,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftCommand,
    RightCommand,
    CapsLock,
    Pause,
    Print,
    Mouse0,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
    JoystickButton0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickButton4,
    JoystickButton5,
    JoystickButton6,
    JoystickButton7,
    JoystickButton8,
    JoystickButton9,
    JoystickButton10,
    JoystickButton11,
    JoystickButton12,
    JoystickButton13,
    JoystickButton14,
    JoystickButton15,
    JoystickButton16,
    JoystickButton17,
    JoystickButton18,
    JoystickButton19,
    Count
};

// The input map's name of a key: "a", "1", "[1]" (keypad), "space", "left shift", "mouse 0",
// "joystick button 0", ... KeyFromName accepts those names in any letter case; unknown → nullopt.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);
inline Key MouseKey(int button) {
    return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class AxisType { KeyOrMouseButton = 0, MouseMovement = 1, JoystickAxis = 2 };

// One entry of the input map. A "button" is an entry whose positive (or alternative) key is set.
// Several entries may share a name; a query combines them (any pressed; the largest axis value).
struct InputAxisDef {
    std::string name;
    std::string negativeButton, positiveButton, altNegativeButton, altPositiveButton;
    float gravity = 3;      // units per second back to 0 once released
    float dead = 0.001f;    // joystick values below this read as 0
    float sensitivity = 3;  // units per second towards the target (mouse/joystick: a multiplier)
    bool snap = false;      // jump to 0 when the opposite direction is pressed
    bool invert = false;
    AxisType type = AxisType::KeyOrMouseButton;
    int axis = 0;    // mouse: 0 x, 1 y, 2 wheel; joystick: axis index
    int joyNum = 0;  // 0 = any controller, else 1-based controller number
};

struct InputMap {
    std::vector<InputAxisDef> axes;
};

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Text,
        JoystickAxis,
        JoystickConnected,
        JoystickDisconnected
    };
    Type type = Type::KeyDown;
    Key key = Key::None;  // KeyDown/KeyUp (mouse buttons as Mouse0..: see MouseDown)
    int index = 0;        // mouse button, finger id, joystick number (1-based) or axis index
    int axis = 0;         // JoystickAxis: axis index
    Vector2 position;     // MouseMove/Touch*: pixels from bottom-left; Wheel: scroll delta
    float value = 0;      // JoystickAxis value -1..1
    std::string text;     // Text: UTF-8 typed this frame; Joystick*: controller name
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

class Input {
  public:
    // Back-end side.
    void QueueEvent(InputEvent event) { queued_.push_back(std::move(event)); }
    // Applies queued events and advances axis smoothing by the real frame time.
    void BeginFrame(float unscaledDeltaTime);
    void SetInputMap(InputMap map) { map_ = std::move(map); }
    const InputMap& inputMap() const { return map_; }

    // Keys.
    bool GetKey(Key k) const { return held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return up_[Index(k)]; }
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKey() const { return anyHeld_; }
    bool anyKeyDown() const { return anyDown_; }
    // Text typed this frame (UTF-8); "\b" for backspace and "\n" for return, as typed.
    const std::string& inputString() const { return inputString_; }

    // Mouse.
    bool GetMouseButton(int b) const { return b >= 0 && b < 7 && GetKey(MouseKey(b)); }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 7 && GetKeyDown(MouseKey(b)); }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 7 && GetKeyUp(MouseKey(b)); }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    Vector2 mouseScrollDelta() const { return scrollDelta_; }
    bool mousePresent = true;
    bool simulateMouseWithTouches = true;

    // Touches of this frame, in finger order of arrival.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported = false;
    bool multiTouchEnabled = true;

    // Named buttons and axes.
    bool IsAxisDefined(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    // Zeroes smoothed axes and clears this frame's presses.
    void ResetInputAxes();

    // Controllers.
    std::vector<std::string> GetJoystickNames() const { return joystickNames_; }
    float GetJoystickAxis(int joyNum, int axis) const;

    // Cursor state the back end applies to the system cursor.
    CursorLockMode cursorLockState = CursorLockMode::None;
    bool cursorVisible = true;

  private:
    static std::size_t Index(Key k) {
        auto i = static_cast<std::size_t>(k);
        return i < kKeys ? i : 0;
    }
    enum class Edge { Held, Down, Up };
    bool EntryPressed(const InputAxisDef& a, Edge edge) const;
    float EntryRaw(const InputAxisDef& a) const;
    bool KeyNamed(std::string_view name, Edge edge) const;
    void ApplyTouch(const InputEvent& e);

    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    InputMap map_;
    std::vector<InputEvent> queued_;
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    bool anyHeld_ = false, anyDown_ = false;
    std::string inputString_;
    Vector2 mousePosition_, mouseDelta_, scrollDelta_;
    struct Finger {
        Touch touch;
        Vector2 lastReported;
        bool endPending = false, cancelPending = false, begunThisFrame = false;
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<std::string> joystickNames_;
    std::vector<std::array<float, 16>> joyAxes_;
    std::vector<float> smoothed_;  // parallel to map_.axes
};

}  // namespace engine
