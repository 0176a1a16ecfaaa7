// What the engine core asks of a sound: its work in the frame pass, a fresh maximum volume when the
// player's options or the player change, and falling silent when a cutscene is skipped.
//
// Implemented by Sound (and so by the music and ambience engines); sounds register themselves with
// the state handler while enabled, which walks them in its frame pass.
#pragma once

namespace fw {

class SoundPort {
  public:
    virtual ~SoundPort() = default;

    // Frame pass: timed volume changes, fades and smoothing (soundtracks also run their queue).
    virtual void _Update() = 0;
    // Recomputes the wanted volume from the sound's relative volume, the options and ducking.
    virtual void SetMaxVolume() = 0;
    // A skipped cutscene stops every sound that is neither music nor looping.
    virtual void StopIfSkippable() = 0;
};

}  // namespace fw
