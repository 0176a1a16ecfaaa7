// The headless back end: a fixed-step clock, scripted input, a silent mixer and a software renderer.
//
// Every frame lasts exactly `frameSeconds` of real time, so a run with the same script, content and
// random seed is repeatable frame for frame. Frame N (counting from 1) starts at (N - 1) *
// frameSeconds. Sound is not played, but the mixer is advanced by each frame's time, so playback
// positions move exactly as on a device. Frames are drawn only when asked for (CaptureFrame, or the
// frames listed in SetCaptureFrames, which are written as PNG files "frame_NNNNNN.png").
#pragma once

#include <filesystem>
#include <set>

#include "engine/backend.h"
#include "engine/backends/headless/input_script.h"
#include "engine/draw_list.h"

namespace engine {

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}

    void SetScript(InputScript script) { script_ = ScriptPlayer(std::move(script)); }
    // True once every scripted event has been delivered.
    bool scriptFinished() const { return script_.finished(); }
    // Frames (1-based frame counts) to write as PNG files into `folder`.
    void SetCaptureFrames(std::set<std::int64_t> frames, std::filesystem::path folder) {
        captureFrames_ = std::move(frames);
        captureFolder_ = std::move(folder);
    }
    double frameSeconds() const { return frameSeconds_; }
    bool quitRequested() const { return script_.quitRequested(); }

    double BeginFrame(World& world) override;
    void Render(World& world, const DrawList& frame) override;
    void Present(World& world) override;
    Image CaptureFrame() override;
    double RealTime() const override { return static_cast<double>(frames_) * frameSeconds_; }
    void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }

  private:
    double frameSeconds_;
    std::int64_t frames_ = 0;  // frames begun
    ScriptPlayer script_;
    std::set<std::int64_t> captureFrames_;
    std::filesystem::path captureFolder_;
    DrawList frame_;
    int width_ = 0, height_ = 0;
    bool fullScreen_ = false;
};

}  // namespace engine
