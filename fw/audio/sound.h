// Sound: every sound the framework plays, wrapped around one engine audio source on its object.
//
// The sound owns the source's volume. The volume wanted now (maxVolume) is the sound's relative
// volume times the player's option for its category (unless the settings control volume through
// mixer groups), lowered while a voice clip plays (ducking: sound effects and music only). The
// volume applied (smoothVolume) moves toward it a little each frame, and fades in and out scale it.
// Volumes are recomputed on events (options, speech, player) and while a timed change runs, never
// otherwise.
//
// The sound registers with the state handler while enabled, which calls _Update once per frame. A
// paused game holds sounds that do not play while paused: they are not updated, the listener pause
// keeps them silent where they are, and they still count as playing.
//
// A sound without an audio source ignores play requests; a volume change reports the missing source.
#pragma once

#include <string>

#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"
#include "fw/core/fade_type.h"
#include "fw/core/sound_port.h"

namespace fw {

class Sound : public engine::Component, public Authored, public SoundPort {
  public:
    SoundType soundType = SoundType::SFX;
    bool playWhilePaused = false;
    float relativeVolume = 1;
    bool surviveSceneChange = false;

    float maxVolume = 1;
    float smoothVolume = 1;
    float smoothUpdateSpeed = 20;

    // A positive fadeTime means a fade runs; it counts down from originalFadeTime.
    float fadeTime = 0;
    float originalFadeTime = 0;
    FadeType fadeType = FadeType::fadeIn;

    // The category volume of sounds of the Other type (set by SetVolume).
    float otherVolume = 1;

    // A timed change of relativeVolume from originalRelativeVolume to targetRelativeVolume.
    float originalRelativeVolume = 1;
    float targetRelativeVolume = 1;
    float relativeChangeTime = 0;
    float originalRelativeChangeTime = 0;

    bool applicationIsPaused = false;
    bool gameIsPaused = false;

    void VisitFields(FieldVisitor& v) override;

    // ---- Playing ----
    // From the start, with the given loop flag.
    void Play(bool loop);
    // As the source is set up (its own clip and loop flag).
    void Play();
    void Play(engine::AudioClipPtr clip, bool loop, int timeSamples = 0);
    // An authored clip: as above, and the clip's asset path is kept for the sound's save record.
    void Play(const AssetRef<engine::AudioClip>& clip, bool loop, int timeSamples = 0);
    void PlayAtPoint(bool loop, int samplePoint);
    // Replays with the source's own loop flag.
    void Interact();
    void TurnOn();
    // Fades out over 0.2 s.
    void TurnOff();
    void Stop();
    void Kill() { Stop(); }

    // Only with a clip: starts at `timeSamples`, silent, and rises to full volume over fadeTime.
    void FadeIn(float fadeTime, bool loop, int timeSamples = 0);
    // A fade-out when the time is positive and the source plays; otherwise stops at once.
    void FadeOut(float fadeTime);
    bool IsFading() const { return fadeTime > 0; }
    bool IsFadingOut() const { return fadeTime > 0 && fadeType == FadeType::fadeOut; }
    bool IsPlaying() const;
    bool IsPlaying(const engine::AudioClip* clip) const;

    // ---- Volume ----
    void SetVolume(float volume);
    // Moves relativeVolume to the new value over changeTime seconds (at once for 0 or less).
    void ChangeRelativeVolume(float newRelativeVolume, float changeTime);
    void SetMaxVolume() override;
    void SnapSmoothVolume() { smoothVolume = maxVolume; }

    // Fades this sound out over 0.1 s when it is of `type`, plays, is not `ignoreSound` and is not
    // already fading out.
    void EndOld(SoundType type, const Sound* ignoreSound);
    // Destroys a sound kept across scenes that is silent and belongs to no player. Soundtracks never.
    void TryDestroy() override;
    bool IsHeldByPause() const override { return gameIsPaused && !playWhilePaused; }
    void PlayClip(engine::AudioClipPtr clip, bool loop, bool avoidRestarting) override;

    // The engine audio source on the object, looked up (and set up) on first use; null without one.
    engine::AudioSource* GetAudioSource();
    const engine::AudioSource* GetAudioSource() const;
    // The asset path of the clip the source holds, "" when it was not authored.
    const std::string& clipAssetPath() const { return clipAssetPath_; }
    // The clip with this asset path: one a sound has held in this run, else a loadable asset of
    // that name; null when neither is known.
    static engine::AudioClipPtr FindClip(const std::string& assetPath);

    // The sound's part of its save record. `Record` is any record with these fields (the remembered
    // sound's record): isPlaying, isLooping, samplePoint, clipID, relativeVolume, maxVolume,
    // smoothVolume, fadeTime, originalFadeTime, fadeType, otherVolume, targetRelativeVolume,
    // originalRelativeVolume, relativeChangeTime, originalRelativeChangeTime.
    template <class Record>
    Record GetSaveData(Record data);
    // Plays at the saved point (with its loop flag, after restoring a known saved clip) or stops, then
    // restores the volumes and the fade state.
    template <class Record>
    void LoadData(const Record& data);

    // ---- Engine calls ----
    void OnEnable() override;
    // Registers again: a sound enabled in a scene before its framework started had no state handler.
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void _Update() override;
    void StopIfSkippable() override;

  protected:
    virtual bool IsSoundtrack() const { return false; }
    // The frame time the sound moves by now; false when a paused game holds it.
    bool FrameDelta(float& dt) const;
    void SetSmoothVolume();
    // Shared by the plays: no fade, fresh volume, applied, started.
    void StartPlaying(engine::AudioSource& source, bool fromCurrentPosition);
    void RaisePlaySound(float fade);
    void RaiseStopSound(float fade);
    void AssignClip(engine::AudioSource& source, engine::AudioClipPtr clip, std::string assetPath);
    virtual void OnInitialiseScene();
    void OnChangeVolume(SoundType type, float newVolume);
    void OnEnterGameState(GameState state);
    // Loads a clip kept under `assetPath` by any sound (null when none is known).
    static engine::AudioClipPtr KnownClip(const std::string& assetPath);

  private:
    float CategoryVolume() const;
    float DuckingFactor() const;
    void RestoreSaveFields(bool isPlaying, bool isLooping, int samplePoint, const std::string& clipID);
    bool BelongsToPlayer() const;

    engine::Handle<engine::AudioSource> source_;
    bool sourceLookedUp_ = false;
    // The source was set to play when enabled; it starts (fading in) when the volumes are applied.
    bool autoPlay_ = false;
    std::string clipAssetPath_;
    Subscription onInitialiseScene_;
    Subscription onChangeVolume_;
    Subscription onEnterGameState_;
};

template <class Record>
Record Sound::GetSaveData(Record data) {
    const engine::AudioSource* source = GetAudioSource();
    data.isPlaying = IsPlaying();
    data.isLooping = source && source->loop();
    data.samplePoint = source ? source->timeSamples() : 0;
    data.clipID = source && source->clip() ? clipAssetPath_ : std::string();
    data.relativeVolume = relativeVolume;
    data.maxVolume = maxVolume;
    data.smoothVolume = smoothVolume;
    data.fadeTime = fadeTime;
    data.originalFadeTime = originalFadeTime;
    data.fadeType = static_cast<int>(fadeType);
    data.otherVolume = otherVolume;
    data.targetRelativeVolume = targetRelativeVolume;
    data.originalRelativeVolume = originalRelativeVolume;
    data.relativeChangeTime = relativeChangeTime;
    data.originalRelativeChangeTime = originalRelativeChangeTime;
    return data;
}

template <class Record>
void Sound::LoadData(const Record& data) {
    RestoreSaveFields(data.isPlaying, data.isLooping, data.samplePoint, data.clipID);
    relativeVolume = data.relativeVolume;
    maxVolume = data.maxVolume;
    smoothVolume = data.smoothVolume;
    fadeTime = data.fadeTime;
    originalFadeTime = data.originalFadeTime;
    fadeType = data.fadeType == static_cast<int>(FadeType::fadeOut) ? FadeType::fadeOut : FadeType::fadeIn;
    otherVolume = data.otherVolume;
    targetRelativeVolume = data.targetRelativeVolume;
    originalRelativeVolume = data.originalRelativeVolume;
    relativeChangeTime = data.relativeChangeTime;
    originalRelativeChangeTime = data.originalRelativeChangeTime;
}

}  // namespace fw
