// What the engine core and the scene changer ask of a sound: its work in the frame pass, a fresh
// maximum volume when the player's options or the player change, falling silent when a cutscene is
// skipped, and going away with the scene that is left.
//
// Implemented by Sound (and so by the music and ambience engines); sounds register themselves with
// the state handler while enabled, which walks them in its frame pass.
#pragma once

#include "engine/audio_clip.h"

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
    // The scene is being left: a sound kept across scenes that is silent and belongs to no player
    // destroys its object (soundtracks never do).
    virtual void TryDestroy() = 0;

    // As a scene's default sound: whether a paused game holds this sound now (it may not play while
    // paused), and playing a clip on it (with `avoidRestarting`, a clip already playing carries on).
    virtual bool IsHeldByPause() const = 0;
    virtual void PlayClip(engine::AudioClipPtr clip, bool loop, bool avoidRestarting) = 0;
};

}  // namespace fw
