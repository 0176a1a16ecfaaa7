/*
 * Action steps that play, fade and stop sounds, change volumes, move the mixer between snapshots,
 * and mute or test the volume options. Steps that take time do their work through RunTimed, which
 * turns a duration into a wait and keeps its state in the step's isRunning. Where a step finds its
 * target or takes values from parameters, AssignValues stores them in runtime fields that Run and
 * Skip read, so it must come first. The Skip methods bypass RunTimed and apply the end state with
 * no fade or transition time.
 */
#include "fw/audio/steps/action_sound.h"

#include <algorithm>

#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/audio/sound.h"
#include "fw/persistence/options.h"

namespace fw {

namespace {

// Runs `perform` once; with willWait and a positive duration the step waits that long.
template <class F>
float RunTimed(Action& step, F&& perform) {
    // The call after a wait lands here: it only clears the flag and ends the step, so the work
    // isn't done twice. With a duration of 2, the first call performs and returns 2, and the
    // second returns 0.
    if (step.isRunning) {
        step.isRunning = false;
        return 0;
    }
    float wait = perform();
    // Zero doubles as "nothing to wait for", so a failed or instant action finishes in the same
    // call even with willWait set.
    if (step.willWait && wait > 0) {
        step.isRunning = true;
        return wait;
    }
    return 0;
}

}  // namespace

// ---- ActionSound ----

ActionSound::ActionSound() {
    category = ActionCategory::Sound;
    title = "Play";
    description = "Plays, fades in or out, or stops a Sound object in the scene.";
}

void ActionSound::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("soundAction", soundAction);
    v.Field("audioClip", audioClip);
    v.Field("loop", loop);
    v.Field("ignoreIfPlaying", ignoreIfPlaying);
    v.Field("fadeTime", fadeTime);
    v.Field("fadeTimeParameterID", fadeTimeParameterID);
}

void ActionSound::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSound_ = AssignFile<Sound>(parameters, parameterID, constantID, nullptr);
    runtimeFadeTime_ = AssignFloat(parameters, fadeTimeParameterID, fadeTime);
}

// Returns how long the action lasts, for RunTimed to wait on. With instant set the fade counts as
// 0, so a FadeIn drops through to the plain Play calls below.
float ActionSound::Perform(bool instant) {
    Sound* sound = runtimeSound_;
    if (!sound) {
        LogWarning("Cannot find the Sound object to play.");
        return 0;
    }
    float fade = instant ? 0 : runtimeFadeTime_;
    switch (soundAction) {
        case SoundAction::Play:
        case SoundAction::FadeIn: {
            // Returning 0 leaves the playing sound untouched and skips the wait too, even if that
            // sound has time left.
            if (ignoreIfPlaying && sound->IsPlaying()) return 0;
            if (audioClip) {
                if (soundAction == SoundAction::FadeIn && fade > 0) {
                    // Play with the clip comes first because FadeIn takes no clip. The wait is the
                    // fade alone: a 10-second clip faded in over 2 seconds gives 2.
                    sound->Play(audioClip, loop);
                    sound->FadeIn(fade, loop);
                    return fade;
                }
                sound->Play(audioClip, loop);
                engine::AudioSource* source = sound->GetAudioSource();
                // A looping sound has no end to wait for, so it gives 0, as does a missing source
                // or clip; otherwise the wait is the clip's full length.
                return source && source->clip() && !loop ? static_cast<float>(source->clip()->length()) : 0;
            }
            if (soundAction == SoundAction::FadeIn && fade > 0) {
                sound->FadeIn(fade, loop);
                return fade;
            }
            sound->Play(loop);
            engine::AudioSource* source = sound->GetAudioSource();
            // No clip was given here, so the length comes from whatever clip the sound's own
            // source holds.
            return source && source->clip() && !loop ? static_cast<float>(source->clip()->length()) : 0;
        }
        case SoundAction::FadeOut:
            sound->FadeOut(fade);
            return fade;
        case SoundAction::Stop:
            sound->Stop();
            return 0;
    }
    return 0;
}

float ActionSound::Run() {
    return RunTimed(*this, [this] { return Perform(false); });
}

void ActionSound::Skip() {
    // A sound that would have finished by now is left out; a looping or stopping one takes effect.
    if ((soundAction == SoundAction::Play || soundAction == SoundAction::FadeIn) && !loop) return;
    // Perform's returned duration is dropped, since a skipped step doesn't wait.
    Perform(true);
}

// ---- ActionVolume ----

ActionVolume::ActionVolume() {
    category = ActionCategory::Sound;
    title = "Change volume";
    description = "Moves a Sound object's relative volume to a new value over time.";
}

void ActionVolume::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("newRelativeVolume", newRelativeVolume);
    v.Field("newRelativeVolumeParameterID", newRelativeVolumeParameterID);
    v.Field("changeTime", changeTime);
}

void ActionVolume::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSound_ = AssignFile<Sound>(parameters, parameterID, constantID, nullptr);
    runtimeVolume_ = AssignFloat(parameters, newRelativeVolumeParameterID, newRelativeVolume);
}

float ActionVolume::Run() {
    return RunTimed(*this, [this] {
        if (!runtimeSound_) {
            LogWarning("Cannot find the Sound object whose volume to change.");
            // The lambda's return type is deduced, so each return must be a float; a plain 0 here
            // would not compile beside changeTime.
            return 0.0f;
        }
        runtimeSound_->ChangeRelativeVolume(runtimeVolume_, changeTime);
        return changeTime;
    });
}

void ActionVolume::Skip() {
    if (runtimeSound_) runtimeSound_->ChangeRelativeVolume(runtimeVolume_, 0);
}

// ---- ActionSoundShot ----

ActionSoundShot::ActionSoundShot() {
    category = ActionCategory::Sound;
    title = "Play one-shot";
    description = "Plays a sound clip once, at the sound effects volume.";
}

void ActionSoundShot::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("audioClip", audioClip);
    v.Field("volume", volume);
}

float ActionSoundShot::Run() {
    return RunTimed(*this, [this] {
        if (!audioClip) {
            LogWarning("No audio clip is set to play.");
            return 0.0f;
        }
        // A source of its own, gone once the clip has played.
        engine::World& world = engine::World::Instance();
        // The holder belongs to the world, and this step keeps no pointer to it, so a later run
        // starts another source beside it instead of cutting it off.
        engine::Object* holder = world.CreateObject("One-shot audio");
        auto* source = holder->AddComponent<engine::AudioSource>();
        source->SetClip(audioClip.shared());
        // The option is read once, at the start, and counts as full volume when no options are
        // loaded. A volume of 1.5 with sfxVolume 0.5 is clamped to 1 and plays at 0.5.
        float category = Options::optionsData ? Options::optionsData->sfxVolume : 1.0f;
        source->SetVolume(std::clamp(volume, 0.0f, 1.0f) * category);
        source->Play();
        // The extra 0.1 seconds keeps the holder alive just past the end of the clip: a 2-second
        // clip is destroyed after 2.1, while the step waits 2.
        world.Destroy(holder, static_cast<float>(audioClip->length()) + 0.1f);
        return static_cast<float>(audioClip->length());
    });
}

// ---- ActionMixerSnapshot ----

ActionMixerSnapshot::ActionMixerSnapshot() {
    category = ActionCategory::Sound;
    title = "Set Mixer snapshot";
    description = "Moves the audio mixer to one of its snapshots.";
}

void ActionMixerSnapshot::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("snapshotName", snapshotName);
    v.Field("changeTime", changeTime);
}

float ActionMixerSnapshot::Run() {
    return RunTimed(*this, [this] {
        // When the transition is refused there is nothing to wait for, so changeTime isn't
        // returned.
        if (!engine::World::Instance().audio().TransitionToSnapshot(snapshotName, changeTime)) return 0.0f;
        return changeTime;
    });
}

void ActionMixerSnapshot::Skip() {
    engine::World::Instance().audio().TransitionToSnapshot(snapshotName, 0);
}

// ---- ActionCheckMusicvol ----

ActionCheckMusicvol::ActionCheckMusicvol() {
    category = ActionCategory::Sound;
    title = "Is muted?";
    description = "Checks whether the sound effects or the music volume is 0.";
}

void ActionCheckMusicvol::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("myChecked", myChecked);
}

bool ActionCheckMusicvol::CheckCondition() {
    // Only exactly 0 counts as muted; 0.01 does not. The Sound choice looks at the effects volume
    // alone and ignores speech.
    return myChecked == SoundMusic::Sound ? Options::GetSFXVolume() == 0 : Options::GetMusicVolume() == 0;
}

// ---- SoundOnOff ----

SoundOnOff::SoundOnOff() {
    category = ActionCategory::Sound;
    title = "Mute Sound or Music";
    description = "Sets the sound effects and speech volumes, or the music volume, to full or to 0.";
}

void SoundOnOff::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("OnOff", OnOff);
    v.Field("myChecked", myChecked);
}

float SoundOnOff::Run() {
    // On means full volume, not the level from before muting: music at 0.4 switched off and on
    // again ends at 1.
    float volume = OnOff == SoundOnOffState::On ? 1.0f : 0.0f;
    if (myChecked == SoundMusic::Sound) {
        // Effects and speech move together here, while music has its own branch and is left alone.
        Options::SetSFXVolume(volume);
        Options::SetSpeechVolume(volume);
    } else {
        Options::SetMusicVolume(volume);
    }
    return 0;
}

}  // namespace fw
