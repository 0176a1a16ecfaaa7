// What the engine core asks of the music and ambience engines: their part of the main save record.
//
// Implemented by the soundtracks (Music, Ambience). The state handler creates each engine on first
// request (an object "_Music" or "_Ambience" with its audio source and the engine's component, made
// by class name) and keeps it for the whole run.
#pragma once

#include <string>

namespace fw {

// One soundtrack's fields of the main record: the queue playing now, the queue last stopped, the
// head's playback position, the stopped head's position, and where each earlier track was left.
struct SoundtrackSaveData {
    std::string queueData;
    std::string lastQueueData;
    int timeSamples = 0;
    int lastTimeSamples = 0;
    std::string oldTimeSamples;
};

class SoundtrackPort {
  public:
    virtual ~SoundtrackPort() = default;

    virtual SoundtrackSaveData SaveMainData() = 0;
    virtual void LoadMainData(const SoundtrackSaveData& data) = 0;
    // Captures the playback position on the main thread before a save that writes on another.
    virtual void PrepareSaveBeforeThreading() = 0;
};

}  // namespace fw
