// The engine's log sink: where every message of the engine and the framework finally goes.
//
// The framework formats and filters its own messages and hands the result here; the engine's own
// messages (a missing image, a failed write) come here directly. The default sink writes to standard
// error. Tests and tools install their own sink to capture what was said. A sink is called on the
// thread that logs, possibly on several threads at once; the default sink is safe to call from any
// thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

using LogSink = std::function<void(LogLevel, std::string_view message)>;

// Replaces the sink; an empty function restores the default. Returns the sink that was installed
// (empty for the default). Before returning it waits for calls of the old sink still running on
// other threads, so state the old sink refers to may be released once this returns. A sink may
// replace the sink from inside its own call; calling this while holding a lock that the old sink
// takes would deadlock.
LogSink SetLogSink(LogSink sink);

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) {
    Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
    Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
    Log(LogLevel::Error, m);
}

const char* LogLevelName(LogLevel level);

}  // namespace engine
