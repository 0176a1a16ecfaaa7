// Soundtracks: the music and ambience engines, persistent sounds that play tracks picked by ID from
// the settings' lists.
//
// A soundtrack keeps a queue: entry 0 is the track playing now, the rest play after it in order (a
// queued entry with a fade time starts that long before the current clip ends, crossfading or fading
// out then in). It remembers where each track was left so it can resume there, keeps the last stopped
// queue for ResumeLastQueue, and writes all this into the main save record as short texts:
//   queue:   trackID:loop(1/0):fadeTime:crossfade(1/0):loopingOverlapTime, entries joined by "|"
//   samples: trackID:timeSample, joined by "|"
// Numbers are written locale-independently; reading skips an entry with fewer than four fields.
//
// Crossfades play the old track on a copy (MusicCrossfade, a child object with its own source) that
// fades out while the soundtrack's own source fades the new track in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fw/audio/sound.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/soundtrack_port.h"

namespace fw {

struct QueuedSoundtrack {
    int trackID = 0;
    bool trackLoop = false;
    float fadeTime = 0;
    bool isCrossfade = false;
    bool doResume = false;
    int newTimeSamples = 0;
    float loopingOverlapTime = 0;
    bool operator==(const QueuedSoundtrack&) const = default;
};

struct SoundtrackSample {
    int trackID = 0;
    int timeSample = 0;
    bool operator==(const SoundtrackSample&) const = default;
};

namespace SoundtrackText {
std::string QueueToText(const std::vector<QueuedSoundtrack>& queue);
// Entries with fewer than four fields, or whose ID is not a number, are skipped.
std::vector<QueuedSoundtrack> QueueFromText(std::string_view text);
std::string SamplesToText(const std::vector<SoundtrackSample>& samples);
// Entries that are not two integers are skipped.
std::vector<SoundtrackSample> SamplesFromText(std::string_view text);
}  // namespace SoundtrackText

// The old track fading out on a copy of the soundtrack's source.
class MusicCrossfade : public engine::Component {
  public:
    // Copies the source's clip, group, volume, position and loop onto a new source on this object and
    // fades it out over fadeTime. False (nothing plays) without a clip or with no positive time.
    bool FadeOut(const engine::AudioSource& source, float fadeTime, bool ignoreListenerPause);
    // Moves the fade on; destroys the object when it has run out. False once finished.
    bool _Update(float dt);
    bool IsPlaying() const;
    engine::AudioSource* audioSource() const { return _audioSource.get(); }

    float fadeTime = 0;
    float originalFadeTime = 0;
    float originalVolume = 0;

  private:
    engine::Handle<engine::AudioSource> _audioSource;
};

// Where a soundtrack's behaviour is authored in the settings.
struct SoundtrackSettings {
    std::vector<MusicStorage> SettingsManager::*storages;
    bool SettingsManager::*playWhilePaused;
    float SettingsManager::*loadFadeTime;
    bool SettingsManager::*crossfadeWhenLoading;
    bool SettingsManager::*restartTrackWhenLoading;
    // The group of tracks without their own.
    std::string SettingsManager::*mixerGroup;
};

class Soundtrack : public Sound, public SoundtrackPort {
  public:
    std::vector<QueuedSoundtrack> queuedSoundtrack;
    std::vector<engine::Handle<MusicCrossfade>> crossfades;
    std::vector<QueuedSoundtrack> lastQueuedSoundtrack;
    std::vector<SoundtrackSample> oldSoundtrackSamples;
    int lastTimeSamples = 0;

    float delayTime = 0;
    int delayAudioID = -1;
    float delayFadeTime = 0;
    bool delayLoop = false;
    bool delayResumeIfPlayedBefore = false;
    int delayNewTrackTimeSamples = 0;

    bool wasPlayingLastFrame = false;

    // Start a track (see the class comment); the time the change takes: 0, the fade time, or twice
    // it for a fade-out then in (less when the old track was already fading out: it goes on from where
    // it was). Whatever is heard when a change comes, even a track fading out before a delayed
    // start, is what the new track crossfades or fades from.
    float Play(int trackID, bool loop, bool isQueued, float fadeTime, bool resumeIfPlayedBefore = false,
               int newTrackTimeSamples = 0, float loopingOverlapTime = 0);
    float Crossfade(int trackID, bool loop, bool isQueued, float fadeTime, bool resumeIfPlayedBefore = false,
                    int newTrackTimeSamples = 0, float loopingOverlapTime = 0);
    float ResumeLastQueue(float fadeTime, bool playFromStart);
    float StopAll(float fadeTime, bool storeCurrentIndex = true);
    float ForceStopAll(float fadeTime, bool storeCurrentIndex = true);
    void ClearSoundtrackQueue();
    int GetCurrentTrackID() const { return queuedSoundtrack.empty() ? -1 : queuedSoundtrack.front().trackID; }
    bool IsCrossfading() const;
    void SyncTrackWithCurrent(int trackID, int sampleOffset);
    void SetRelativeVolume(float newVolume);
    void CreateNewCrossfade(float fadeTime);
    int GetTimeSamplesToSave();

    // ---- Settings-backed behaviour ----
    virtual bool EndsOthers() const { return false; }
    virtual const std::vector<MusicStorage>* Storages() const;
    virtual bool IsMusic() const = 0;
    virtual float LoadFadeTime() const;
    virtual bool CrossfadeWhenLoading() const;
    virtual bool RestartTrackWhenLoading() const;
    virtual std::string MixerGroupName() const;

    // ---- Main record ----
    SoundtrackSaveData SaveMainData() override;
    void LoadMainData(const SoundtrackSaveData& data) override;
    void PrepareSaveBeforeThreading() override { timeSamplesBackup = GetTimeSamplesToSave(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void _Update() override;

    int timeSamplesBackup = -1;

  protected:
    virtual const SoundtrackSettings& SettingsFields() const = 0;
    bool IsSoundtrack() const override { return true; }
    void OnInitialiseScene() override;

  private:
    float HandlePlay(int trackID, bool loop, bool isQueued, float fadeTime, bool isCrossfade,
                     bool resumeIfPlayedBefore, int newTrackTimeSamples, float loopingOverlapTime);
    const MusicStorage* FindStorage(int trackID) const;
    // The track's clip is on the source and playing.
    bool HeadIsLoadedAndPlaying() const;
    void SetupAudioSourceForSoundtrack(const MusicStorage& storage);
    void StoreSample(int trackID, int sample);
    int RememberedSample(int trackID) const;
    // Fades the current track out, then `next` in; returns the time until `next` starts.
    float FadeOutThenIn(const MusicStorage& next, float fadeTime, bool loop, bool resume, int newTimeSamples);
    void AfterDelay();
    void UpdateCrossfades(float dt);
    void DestroyCrossfades();
    void RaisePlaySoundtrack(int trackID, bool loop, float fadeTime, int startingSample);
    void RaiseStopSoundtrack(float fadeTime);
    void ResetAll();

    Subscription onRestartGame_;
};

class Music : public Soundtrack {
  public:
    Music() { soundType = SoundType::Music; }
    void VisitFields(FieldVisitor& /*v*/) override {}
    bool EndsOthers() const override;
    bool IsMusic() const override { return true; }

  protected:
    const SoundtrackSettings& SettingsFields() const override;
};

class Ambience : public Soundtrack {
  public:
    Ambience() { soundType = SoundType::SFX; }
    void VisitFields(FieldVisitor& /*v*/) override {}
    bool IsMusic() const override { return false; }

  protected:
    const SoundtrackSettings& SettingsFields() const override;
};

}  // namespace fw
