/*
 * Drains the queued events once per frame into held, down and up flags, mouse values, a touch list
 * and controller axes, which the queries then read without changing. BeginFrame works in a fixed
 * order: clear what lasts one frame, apply events as they arrived, build the touch list, let the
 * first touch drive the mouse, then smooth the axes, which need the final keys and mouse delta.
 * Named queries go from an input map entry to a key name, and through one shared name table to a
 * Key. GetAxis returns the values BeginFrame smoothed, while GetAxisRaw works them out from the
 * current state.
 */
#include "engine/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

// Name table indexed by Key value, used in both directions. A Key added to the enum without a line
// here would have an empty name, and a binding could not reach it.
struct KeyNames {
    std::array<std::string, static_cast<std::size_t>(Key::Count)> names;
    KeyNames() {
        auto set = [&](Key k, std::string n) { names[static_cast<std::size_t>(k)] = std::move(n); };
        set(Key::None, "none");
        set(Key::Backspace, "backspace");
        set(Key::Tab, "tab");
        set(Key::Return, "return");
        set(Key::Escape, "escape");
        set(Key::Space, "space");
        set(Key::Delete, "delete");
        set(Key::Insert, "insert");
        set(Key::Home, "home");
        set(Key::End, "end");
        set(Key::PageUp, "page up");
        set(Key::PageDown, "page down");
        set(Key::UpArrow, "up");
        set(Key::DownArrow, "down");
        set(Key::LeftArrow, "left");
        set(Key::RightArrow, "right");
        // The loops count up from the first key of a run, so Alpha0..9, Keypad0..9, A..Z, F1..F15,
        // the mouse buttons and the joystick buttons must each stay contiguous and in order in the
        // enum. The brackets keep keypad "[1]" apart from "1" in the top row.
        for (int i = 0; i < 10; ++i) {
            set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), std::to_string(i));
            set(static_cast<Key>(static_cast<int>(Key::Keypad0) + i), "[" + std::to_string(i) + "]");
        }
        for (int i = 0; i < 26; ++i)
            set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, char('a' + i)));
        set(Key::KeypadPeriod, "[.]");
        set(Key::KeypadDivide, "[/]");
        set(Key::KeypadMultiply, "[*]");
        set(Key::KeypadMinus, "[-]");
        set(Key::KeypadPlus, "[+]");
        set(Key::KeypadEnter, "enter");
        set(Key::KeypadEquals, "equals");
        set(Key::Minus, "-");
        set(Key::Equals, "=");
        set(Key::LeftBracket, "[");
        set(Key::RightBracket, "]");
        set(Key::Backslash, "\\");
        set(Key::Semicolon, ";");
        set(Key::Quote, "'");
        set(Key::BackQuote, "`");
        set(Key::Comma, ",");
        set(Key::Period, ".");
        set(Key::Slash, "/");
        for (int i = 0; i < 15; ++i)
            set(static_cast<Key>(static_cast<int>(Key::F1) + i), "f" + std::to_string(i + 1));
        set(Key::LeftShift, "left shift");
        set(Key::RightShift, "right shift");
        set(Key::LeftControl, "left ctrl");
        set(Key::RightControl, "right ctrl");
        set(Key::LeftAlt, "left alt");
        set(Key::RightAlt, "right alt");
        set(Key::LeftCommand, "left cmd");
        set(Key::RightCommand, "right cmd");
        set(Key::CapsLock, "caps lock");
        set(Key::Pause, "pause");
        set(Key::Print, "print screen");
        for (int i = 0; i < 7; ++i) set(MouseKey(i), "mouse " + std::to_string(i));
        for (int i = 0; i < 20; ++i)
            set(static_cast<Key>(static_cast<int>(Key::JoystickButton0) + i),
                "joystick button " + std::to_string(i));
    }
};

// Built on first use and kept for the rest of the program, which lets KeyName hand out views into
// it.
const KeyNames& Names() {
    static const KeyNames names;
    return names;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lands exactly on the target once it is within one step, so a smoothed axis neither overshoots
// nor jitters around it: from 0.9 towards 1 with step 0.3 gives 1, not 1.2.
float MoveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    // A value past the table gives an empty view instead of reading out of bounds.
    return i < Names().names.size() ? std::string_view(Names().names[i]) : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    std::string lower = Lower(name);
    const auto& names = Names().names;
    // Starts at 1 so that the text "none" does not resolve to Key::None, whose slot also stands in
    // for out-of-range keys (see Index).
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::BeginFrame(float dt) {
    down_.fill(false);
    up_.fill(false);
    inputString_.clear();
    scrollDelta_ = {};
    // Kept until the events and the touch simulation have both moved the mouse, so that
    // mouseDelta_ covers the whole frame's movement.
    Vector2 mouseBefore = mousePosition_;

    // Fingers that ended last frame leave now; the rest start the frame stationary.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) {
                                      return f.touch.phase == TouchPhase::Ended ||
                                             f.touch.phase == TouchPhase::Canceled;
                                  }),
                   fingers_.end());
    for (Finger& f : fingers_) {
        f.begunThisFrame = false;
        // Movement this frame is measured from here, the position where the last frame left the
        // finger.
        f.lastReported = f.touch.position;
    }

    std::vector<InputEvent> events;
    events.swap(queued_);
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::MouseDown: {
                Key k = e.type == InputEvent::Type::MouseDown ? MouseKey(e.index) : e.key;
                // Only a change from released to held counts as a press, so repeated KeyDown
                // events for a held key do not fire "down" again. A press and release in one frame
                // leaves down and up set and held clear.
                if (!held_[Index(k)]) down_[Index(k)] = true;
                held_[Index(k)] = true;
                break;
            }
            case InputEvent::Type::KeyUp:
            case InputEvent::Type::MouseUp: {
                Key k = e.type == InputEvent::Type::MouseUp ? MouseKey(e.index) : e.key;
                // A release without a recorded press gives no "up", for example after
                // ResetInputAxes has cleared the held flags.
                if (held_[Index(k)]) up_[Index(k)] = true;
                held_[Index(k)] = false;
                break;
            }
            case InputEvent::Type::MouseMove:
                mousePosition_ = e.position;
                break;
            case InputEvent::Type::Wheel:
                // Wheel events add up over the frame, whereas for mouse moves the last position
                // wins.
                scrollDelta_ += e.position;
                break;
            case InputEvent::Type::Text:
                inputString_ += e.text;
                break;
            case InputEvent::Type::TouchDown:
            case InputEvent::Type::TouchMove:
            case InputEvent::Type::TouchUp:
            case InputEvent::Type::TouchCancel:
                ApplyTouch(e);
                break;
            case InputEvent::Type::JoystickAxis: {
                // Controllers are numbered 1..16 and axes 0..15; an event outside that is dropped,
                // which also bounds how far joyAxes_ can grow. New slots start with all axes at 0.
                if (e.index < 1 || e.index > 16 || e.axis < 0 || e.axis >= 16) break;
                if (joyAxes_.size() < static_cast<std::size_t>(e.index)) joyAxes_.resize(e.index);
                joyAxes_[e.index - 1][e.axis] = std::clamp(e.value, -1.0f, 1.0f);
                break;
            }
            case InputEvent::Type::JoystickConnected:
                if (e.index >= 1 && e.index <= 16) {
                    // The list grows to the controller's number: if number 3 connects first,
                    // entries 1 and 2 exist with empty names.
                    if (joystickNames_.size() < static_cast<std::size_t>(e.index))
                        joystickNames_.resize(e.index);
                    joystickNames_[e.index - 1] = e.text;
                }
                break;
            case InputEvent::Type::JoystickDisconnected:
                // The name is cleared but the slot stays, so the other controllers keep their
                // numbers.
                if (e.index >= 1 && static_cast<std::size_t>(e.index) <= joystickNames_.size())
                    joystickNames_[e.index - 1].clear();
                break;
        }
    }

    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t = f.touch;
        // Began is tested first so that a finger that also lifted this frame still shows its
        // start. Its endPending flag survives, and the next frame, with begunThisFrame cleared,
        // reports Ended.
        if (f.begunThisFrame) {
            t.phase = TouchPhase::Began;
        } else if (f.cancelPending) {
            t.phase = TouchPhase::Canceled;
        } else if (f.endPending) {
            t.phase = TouchPhase::Ended;
        } else {
            // Compares only the start and end of the frame, so a finger that moves and returns to
            // the same spot reads as Stationary.
            t.phase = (t.position == f.lastReported) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        t.deltaPosition = f.begunThisFrame ? Vector2{} : t.position - f.lastReported;
        t.deltaTime = dt;
        // Stored back on the finger because the removal at the start of the next frame looks for
        // Ended or Canceled there.
        f.touch.phase = t.phase;
        touches_.push_back(t);
    }
    // Runs after the mouse events, so the first touch's position overrides any mouse move of the
    // same frame. Button 0 follows the same change-only rule as real presses and releases.
    if (simulateMouseWithTouches && !touches_.empty()) {
        const Touch& first = touches_.front();
        mousePosition_ = first.position;
        Key m0 = Key::Mouse0;
        if (first.phase == TouchPhase::Began) {
            if (!held_[Index(m0)]) down_[Index(m0)] = true;
            held_[Index(m0)] = true;
        } else if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) {
            if (held_[Index(m0)]) up_[Index(m0)] = true;
            held_[Index(m0)] = false;
        }
    }
    mouseDelta_ = mousePosition_ - mouseBefore;

    anyHeld_ = anyDown_ = false;
    // Skips slot 0, where Index sends out-of-range keys, so an unknown key does not count as "any
    // key". Mouse and joystick buttons do count.
    for (std::size_t i = 1; i < kKeys; ++i) {
        anyHeld_ = anyHeld_ || held_[i];
        anyDown_ = anyDown_ || down_[i];
    }

    // Smoothed key axes move towards their raw value at `sensitivity`, and back at `gravity`.
    smoothed_.resize(map_.axes.size(), 0.0f);
    // Runs last because EntryRaw reads held_, mouseDelta_ and scrollDelta_. Mouse and joystick
    // entries are copied unsmoothed.
    for (std::size_t i = 0; i < map_.axes.size(); ++i) {
        const InputAxisDef& a = map_.axes[i];
        float raw = EntryRaw(a);
        if (a.type != AxisType::KeyOrMouseButton) {
            smoothed_[i] = raw;
            continue;
        }
        float& v = smoothed_[i];
        if (raw != 0) {
            // Opposite signs mean the direction was reversed. With v = 0.6, raw = -1, sensitivity
            // 3 and dt 0.1, snap restarts from 0 and gives -0.3; without it v only falls to 0.3.
            if (a.snap && v * raw < 0) v = 0;
            v = MoveTowards(v, raw, a.sensitivity * dt);
        } else {
            v = MoveTowards(v, 0, a.gravity * dt);
        }
    }
}

void Input::ApplyTouch(const InputEvent& e) {
    // Fingers already waiting to report their end are passed over, so a new touch that reuses the
    // id within the same frame becomes a separate finger and does not revive the old one.
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.touch.fingerId == e.index && !f.endPending && !f.cancelPending;
    });
    switch (e.type) {
        case InputEvent::Type::TouchDown:
            // A second TouchDown for a finger that is still down is ignored, as are moves and
            // releases for an unknown id.
            if (it == fingers_.end()) {
                Finger f;
                f.touch.fingerId = e.index;
                f.touch.position = f.lastReported = e.position;
                f.begunThisFrame = true;
                fingers_.push_back(f);
            }
            break;
        case InputEvent::Type::TouchMove:
            if (it != fingers_.end()) it->touch.position = e.position;
            break;
        case InputEvent::Type::TouchUp:
        case InputEvent::Type::TouchCancel:
            if (it != fingers_.end()) {
                // The finger is only marked here; BeginFrame turns the mark into a phase and
                // removes the finger one frame after reporting it.
                it->touch.position = e.position;
                (e.type == InputEvent::Type::TouchUp ? it->endPending : it->cancelPending) = true;
            }
            break;
        default:
            break;
    }
}

Touch Input::GetTouch(int index) const {
    // A bad index gives a default Touch, whose phase is Began, so check touchCount() before
    // relying on the result.
    if (index < 0 || index >= touchCount()) return {};
    return touches_[index];
}

bool Input::KeyNamed(std::string_view name, Edge edge) const {
    // Unset bindings in an input map entry are empty strings and read as not pressed, as do names
    // the table does not know.
    if (name.empty()) return false;
    auto k = KeyFromName(name);
    if (!k) return false;
    switch (edge) {
        case Edge::Held:
            return GetKey(*k);
        case Edge::Down:
            return GetKeyDown(*k);
        case Edge::Up:
            return GetKeyUp(*k);
    }
    return false;
}

bool Input::GetKey(std::string_view name) const {
    return KeyNamed(name, Edge::Held);
}
bool Input::GetKeyDown(std::string_view name) const {
    return KeyNamed(name, Edge::Down);
}
bool Input::GetKeyUp(std::string_view name) const {
    return KeyNamed(name, Edge::Up);
}

bool Input::IsAxisDefined(std::string_view name) const {
    return std::any_of(map_.axes.begin(), map_.axes.end(),
                       [&](const InputAxisDef& a) { return a.name == name; });
}

bool Input::EntryPressed(const InputAxisDef& a, Edge edge) const {
    // Joystick axes have no down or up edge, so GetButtonDown and GetButtonUp stay false for such
    // entries.
    if (a.type == AxisType::JoystickAxis) {
        // A controller axis counts as a held button while pushed past the dead zone.
        return edge == Edge::Held && std::fabs(EntryRaw(a)) > 0;
    }
    if (a.type != AxisType::KeyOrMouseButton) return false;
    // The negative keys count too: an axis entry bound to "left" and "right" is a pressed button
    // while either is held.
    return KeyNamed(a.positiveButton, edge) || KeyNamed(a.negativeButton, edge) ||
           KeyNamed(a.altPositiveButton, edge) || KeyNamed(a.altNegativeButton, edge);
}

float Input::EntryRaw(const InputAxisDef& a) const {
    float v = 0;
    switch (a.type) {
        case AxisType::KeyOrMouseButton: {
            bool pos = KeyNamed(a.positiveButton, Edge::Held) || KeyNamed(a.altPositiveButton, Edge::Held);
            bool neg = KeyNamed(a.negativeButton, Edge::Held) || KeyNamed(a.altNegativeButton, Edge::Held);
            // Opposite keys held together cancel to 0. Sensitivity is not applied here, since for
            // keys it is the smoothing speed in BeginFrame.
            v = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
            break;
        }
        case AxisType::MouseMovement:
            v = (a.axis == 0 ? mouseDelta_.x : a.axis == 1 ? mouseDelta_.y : scrollDelta_.y) * a.sensitivity;
            break;
        case AxisType::JoystickAxis: {
            if (a.joyNum == 0) {
                // Any controller: the value furthest from 0 wins with its sign kept, so 0.3 and
                // -0.8 give -0.8.
                for (int j = 1; j <= static_cast<int>(joyAxes_.size()); ++j) {
                    float jv = GetJoystickAxis(j, a.axis);
                    if (std::fabs(jv) > std::fabs(v)) v = jv;
                }
            } else {
                v = GetJoystickAxis(a.joyNum, a.axis);
            }
            // The dead zone is tested before scaling, and values beyond it are not rescaled: with
            // dead 0.2 and sensitivity 1, 0.19 gives 0 and 0.25 stays 0.25.
            if (std::fabs(v) < a.dead) v = 0;
            v *= a.sensitivity;
            break;
        }
    }
    return a.invert ? -v : v;
}

bool Input::GetButton(std::string_view name) const {
    for (const auto& a : map_.axes)
        if (a.name == name && EntryPressed(a, Edge::Held)) return true;
    return false;
}
bool Input::GetButtonDown(std::string_view name) const {
    // Entries are judged separately, so a fresh press on one entry counts even while another of
    // the same name is already held.
    for (const auto& a : map_.axes)
        if (a.name == name && EntryPressed(a, Edge::Down)) return true;
    return false;
}
bool Input::GetButtonUp(std::string_view name) const {
    for (const auto& a : map_.axes)
        if (a.name == name && EntryPressed(a, Edge::Up)) return true;
    return false;
}

float Input::GetAxis(std::string_view name) const {
    float best = 0;
    for (std::size_t i = 0; i < map_.axes.size(); ++i) {
        if (map_.axes[i].name != name) continue;
        // smoothed_ is resized only in BeginFrame, so entries of a larger map set since then read
        // as 0 until the next frame.
        float v = i < smoothed_.size() ? smoothed_[i] : 0.0f;
        // The strict comparison lets the earlier entry win a tie, so 1 followed by -1 gives 1.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float Input::GetAxisRaw(std::string_view name) const {
    float best = 0;
    for (const auto& a : map_.axes) {
        if (a.name != name) continue;
        float v = EntryRaw(a);
        if (a.type == AxisType::KeyOrMouseButton) v = v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// Clears the held flags as well, so a key that is physically down reads as released until another
// KeyDown event arrives. Queued events, touches, the mouse position and the stored joystick values
// are kept, so joystick entries get their value back in the next BeginFrame.
void Input::ResetInputAxes() {
    std::fill(smoothed_.begin(), smoothed_.end(), 0.0f);
    down_.fill(false);
    up_.fill(false);
    held_.fill(false);
    anyHeld_ = anyDown_ = false;
    mouseDelta_ = scrollDelta_ = {};
}

float Input::GetJoystickAxis(int joyNum, int axis) const {
    // joyNum is 1-based while the storage is 0-based. A controller that has sent no axis event may
    // have no slot yet and reads 0.
    if (joyNum < 1 || static_cast<std::size_t>(joyNum) > joyAxes_.size() || axis < 0 || axis >= 16) return 0;
    return joyAxes_[joyNum - 1][axis];
}

}  // namespace engine
