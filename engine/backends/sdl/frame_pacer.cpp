/*
 * Holds frames to a chosen rate against a running deadline and judges from the timing of presents
 * whether vsync is doing that job already. Wait picks the rate and sleeps; BeforePresent and
 * AfterPresent measure, and the verdict they leave in vsyncBlocks_ steers the next Wait.
 */
#include "engine/backends/sdl/frame_pacer.h"

namespace engine {

void FramePacer::Wait(const Settings& s) {
    double start = clock_.Now();
    int rate = s.targetFrameRate;
    bool byVsync = rate <= 0 && s.vsync && s.windowShown;
    // What the display would pace at: its refresh rate, or the fallback when the mode does not say.
    int displayRate = s.displayRefreshRate > 0 ? s.displayRefreshRate : s.fallbackFrameRate;
    if (rate <= 0) rate = byVsync ? (vsyncBlocks_ ? 0 : displayRate) : s.fallbackFrameRate;

    measuring_ = byVsync && displayRate > 0;
    referencePeriod_ = displayRate > 0 ? 1.0 / displayRate : 0;
    if (!measuring_) fastPresents_ = slowPresents_ = 0;

    pacedRate_ = rate > 0 ? rate : 0;
    if (rate <= 0) {
        scheduled_ = false;
        return;
    }
    double period = 1.0 / rate;
    double now = start;
    // The first paced frame and one more than a period late do not sleep; they only set a new
    // deadline.
    if (!scheduled_ || now > nextDeadline_ + period) {
        scheduled_ = true;
        nextDeadline_ = now + period;
        return;
    }
    while (now < nextDeadline_) {
        clock_.Sleep(nextDeadline_ - now);
        now = clock_.Now();
    }
    // The deadline moves on from itself, not from now, so oversleeping by 1 ms shortens the next
    // wait instead of adding up.
    nextDeadline_ += period;
    waitedSincePresent_ += now - start;
}

void FramePacer::BeforePresent() {
    presentStart_ = clock_.Now();
}

void FramePacer::AfterPresent() {
    double now = clock_.Now();
    double presentTook = presentStart_ >= 0 ? now - presentStart_ : 0;
    presentStart_ = -1;
    if (havePresent_ && measuring_) {
        // Time slept in Wait is taken out, or the pacer's own waiting would look like vsync.
        double interval = now - lastPresent_ - waitedSincePresent_;
        bool fast = interval < 0.5 * referencePeriod_;
        bool slow = presentTook >= 0.25 * referencePeriod_ || interval >= 0.75 * referencePeriod_;
        fastPresents_ = fast ? fastPresents_ + 1 : 0;
        slowPresents_ = slow ? slowPresents_ + 1 : 0;
        if (vsyncBlocks_ && fastPresents_ >= kPresentsToDecide) {
            vsyncBlocks_ = false;
            slowPresents_ = 0;
        } else if (!vsyncBlocks_ && slowPresents_ >= kPresentsToDecide) {
            // Presents wait for the display again (or the frames themselves are that long): vsync
            // is left to pace.
            vsyncBlocks_ = true;
            fastPresents_ = 0;
        }
    }
    havePresent_ = true;
    lastPresent_ = now;
    waitedSincePresent_ = 0;
}

}  // namespace engine
