// ActionFootstepSounds ("Sound: Change footsteps"): gives a character's FootstepSounds a new list of
// walking or running clips.
#pragma once

#include <vector>

#include "engine/audio_clip.h"
#include "fw/actions/action.h"
#include "fw/content/asset_ref.h"

namespace fw {

class FootstepSounds;

enum class FootstepSoundType { Walk = 0, Run = 1 };
FW_ENUM(FootstepSoundType, Walk, Run)

class ActionFootstepSounds : public Action {
  public:
    ActionFootstepSounds();
    FW_ACTION_CLONE(ActionFootstepSounds)

    // The object with the FootstepSounds (or its character), by constant ID or parameter.
    int constantID = 0;
    int parameterID = -1;
    FootstepSoundType footstepSoundType = FootstepSoundType::Walk;
    std::vector<AssetRef<engine::AudioClip>> newSounds;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    FootstepSounds* runtimeFootstepSounds_ = nullptr;
};

}  // namespace fw
