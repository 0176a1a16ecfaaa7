// AudioSource: a component that plays one clip through the world's mixer.
//
// Each source owns one mixer voice for its whole life; every property reads and writes that voice,
// so the mixer is the single truth (the SDL device thread reads it while the game runs). The voice
// is destroyed with the component. Disabling the component or deactivating its object stops the
// sound (as a switched-off object falls silent); playOnAwake starts it when the component is enabled.
// Positions are in clip frames (timeSamples) or seconds (time). All calls from the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/audio_mixer.h"
#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    void SetClip(AudioClipPtr clip);
    AudioClipPtr clip() const;

    void Play();
    // Plays from where the position was left (or set).
    void UnPause();
    void Pause();
    void Stop();
    // Plays `clip` once at `volumeScale` on a voice of its own, leaving this source's clip alone.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
    bool isPlaying() const;

    float volume() const;
    void SetVolume(float v);
    float pitch() const;
    void SetPitch(float p);
    bool loop() const;
    void SetLoop(bool l);
    bool mute() const;
    void SetMute(bool m);
    float panStereo() const;
    void SetPanStereo(float p);
    bool ignoreListenerPause() const;
    void SetIgnoreListenerPause(bool ignore);
    // The mixer group this source plays into (kMasterGroup by default).
    MixerGroupId outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(MixerGroupId group);
    int timeSamples() const;
    void SetTimeSamples(int frame);
    double time() const;
    void SetTime(double seconds);

    bool playOnAwake = false;
    VoiceId voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    AudioMixer& mixer() const;
    VoiceId voice_ = kNoVoice;
    std::vector<VoiceId> oneShots_;  // released once they finish
};

}  // namespace engine
