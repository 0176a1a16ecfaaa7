/*
 * Times and plays a character's footsteps. Start finds the character and the Sound and notes that
 * Sound's volume; Update counts down to the next step while the character moves; PlayFootstep
 * picks a clip, varies it, plays it and raises the event. In the animation event mode Update does
 * nothing and PlayFootstep is called from outside.
 */
#include "fw/audio/footstep_sounds.h"

#include <algorithm>
#include <random>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/audio/sound.h"
#include "fw/characters/char.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"

namespace fw {

void FootstepSounds::VisitFields(FieldVisitor& v) {
    v.Field("walkSounds", walkSounds);
    v.Field("runSounds", runSounds);
    v.Field("footstepPlayMethod", footstepPlayMethod);
    v.Field("walkSeparationTime", walkSeparationTime);
    v.Field("runSeparationTime", runSeparationTime);
    v.Field("pitchVariation", pitchVariation);
    v.Field("volumeVariation", volumeVariation);
}

void FootstepSounds::Start() {
    if (!character_) character_ = object()->GetComponentInParent<Char>();
    if (!sound_) sound_ = object()->GetComponentInChildren<Sound>(true);
    // Kept as the fixed base because PlayFootstep overwrites relativeVolume at each step; scaling
    // the current value instead would make the steps drift ever quieter.
    if (Sound* sound = sound_.get()) baseRelativeVolume_ = sound->relativeVolume;
}

Sound* FootstepSounds::soundToPlayFrom() const {
    return sound_.get();
}

Char* FootstepSounds::character() const {
    return character_.get();
}

const AssetRef<engine::AudioClip>* FootstepSounds::PickClip(
    const std::vector<AssetRef<engine::AudioClip>>& list) {
    std::vector<int> usable;
    // Empty references are left out, and so is the last index played, unless the list has a single
    // entry, which may repeat.
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[static_cast<std::size_t>(i)] && (i != lastIndex_ || list.size() == 1)) usable.push_back(i);
    if (usable.empty()) return nullptr;
    std::uniform_int_distribution<std::size_t> pick(0, usable.size() - 1);
    lastIndex_ = usable[pick(ActionListAssetManager::Random())];
    return &list[static_cast<std::size_t>(lastIndex_)];
}

void FootstepSounds::PlayFootstep(bool isWalkingSound) {
    Sound* sound = soundToPlayFrom();
    if (!sound) return;
    const AssetRef<engine::AudioClip>* clip = PickClip(isWalkingSound ? walkSounds : runSounds);
    if (!clip) return;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::mt19937& random = ActionListAssetManager::Random();
    // A pitch variation of 0.2 gives a pitch between 0.8 and 1.2.
    float pitch = 1 + std::clamp(pitchVariation, 0.0f, 1.0f) * spread(random);
    // The volume is only ever lowered: the spread is moved to 0..1 first, so a variation of 0.2
    // gives a factor between 0.8 and 1.
    float volume = 1 - std::clamp(volumeVariation, 0.0f, 1.0f) * (spread(random) + 1) / 2;
    // Set before Play, which works out the starting volume from relativeVolume.
    sound->relativeVolume = baseRelativeVolume_ * volume;
    sound->Play(*clip, false);
    engine::AudioSource* source = sound->GetAudioSource();
    if (source) source->SetPitch(pitch);
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnPlayFootstepSound(character(), this, isWalkingSound, source, clip->get());
}

void FootstepSounds::Update() {
    if (footstepPlayMethod != FootstepPlayMethod::Automatically) return;
    Char* walker = character();
    if (!walker || !walker->IsMoving()) {
        // With no wait left over, the first step sounds as soon as the character moves again.
        delayTime_ = 0;
        return;
    }
    bool walking = !walker->isRunning;
    // Breaking into a run shortens the wait for the next step to the running pace.
    if (!walking) delayTime_ = std::min(delayTime_, runSeparationTime);
    delayTime_ -= engine::World::Instance().time().deltaTime;
    if (delayTime_ > 0) return;
    delayTime_ = walking ? walkSeparationTime : runSeparationTime;
    PlayFootstep(walking);
}

}  // namespace fw
