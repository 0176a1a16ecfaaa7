/*
 * Steps a world through frames of fixed length without a window. BeginFrame delivers the script
 * and advances the mixer, and Render only keeps a copy of the draw list; the picture is rasterised
 * when CaptureFrame asks for it, which Present does for the listed frames.
 */
#include "engine/backends/headless/headless_backend.h"

#include <cstdio>

#include "engine/audio_mixer.h"
#include "engine/log.h"
#include "engine/software_renderer.h"
#include "engine/world.h"

namespace engine {

double HeadlessBackend::BeginFrame(World& world) {
    ++frames_;
    // With steps of 1/60 s, frame 1 starts at 0 and frame 16 at 0.25.
    double frameStart = static_cast<double>(frames_ - 1) * frameSeconds_;
    script_.Deliver(world, frames_, frameStart);
    world.screen().fullScreen = fullScreen_;
    // Silent, but playback moves on exactly as a device would have played it.
    world.audio().Advance(frameSeconds_);
    return frameSeconds_;
}

void HeadlessBackend::Render(World& world, const DrawList& frame) {
    frame_ = frame;
    width_ = world.screen().width;
    height_ = world.screen().height;
}

Image HeadlessBackend::CaptureFrame() {
    Image image(width_, height_, Rgba8{0, 0, 0, 255});
    RenderDrawList(frame_, image);
    return image;
}

void HeadlessBackend::Present(World& world) {
    std::int64_t frame = world.time().frameCount;
    if (!captureFrames_.count(frame)) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
    if (!SavePng(CaptureFrame(), (captureFolder_ / name).string()))
        LogError("Could not write the frame picture " + (captureFolder_ / name).string());
}

}  // namespace engine
