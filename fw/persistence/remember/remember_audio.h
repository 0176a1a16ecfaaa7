// Remembered components of sounds: what a sound object plays, where and how loud, and a
// character's footstep clips.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

// The Sound on the object: whether it plays (and which clip, looping or not, from which sample),
// its volumes and its fade. Soundtracks (music and ambience) are restored from the main save record
// instead, so their records are never applied. A sound that survives scene changes is not reset by
// the record of a scene it is entering: its record is applied only once it has left its scene,
// which is when a loaded game restores the scene-independent objects.
class RememberSound : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

// The walking and running clips of the FootstepSounds on the object, by asset path. Clips that
// cannot be found are skipped; a list that restores to nothing keeps its current clips.
class RememberFootstepSounds : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

}  // namespace fw
