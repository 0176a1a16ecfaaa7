#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/sdl/frame_pacer.h"

using namespace engine;

namespace {

// Time moves only when the pacer sleeps, the frame works or the display holds a present back.
struct FakeClock : FramePacer::Clock {
    double now = 0;
    double slept = 0;
    double Now() override { return now; }
    void Sleep(double seconds) override {
        seconds = std::max(0.0, seconds);
        now += seconds;
        slept += seconds;
    }
};

// A display refreshing `hz` times a second. A present that blocks returns at the next refresh;
// one that does not (vsync reported but not honoured) returns at once.
struct FakeDisplay {
    double hz = 60;
    bool blocks = true;
    void Present(FakeClock& clock) const {
        if (blocks) clock.now = (std::floor(clock.now * hz + 1e-9) + 1) / hz;
    }
};

struct Measured {
    double frameRate;   // presents per second over the measured frames
    double sleptShare;  // of the measured time, spent sleeping in the pacer
    bool vsyncBlocks;   // the pacer's verdict at the end
};

// Runs `warmUp` frames, then measures `frames` more.
Measured RunFrames(FramePacer& pacer, FakeClock& clock, const FakeDisplay& display,
                   const FramePacer::Settings& s, double workSeconds, int frames = 120, int warmUp = 30) {
    double start = 0, sleptAtStart = 0;
    for (int i = 0; i < warmUp + frames; ++i) {
        if (i == warmUp) {
            start = clock.now;
            sleptAtStart = clock.slept;
        }
        pacer.Wait(s);
        clock.now += workSeconds;
        pacer.BeforePresent();
        display.Present(clock);
        pacer.AfterPresent();
    }
    double elapsed = clock.now - start;
    return {frames / elapsed, (clock.slept - sleptAtStart) / elapsed, pacer.vsyncBlocks()};
}

TEST(FramePacerTest, PacesByTheDisplayWhenReportedVsyncDoesNotHoldPresentsBack) {
    struct Case {
        const char* name;
        FramePacer::Settings settings;
        FakeDisplay display;
        double work;
        double frameRate;
        bool sleeps;
        bool vsyncBlocks;
    };
    auto settings = [](int target, bool vsync, bool shown, int refresh, int fallback) {
        FramePacer::Settings s;
        s.targetFrameRate = target;
        s.vsync = vsync;
        s.windowShown = shown;
        s.displayRefreshRate = refresh;
        s.fallbackFrameRate = fallback;
        return s;
    };
    const double work = 0.001;  // a static scene: far less than a refresh period
    const Case cases[] = {
        {"vsync that blocks paces by itself",
         settings(0, true, true, 60, 60),
         {60, true},
         work,
         60,
         false,
         true},
        {"vsync that does not block: the display mode's rate",
         settings(0, true, true, 75, 60),
         {75, false},
         work,
         75,
         true,
         false},
        {"vsync that does not block, refresh unknown: the fallback rate",
         settings(0, true, true, 0, 50),
         {60, false},
         work,
         50,
         true,
         false},
        {"refresh unknown and no fallback: as fast as possible",
         settings(0, true, true, 0, 0),
         {60, false},
         work,
         1 / work,
         false,
         true},
        {"no vsync: the fallback rate", settings(0, false, true, 60, 40), {60, false}, work, 40, true, true},
        {"the application's target rate first",
         settings(30, true, true, 60, 60),
         {60, false},
         work,
         30,
         true,
         true},
        {"hidden window: the fallback rate",
         settings(0, true, false, 60, 20),
         {60, false},
         work,
         20,
         true,
         true},
        {"frames longer than a period are not slowed further",
         settings(0, true, true, 75, 60),
         {75, false},
         0.02,
         50,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        FramePacer pacer(clock);
        Measured run = RunFrames(pacer, clock, c.display, c.settings, c.work);
        EXPECT_NEAR(run.frameRate, c.frameRate, c.frameRate * 0.01);
        if (c.sleeps)
            EXPECT_GT(run.sleptShare, 0.5);
        else
            EXPECT_EQ(run.sleptShare, 0);
        EXPECT_EQ(run.vsyncBlocks, c.vsyncBlocks);
    }
}

// The verdict follows the display: presents that stop blocking are paced within a few frames, and
// once they block again the pacer stops sleeping.
TEST(FramePacerTest, TheVerdictOnVsyncFollowsThePresents) {
    FakeClock clock;
    FramePacer pacer(clock);
    FramePacer::Settings s;
    s.vsync = true;
    s.displayRefreshRate = 60;
    FakeDisplay display{60, true};
    Measured blocking = RunFrames(pacer, clock, display, s, 0.002);
    EXPECT_TRUE(blocking.vsyncBlocks);
    EXPECT_EQ(blocking.sleptShare, 0);

    display.blocks = false;
    Measured measured = RunFrames(pacer, clock, display, s, 0.002, FramePacer::kPresentsToDecide, 0);
    EXPECT_FALSE(measured.vsyncBlocks);  // decided within kPresentsToDecide presents
    Measured paced = RunFrames(pacer, clock, display, s, 0.002);
    EXPECT_NEAR(paced.frameRate, 60, 0.6);

    display.blocks = true;
    Measured again = RunFrames(pacer, clock, display, s, 0.002);
    EXPECT_TRUE(again.vsyncBlocks);
    EXPECT_NEAR(again.frameRate, 60, 0.6);
    EXPECT_EQ(again.sleptShare, 0);
}

// A stall (a long frame, a debugger stop) starts the schedule again instead of rushing frames out to
// catch up.
TEST(FramePacerTest, AStallRestartsTheScheduleRatherThanCatchingUp) {
    FakeClock clock;
    FramePacer pacer(clock);
    FramePacer::Settings s;
    s.fallbackFrameRate = 50;
    FakeDisplay display{60, false};
    RunFrames(pacer, clock, display, s, 0.001, 10, 0);
    clock.now += 1.0;  // a second lost
    std::vector<double> presents;
    for (int i = 0; i < 5; ++i) {
        pacer.Wait(s);
        clock.now += 0.001;
        pacer.BeforePresent();
        pacer.AfterPresent();
        presents.push_back(clock.now);
    }
    for (std::size_t i = 2; i < presents.size(); ++i) EXPECT_NEAR(presents[i] - presents[i - 1], 0.02, 1e-9);
    EXPECT_NEAR(presents[1] - presents[0], 0.02, 1e-9);
}

}  // namespace
