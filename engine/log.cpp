#include "engine/log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The installed sink and the calls of it in progress. A replaced sink may own what it captures (a
// test's capture buffer, a tool's file): SetLogSink waits until every call of it on another thread
// has returned, so the caller may free that state as soon as it returns.
struct SinkState {
    std::mutex mutex;
    std::condition_variable callEnded;
    std::shared_ptr<const LogSink> sink;  // null: the default sink
};
SinkState& State() {
    static SinkState state;
    return state;
}

// The sinks this thread is inside of right now (a sink may log, or replace the sink, itself).
thread_local std::vector<const LogSink*> tCallsInProgress;

void DefaultSink(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

LogSink SetLogSink(LogSink sink) {
    SinkState& state = State();
    auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::unique_lock lock(state.mutex);
    std::shared_ptr<const LogSink> old = std::exchange(state.sink, std::move(next));
    if (!old) return {};
    // Each call holds a reference while it runs; this thread's own calls (a sink that replaces
    // itself) cannot end while it waits here, so they are not waited for.
    auto ownCalls = std::count(tCallsInProgress.begin(), tCallsInProgress.end(), old.get());
    state.callEnded.wait(lock, [&] { return old.use_count() - 1 <= ownCalls; });
    LogSink previous = *old;
    // The old sink may be released below; what its captures do when destroyed must not find the
    // log locked.
    lock.unlock();
    return previous;
}

void Log(LogLevel level, std::string_view message) {
    SinkState& state = State();
    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard lock(state.mutex);
        sink = state.sink;
    }
    if (!sink) {
        DefaultSink(level, message);
        return;
    }
    tCallsInProgress.push_back(sink.get());
    struct EndCall {
        SinkState& state;
        std::shared_ptr<const LogSink>& sink;
        ~EndCall() {
            tCallsInProgress.pop_back();
            // The reference is dropped under the lock, so a waiting SetLogSink sees it go.
            std::lock_guard lock(state.mutex);
            sink.reset();
            state.callEnded.notify_all();
        }
    } end{state, sink};
    (*sink)(level, message);
}

}  // namespace engine
