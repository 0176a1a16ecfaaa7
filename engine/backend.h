// The interface a back end (headless, desktop, web) implements for the world's frame loop.
//
// Per frame the world calls, in order: BeginFrame (poll the platform, queue input events, report
// focus/pause/quit to the world; returns the real seconds since the previous frame), Render (draw the
// finished frame's draw list into the back end's frame buffer), then, after end-of-frame routines,
// Present (show it). CaptureFrame may be called between Render and Present, and returns the frame as
// an RGBA image of the reference resolution. All calls come from the main thread.
#pragma once

#include <memory>

#include "engine/image.h"
#include "engine/math.h"

namespace engine {

class World;
class DrawList;
class Texture;

class Backend {
  public:
    virtual ~Backend() = default;

    virtual double BeginFrame(World& world) = 0;
    virtual void Render(World& world, const DrawList& frame) = 0;
    virtual void Present(World& world) = 0;
    virtual Image CaptureFrame() = 0;
    // Seconds since the back end started (moves between frames on real back ends).
    virtual double RealTime() const = 0;

    // Optional capabilities; the defaults do nothing.
    virtual void SetFullScreen(bool /*fullScreen*/) {}
    virtual void SetHardwareCursor(std::shared_ptr<Texture> /*texture*/, Vector2 /*clickOffset*/) {}
    virtual void SetWindowTitle(const char* /*title*/) {}
};

}  // namespace engine
