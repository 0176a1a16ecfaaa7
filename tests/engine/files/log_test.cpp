#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

using namespace engine;

namespace {

// Puts the previous sink back whatever a test does.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = SetLogSink([](LogLevel, std::string_view) {});
    }
    void TearDown() override { SetLogSink(previous_); }

  private:
    LogSink previous_;
};

// A sink's captured state, which its owner frees once the sink has been replaced.
struct Capture {
    std::mutex mutex;  // the sink is called on several threads at once
    int calls = 0;     // written by the sink under its mutex, read by the owner afterwards without it
    std::atomic<bool> retired{false};
    std::atomic<int> callsAfterRetirement{0};
};

LogSink SinkFor(Capture* capture) {
    return [capture](LogLevel, std::string_view) {
        std::lock_guard lock(capture->mutex);
        ++capture->calls;
        if (capture->retired) ++capture->callsAfterRetirement;
    };
}

// SetLogSink returns only when no call of the old sink is still running: a sink held inside a call
// on a worker thread keeps the replacement waiting until it returns.
TEST_F(LogTest, ReplacingTheSinkWaitsForItsCallsOnOtherThreads) {
    std::atomic<bool> entered{false}, replacing{false}, replaced{false};
    bool replacedWhileInside = true;
    SetLogSink([&](LogLevel, std::string_view) {
        entered = true;
        while (!replacing) std::this_thread::yield();
        // Give the replacement every chance to return early; it must not.
        for (int i = 0; i < 20000 && !replaced; ++i) std::this_thread::yield();
        replacedWhileInside = replaced;
    });
    std::thread worker([] { LogInfo("from the worker"); });
    while (!entered) std::this_thread::yield();
    std::thread replacer([&] {
        replacing = true;
        SetLogSink([](LogLevel, std::string_view) {});
        replaced = true;
    });
    worker.join();
    replacer.join();
    EXPECT_FALSE(replacedWhileInside);
    EXPECT_TRUE(replaced);
}

// Logging threads keep logging while the sink is replaced again and again; each replaced sink's
// state is read and freed as soon as SetLogSink returns. No call may reach it afterwards (run this
// under ThreadSanitizer or AddressSanitizer to see the race and the use after free it would be).
TEST_F(LogTest, AReplacedSinkIsNeverCalledAgainAndItsStateMayBeFreed) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int i = 0; i < 3; ++i)
        loggers.emplace_back([&stop] {
            while (!stop) LogWarning("working");
        });
    int late = 0, seen = 0;
    auto current = std::make_unique<Capture>();
    SetLogSink(SinkFor(current.get()));
    // Enough rounds, and enough calls reaching the sinks, to overlap replacements with calls.
    for (int round = 0; round < 2000 || (seen < 1000 && round < 1000000); ++round) {
        auto next = std::make_unique<Capture>();
        SetLogSink(SinkFor(next.get()));
        seen += current->calls;  // a plain read: fine only if no call is still running
        current->retired = true;
        late += current->callsAfterRetirement;
        current = std::move(next);  // frees the replaced sink's state
    }
    stop = true;
    for (auto& t : loggers) t.join();
    SetLogSink({});
    late += current->callsAfterRetirement;
    EXPECT_EQ(late, 0);
    EXPECT_GE(seen, 1000);
}

// A sink may replace the sink from inside its own call (it is not waited for), and may log.
TEST_F(LogTest, ASinkMayReplaceTheSinkFromInsideItsCall) {
    std::vector<std::string> first, second;
    LogSink secondSink = [&](LogLevel, std::string_view m) { second.emplace_back(m); };
    SetLogSink([&](LogLevel, std::string_view m) {
        first.emplace_back(m);
        LogSink replaced = SetLogSink(secondSink);
        EXPECT_TRUE(static_cast<bool>(replaced));
        LogInfo("logged from inside");
    });
    LogInfo("one");
    LogInfo("two");
    EXPECT_EQ(first, (std::vector<std::string>{"one"}));
    EXPECT_EQ(second, (std::vector<std::string>{"logged from inside", "two"}));
    // Restoring the default gives back the sink that was installed; the default reads as empty.
    EXPECT_TRUE(static_cast<bool>(SetLogSink({})));
    EXPECT_FALSE(static_cast<bool>(SetLogSink({})));
}

}  // namespace
