// Frame pacing for the desktop back end: how long to wait before each frame, so that a window does
// not spin the processor drawing frames nobody sees.
//
// The pace, in order of precedence:
//   1. the application's target frame rate, when it sets one;
//   2. with vsync reported by the renderer and the window shown: none, as long as presents are seen
//      to wait for the display. A renderer may report vsync without it holding presents back (some
//      drivers and compositors, a virtual display): when presents keep returning in much less than
//      the display's refresh period, the pace is the display mode's refresh rate (the fallback rate
//      when the mode does not say), until presents are seen to wait again;
//   3. otherwise the fallback frame rate (0: as fast as possible).
// Presents count as not waiting when the time from one present's return to the next, less the time
// spent waiting here, is under half the refresh period; they count as waiting when a present call
// itself takes a quarter of the period or more, or the frames take three quarters of it anyway (no
// spinning to stop then). Five presents in a row change the verdict.
// A frame that runs late by more than a period starts the schedule again rather than rushing to
// catch up.
//
// Platform-free: the back end supplies the clock and calls Wait before its frame, BeforePresent and
// AfterPresent around each present; tests drive it with a clock of their own.
#pragma once

namespace engine {

class FramePacer {
  public:
    // Where the pacer reads the time and waits.
    class Clock {
      public:
        virtual ~Clock() = default;
        // Seconds on a steady clock.
        virtual double Now() = 0;
        // Waits about `seconds` (it may wake a little early or late; the pacer reads Now after).
        virtual void Sleep(double seconds) = 0;
    };

    struct Settings {
        int targetFrameRate = 0;     // the application's; 0 or less: none
        bool vsync = false;          // the renderer reports that presents wait for the display
        bool windowShown = true;     // not minimised or hidden
        int displayRefreshRate = 0;  // of the window's display mode, in Hz; 0: unknown
        int fallbackFrameRate = 60;  // 0 or less: as fast as possible
    };

    explicit FramePacer(Clock& clock) : clock_(clock) {}

    // Waits out the pace before a frame.
    void Wait(const Settings& settings);
    // Call right before each present, and right after it returns.
    void BeforePresent();
    void AfterPresent();

    // False once presents have been measured not to wait for the display although vsync is reported.
    bool vsyncBlocks() const { return vsyncBlocks_; }
    // The frame rate the last Wait paced to; 0 when it did not pace.
    int pacedFrameRate() const { return pacedRate_; }

    // Presents in a row that change the verdict on vsync.
    static constexpr int kPresentsToDecide = 5;

  private:
    Clock& clock_;
    bool vsyncBlocks_ = true;
    int pacedRate_ = 0;
    bool scheduled_ = false;
    double nextDeadline_ = 0;
    // Measuring presents: only while vsync is what would pace the frames.
    bool measuring_ = false;
    double referencePeriod_ = 0;  // the display's refresh period, or the fallback's
    bool havePresent_ = false;
    double lastPresent_ = 0;
    double presentStart_ = -1;  // -1: BeforePresent not called for this present
    double waitedSincePresent_ = 0;
    int fastPresents_ = 0;
    int slowPresents_ = 0;
};

}  // namespace engine
