/*
 * Swaps in a log sink that stores a copy of each message and puts the previous sink back on
 * destruction, so nested captures must end in reverse order.
 */
#include "log_capture.h"

namespace fwtest {

LogCapture::LogCapture() {
    previous_ = engine::SetLogSink([this](engine::LogLevel level, std::string_view m) {
        entries_.push_back({level, std::string(m)});
    });
}

LogCapture::~LogCapture() {
    engine::SetLogSink(previous_);
}

bool LogCapture::Contains(const std::string& text, engine::LogLevel level) const {
    for (const auto& e : entries_)
        if (e.level >= level && e.message.find(text) != std::string::npos) return true;
    return false;
}

// Matches the level exactly, whereas Contains also accepts higher ones.
int LogCapture::Count(engine::LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

}  // namespace fwtest
