// FootstepSounds: a character's footsteps, played through a Sound while it walks or runs.
//
// The component sits on a character (or below it). Played automatically, a step sounds every
// walkSeparationTime seconds while the character walks and every runSeparationTime while it runs;
// played by animation events, the character's animation calls PlayFootstep. Each step picks a clip
// at random from the walking or running list (not the one just played when there is a choice),
// varies pitch and volume by the authored amounts, and announces itself (OnPlayFootstepSound).
#pragma once

#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"

namespace fw {

class Char;
class Sound;

enum class FootstepPlayMethod { Automatically = 0, ViaAnimationEvents = 1 };
FW_ENUM(FootstepPlayMethod, Automatically, ViaAnimationEvents)

class FootstepSounds : public engine::Component, public Authored {
  public:
    std::vector<AssetRef<engine::AudioClip>> walkSounds;
    std::vector<AssetRef<engine::AudioClip>> runSounds;
    FootstepPlayMethod footstepPlayMethod = FootstepPlayMethod::Automatically;
    float walkSeparationTime = 0.5f;
    float runSeparationTime = 0.25f;
    // Each step's pitch and volume move at random by up to these fractions (0..1).
    float pitchVariation = 0;
    float volumeVariation = 0;

    void VisitFields(FieldVisitor& v) override;

    // Plays one step from the walking or the running list; nothing when that list is empty.
    void PlayFootstep(bool isWalkingSound);

    // The Sound the steps play through (on this object or below it), and the character walking.
    Sound* soundToPlayFrom() const;
    Char* character() const;

    void Start() override;
    void Update() override;

  private:
    const AssetRef<engine::AudioClip>* PickClip(const std::vector<AssetRef<engine::AudioClip>>& list);

    engine::Handle<Char> character_;
    engine::Handle<Sound> sound_;
    float baseRelativeVolume_ = 1;
    float delayTime_ = 0;
    int lastIndex_ = -1;
};

}  // namespace fw
