/*
 * Turns script text into a flat list of timed events and hands them to a world as its frames
 * begin. Parse takes one line at a time: Words splits it, small checkers test the arguments and
 * report what is wrong, and the line adds its events only when all of its checks passed, so a bad
 * line leaves nothing behind. Deliver walks the list with a single cursor and stops at the first
 * event that is not due, so file order wins over the times: a late event holds back the earlier
 * ones written after it.
 */
#include "engine/backends/headless/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/world.h"

namespace engine {
namespace {

// Splits a line into words; a double-quoted word keeps its spaces and unescapes \" and \\.
std::optional<std::vector<std::string>> Words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Trailing blanks end the line here instead of adding an empty word.
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it stands, whatever it is, so \n
                // gives the letter n. A backslash that ends the line is kept as text, and the
                // quote then counts as unclosed.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // A pair of quotes with nothing between them still gives a word, so text "" passes the
        // argument count.
        out.push_back(std::move(word));
    }
    return out;
}

// Succeeds only when the whole word is the number: "12px" stops the parse before the end and is
// refused, as are an empty word and a value that does not fit the type of out.
template <class T>
bool Number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::vector<std::string>* errors) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    // The test is <= so that an empty text or one ending in a newline gives one last blank line,
    // which is skipped below. After the last line pos is size + 1, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& why) {
            if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + why);
        };
        auto words = Words(line);
        if (!words) {
            fail("unclosed quote");
            continue;
        }
        auto& w = *words;
        // The empty test has to come first, since the second test reads the first word.
        if (w.empty() || w[0][0] == '#') continue;
        if (w.size() < 2) {
            fail("expected a time and an event");
            continue;
        }
        ScriptedEvent ev;
        ev.line = lineNo;
        // "f15" is read as 15 after the letter is cut off. Frame 0 is accepted and falls due with
        // the first frame.
        if (w[0][0] == 'f') {
            ev.byFrame = true;
            if (!Number(w[0].substr(1), ev.frame) || ev.frame < 0) {
                fail("bad frame number '" + w[0] + "'");
                continue;
            }
        } else if (!Number(w[0], ev.seconds) || !std::isfinite(ev.seconds) || ev.seconds < 0) {
            fail("bad time '" + w[0] + "'");
            continue;
        }
        const std::string& verb = w[1];
        // Arguments start at w[2], after the time and the verb. Each branch calls need before it
        // reads them, and && stops at the first failure, so a short line does not index past the
        // end and reports one error.
        auto argc = w.size() - 2;
        auto need = [&](std::size_t n) {
            if (argc != n) fail("'" + verb + "' takes " + std::to_string(n) + " argument(s)");
            return argc == n;
        };
        // Positions, scroll and axis values are finite: "nan" and "inf" read as numbers but are refused.
        auto number = [&](std::size_t i, float& out) {
            if (!Number(w[i], out) || !std::isfinite(out)) {
                fail("bad number '" + w[i] + "'");
                return false;
            }
            return true;
        };
        auto integer = [&](std::size_t i, int& out) {
            if (!Number(w[i], out)) {
                fail("bad whole number '" + w[i] + "'");
                return false;
            }
            return true;
        };
        InputEvent& in = ev.input;
        bool ok = true;
        bool twoPart = false;  // click / tap: a press now and a release next frame
        if (verb == "move") {
            in.type = InputEvent::Type::MouseMove;
            ok = need(2) && number(2, in.position.x) && number(3, in.position.y);
        } else if (verb == "press" || verb == "release" || verb == "click") {
            in.type = verb == "release" ? InputEvent::Type::MouseUp : InputEvent::Type::MouseDown;
            ok = need(1) && integer(2, in.index);
            if (ok && (in.index < 0 || in.index > 6)) {
                fail("mouse button must be 0 to 6");
                ok = false;
            }
            twoPart = verb == "click";
        } else if (verb == "down" || verb == "up" || verb == "tap") {
            in.type = verb == "up" ? InputEvent::Type::KeyUp : InputEvent::Type::KeyDown;
            // Key names may contain spaces ("left shift"): take the rest of the line.
            std::string name;
            // The words are joined with single spaces, so extra blanks between "left" and "shift"
            // do not matter.
            for (std::size_t i = 2; i < w.size(); ++i) name += (i > 2 ? " " : "") + w[i];
            auto key = KeyFromName(name);
            if (!key) {
                fail("unknown key '" + name + "'");
                ok = false;
            } else {
                in.key = *key;
            }
            twoPart = verb == "tap";
        } else if (verb == "text") {
            in.type = InputEvent::Type::Text;
            ok = need(1);
            if (ok) in.text = w[2];
        } else if (verb == "wheel") {
            in.type = InputEvent::Type::Wheel;
            ok = need(2) && number(2, in.position.x) && number(3, in.position.y);
        } else if (verb == "touch") {
            ok = need(4);
            if (ok) {
                const std::string& phase = w[2];
                if (phase == "down")
                    in.type = InputEvent::Type::TouchDown;
                else if (phase == "move")
                    in.type = InputEvent::Type::TouchMove;
                else if (phase == "up")
                    in.type = InputEvent::Type::TouchUp;
                else if (phase == "cancel")
                    in.type = InputEvent::Type::TouchCancel;
                else {
                    fail("touch phase must be down, move, up or cancel");
                    ok = false;
                }
                ok = ok && integer(3, in.index) && number(4, in.position.x) && number(5, in.position.y);
            }
        } else if (verb == "axis") {
            in.type = InputEvent::Type::JoystickAxis;
            ok = need(3) && integer(2, in.index) && integer(3, in.axis) && number(4, in.value);
            if (ok && in.index < 1) {
                fail("controller number must be 1 or more");
                ok = false;
            } else if (ok && in.axis < 0) {
                fail("axis number must be 0 or more");
                ok = false;
            } else if (ok && (in.value < -1 || in.value > 1)) {
                fail("axis value must be -1 to 1");
                ok = false;
            }
        } else if (verb == "focus" || verb == "pause") {
            ev.kind = verb == "focus" ? ScriptedEvent::Kind::Focus : ScriptedEvent::Kind::Pause;
            ok = need(1);
            if (ok && w[2] != "on" && w[2] != "off") {
                fail("'" + verb + "' takes on or off");
                ok = false;
            }
            // A refused line may have no w[2] at all, so ok is tested first.
            ev.flag = ok && w[2] == "on";
        } else if (verb == "quit") {
            ev.kind = ScriptedEvent::Kind::Quit;
            ok = need(0);
        } else {
            fail("unknown event '" + verb + "'");
            ok = false;
        }
        if (!ok) continue;
        // The event is copied into the list, so ev and the reference in to its input stay usable
        // for building the release below.
        script.events.push_back(ev);
        if (twoPart) {
            // The release goes one frame after the press, so the two never share a frame.
            ScriptedEvent release = ev;
            release.input.type =
                in.type == InputEvent::Type::MouseDown ? InputEvent::Type::MouseUp : InputEvent::Type::KeyUp;
            release.kind = ScriptedEvent::Kind::Input;
            release.oneFrameLater = true;
            script.events.push_back(release);
        }
    }
    return script;
}

void ScriptPlayer::Deliver(World& world, std::int64_t frame, double frameStart) {
    while (next_ < script_.events.size()) {
        const ScriptedEvent& ev = script_.events[next_];
        bool due;
        // The event before a release in the list is its press, so lastDeliveredFrame_ is the frame
        // of that press. For "f15 click 0" the press goes out in frame 15, 15 < 15 fails and the
        // loop stops; frame 16 sends the release. Seconds are compared with a tiny allowance, so
        // that rounding in the frame's start time does not push an event to the next frame.
        if (ev.oneFrameLater)
            due = lastDeliveredFrame_ < frame;
        else if (ev.byFrame)
            due = ev.frame <= frame;
        else
            due = ev.seconds <= frameStart + 1e-9;
        // Nothing behind this event is looked at, which keeps the order: events written after a
        // click wait for its release, even when their own time has come.
        if (!due) break;
        switch (ev.kind) {
            case ScriptedEvent::Kind::Input:
                world.input().QueueEvent(ev.input);
                break;
            case ScriptedEvent::Kind::Focus:
                world.SendApplicationFocus(ev.flag);
                break;
            case ScriptedEvent::Kind::Pause:
                world.SendApplicationPause(ev.flag);
                break;
            case ScriptedEvent::Kind::Quit:
                // Only a flag is raised; the loop goes on and delivers the other events due in
                // this frame.
                quitRequested_ = true;
                break;
        }
        lastDeliveredFrame_ = frame;
        ++next_;
    }
}

}  // namespace engine
