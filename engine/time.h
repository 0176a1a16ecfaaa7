// Frame time and clocks, advanced by the world once per frame.
//
// deltaTime is the scaled frame time (inside a physics step it reads as fixedDeltaTime);
// unscaledDeltaTime the real frame time; `time` the game clock (scaled), `unscaledTime` the real
// clock since the first frame, `realtimeSinceStartup` the back end's clock (also moves between
// frames). A frame's scaled time is capped at maximumDeltaTime so that a stall does not run a burst
// of physics steps. timeScale 0 pauses game time and physics; negative values are refused.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedTimeStep = false;

    float timeScale() const { return timeScale_; }
    // Values below zero are refused (the scale stays as it was).
    void SetTimeScale(float scale) {
        if (scale >= 0) timeScale_ = scale;
    }

  private:
    float timeScale_ = 1;
};

}  // namespace engine
