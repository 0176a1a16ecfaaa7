// Scripted input: a small text format of timed events, and the player that delivers them to a
// world frame by frame (the headless back end plays scripts; the player app plays them through the
// desktop back end too).
//
// One event per line; blank lines and lines starting with '#' are ignored. A line starts with when
// the event happens, either seconds since the run started ("0.25") or a frame number ("f15"), then
// the event:
//     move X Y                 pointer to (X, Y), pixels from the bottom-left of the screen
//     press B / release B      mouse button B (0 left, 1 right, 2 middle)
//     click B                  press now, release one frame later
//     down KEY / up KEY        a key by its input-map name ("space", "a", "left shift", "escape", ...)
//     tap KEY                  down now, up one frame later
//     text "STRING"            typed text (\" and \\ escape inside the quotes)
//     wheel DX DY              scroll
//     touch down|move|up|cancel ID X Y
//     axis JOY AXIS VALUE      controller JOY (1-based) axis AXIS (0-based) to VALUE in -1..1
//     focus on|off  pause on|off  quit
// Times and numbers are finite ("nan" and "inf" are bad numbers).
// An event at time t is delivered to the first frame that starts at or after t. Events keep their
// order within a frame. Parsing reports every bad line with its number and does not stop early.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace engine {

class World;

struct ScriptedEvent {
    enum class Kind { Input, Focus, Pause, Quit };
    bool byFrame = false;
    double seconds = 0;
    std::int64_t frame = 0;
    Kind kind = Kind::Input;
    InputEvent input;
    bool flag = false;  // Focus/Pause value
    int line = 0;
    bool oneFrameLater = false;  // due one frame after the event before it (click, tap)
};

struct InputScript {
    std::vector<ScriptedEvent> events;  // in file order

    // Parses the text; errors (one per bad line, "line N: ...") go to `errors` and those lines are
    // skipped.
    static InputScript Parse(std::string_view text, std::vector<std::string>* errors = nullptr);
};

// Delivers a script's events to a world, in order, as the frames that are due to get them begin.
// Focus and pause events reach the world as application events; a quit event sets quitRequested().
class ScriptPlayer {
  public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // Queues the events due by frame `frame` (1-based), which starts `frameStart` seconds into the
    // run. Call once per frame, as it begins, with frame numbers that rise by one.
    void Deliver(World& world, std::int64_t frame, double frameStart);
    // True once every event has been delivered.
    bool finished() const { return next_ >= script_.events.size(); }
    bool quitRequested() const { return quitRequested_; }

  private:
    InputScript script_;
    std::size_t next_ = 0;
    std::int64_t lastDeliveredFrame_ = -1;
    bool quitRequested_ = false;
};

}  // namespace engine
