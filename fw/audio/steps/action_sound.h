// ActionSound ("Sound: Play"): plays, fades, stops or changes the volume of a Sound in the scene,
// found by constant ID (or a parameter).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "fw/actions/action.h"
#include "fw/content/asset_ref.h"

namespace fw {

class Sound;

enum class SoundAction { Play = 0, FadeIn = 1, FadeOut = 2, Stop = 3 };
FW_ENUM(SoundAction, Play, FadeIn, FadeOut, Stop)

class ActionSound : public Action {
  public:
    ActionSound();
    FW_ACTION_CLONE(ActionSound)

    int constantID = 0;
    int parameterID = -1;
    SoundAction soundAction = SoundAction::Play;
    // A clip to play instead of the source's own; none keeps it.
    AssetRef<engine::AudioClip> audioClip;
    bool loop = false;
    bool ignoreIfPlaying = false;
    float fadeTime = 0.5f;
    int fadeTimeParameterID = -1;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    float Perform(bool instant);
    Sound* runtimeSound_ = nullptr;
    float runtimeFadeTime_ = 0;
};

// ActionVolume ("Sound: Change volume"): moves a Sound's relative volume to a new value over time.
class ActionVolume : public Action {
  public:
    ActionVolume();
    FW_ACTION_CLONE(ActionVolume)

    int constantID = 0;
    int parameterID = -1;
    float newRelativeVolume = 1;
    int newRelativeVolumeParameterID = -1;
    float changeTime = 0;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    Sound* runtimeSound_ = nullptr;
    float runtimeVolume_ = 1;
};

// ActionSoundShot ("Sound: Play one-shot"): plays a clip once on a source of its own, at the sound
// effects volume, without touching any Sound.
class ActionSoundShot : public Action {
  public:
    ActionSoundShot();
    FW_ACTION_CLONE(ActionSoundShot)

    AssetRef<engine::AudioClip> audioClip;
    float volume = 1;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
    void Skip() override {}
};

// ActionMixerSnapshot ("Sound: Set Mixer snapshot"): moves the mixer to a named snapshot.
class ActionMixerSnapshot : public Action {
  public:
    ActionMixerSnapshot();
    FW_ACTION_CLONE(ActionMixerSnapshot)

    std::string snapshotName;
    float changeTime = 0.1f;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
    void Skip() override;
};

// ActionCheckMusicvol ("Sound: Is muted?"): with myChecked (Sound), true when the sound effects
// volume is 0; otherwise when the music volume is 0.
enum class SoundMusic { Music = 0, Sound = 1 };
FW_ENUM(SoundMusic, Music, Sound)

class ActionCheckMusicvol : public ActionCheck {
  public:
    ActionCheckMusicvol();
    FW_ACTION_CLONE(ActionCheckMusicvol)

    SoundMusic myChecked = SoundMusic::Music;

    void VisitFields(FieldVisitor& v) override;
    bool CheckCondition() override;
};

// SoundOnOff ("Sound: Mute Sound or Music"): sets the sound effects and speech volumes (Sound) or
// the music volume (Music) to 1 (On) or 0 (Off).
enum class SoundOnOffState { On = 0, Off = 1 };
FW_ENUM(SoundOnOffState, On, Off)

class SoundOnOff : public Action {
  public:
    SoundOnOff();
    FW_ACTION_CLONE(SoundOnOff)

    SoundOnOffState OnOff = SoundOnOffState::On;
    SoundMusic myChecked = SoundMusic::Music;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
