// Captures everything logged through the engine's sink while it lives.
#pragma once

#include <string>
#include <vector>

#include "engine/log.h"

namespace fwtest {

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        engine::LogLevel level;
        std::string message;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // True when some message of at least `level` contains `text`.
    bool Contains(const std::string& text, engine::LogLevel level = engine::LogLevel::Info) const;
    int Count(engine::LogLevel level) const;
    void Clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
    engine::LogSink previous_;
};

}  // namespace fwtest
