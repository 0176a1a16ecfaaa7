// The headless input-script reader. Beyond not crashing: every error names its line, lines that
// parse give events whose numbers the input state can hold (finite times and positions, controllers
// from 1, axis values in -1..1), and events come in file order.
#include <algorithm>
#include <cmath>

#include "engine/backends/headless/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> errors;
    engine::InputScript script = engine::InputScript::Parse(text, &errors);

    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(errors.size() <= static_cast<std::size_t>(lines), "more errors than lines");
    int lastErrorLine = 0;
    for (const std::string& e : errors) {
        FUZZ_CHECK(e.starts_with("line "), e);
        int n = std::atoi(e.c_str() + 5);
        FUZZ_CHECK(n > lastErrorLine && n <= lines, "error lines out of order: " + e);
        lastErrorLine = n;
    }

    int lastLine = 0;
    for (const engine::ScriptedEvent& ev : script.events) {
        FUZZ_CHECK(ev.line >= lastLine && ev.line >= 1 && ev.line <= lines, "event line out of order");
        lastLine = ev.line;
        if (ev.byFrame)
            FUZZ_CHECK(ev.frame >= 0, "negative frame");
        else
            FUZZ_CHECK(std::isfinite(ev.seconds) && ev.seconds >= 0,
                       "bad time " + std::to_string(ev.seconds));
        const engine::InputEvent& in = ev.input;
        FUZZ_CHECK(std::isfinite(in.position.x) && std::isfinite(in.position.y), "non-finite position");
        if (ev.kind == engine::ScriptedEvent::Kind::Input &&
            in.type == engine::InputEvent::Type::JoystickAxis) {
            FUZZ_CHECK(in.index >= 1, "controller below 1");
            FUZZ_CHECK(in.axis >= 0, "negative axis");
            FUZZ_CHECK(in.value >= -1 && in.value <= 1, "axis value " + std::to_string(in.value));
        }
    }

    // Without an error list the same events come out.
    FUZZ_CHECK(engine::InputScript::Parse(text).events.size() == script.events.size(),
               "parse differs without an error list");
    return 0;
}
