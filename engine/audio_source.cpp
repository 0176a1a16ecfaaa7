/*
 * Forwards playback control and properties to one mixer voice, which holds the state, so nothing
 * is cached here. One-shots are the exception: each gets an extra voice whose id is kept in a
 * list. Update frees those that have ended, while disabling or destroying the component frees the
 * rest. Pause, Stop and isPlaying act on the main voice alone.
 */
#include "engine/audio_source.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

AudioSource::AudioSource() : voice_(World::Instance().audio().CreateVoice()) {}

AudioSource::~AudioSource() {
    // Destruction without OnDestroy (a component never attached) still frees the voices.
    AudioMixer& m = World::Instance().audio();
    if (voice_ != kNoVoice) m.DestroyVoice(voice_);
    for (VoiceId v : oneShots_) m.DestroyVoice(v);
}

AudioMixer& AudioSource::mixer() const {
    return World::Instance().audio();
}

void AudioSource::SetClip(AudioClipPtr c) {
    mixer().SetClip(voice_, std::move(c));
}
AudioClipPtr AudioSource::clip() const {
    return mixer().clip(voice_);
}
void AudioSource::Play() {
    mixer().Play(voice_, PlayFrom::Start);
}
// Uses Play from the current position instead of the mixer's UnPause, which affects only paused
// voices. A stopped voice moved with SetTimeSamples therefore starts from there too.
void AudioSource::UnPause() {
    mixer().Play(voice_, PlayFrom::Current);
}
void AudioSource::Pause() {
    mixer().Pause(voice_);
}
void AudioSource::Stop() {
    mixer().Stop(voice_);
}
bool AudioSource::isPlaying() const {
    return mixer().isPlaying(voice_);
}
float AudioSource::volume() const {
    return mixer().volume(voice_);
}
void AudioSource::SetVolume(float v) {
    mixer().SetVolume(voice_, v);
}
float AudioSource::pitch() const {
    return mixer().pitch(voice_);
}
void AudioSource::SetPitch(float p) {
    mixer().SetPitch(voice_, p);
}
bool AudioSource::loop() const {
    return mixer().loop(voice_);
}
void AudioSource::SetLoop(bool l) {
    mixer().SetLoop(voice_, l);
}
bool AudioSource::mute() const {
    return mixer().mute(voice_);
}
void AudioSource::SetMute(bool m) {
    mixer().SetMute(voice_, m);
}
float AudioSource::panStereo() const {
    return mixer().panStereo(voice_);
}
void AudioSource::SetPanStereo(float p) {
    mixer().SetPanStereo(voice_, p);
}
bool AudioSource::ignoreListenerPause() const {
    return mixer().ignoreListenerPause(voice_);
}
void AudioSource::SetIgnoreListenerPause(bool i) {
    mixer().SetIgnoreListenerPause(voice_, i);
}
MixerGroupId AudioSource::outputAudioMixerGroup() const {
    return mixer().outputGroup(voice_);
}
void AudioSource::SetOutputAudioMixerGroup(MixerGroupId g) {
    mixer().SetOutputGroup(voice_, g);
}
int AudioSource::timeSamples() const {
    return mixer().timeSamples(voice_);
}
void AudioSource::SetTimeSamples(int f) {
    mixer().SetTimeSamples(voice_, f);
}
double AudioSource::time() const {
    return mixer().time(voice_);
}
void AudioSource::SetTime(double s) {
    mixer().SetTime(voice_, s);
}

// Copies the source's settings once, so later changes to the source don't reach a sounding
// one-shot. Loop is not copied, so the voice ends by itself and Update can free it.
void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c) return;
    AudioMixer& m = mixer();
    VoiceId v = m.CreateVoice();
    m.SetClip(v, std::move(c));
    // With volume 0.5 and scale 0.5 the voice gets 0.25; the mixer clamps products outside 0..1.
    m.SetVolume(v, volume() * volumeScale);
    m.SetPitch(v, pitch());
    m.SetPanStereo(v, panStereo());
    m.SetMute(v, mute());
    m.SetIgnoreListenerPause(v, ignoreListenerPause());
    m.SetOutputGroup(v, outputAudioMixerGroup());
    // Started last because the mixer locks per call: the device thread may mix between these calls
    // and must not sound a half-configured voice.
    m.Play(v);
    oneShots_.push_back(v);
}

void AudioSource::OnEnable() {
    // The clip check avoids the mixer's warning for playing a voice without one.
    if (playOnAwake && clip()) Play();
}

void AudioSource::OnDisable() {
    Stop();
    for (VoiceId v : oneShots_) mixer().DestroyVoice(v);
    oneShots_.clear();
}

void AudioSource::Update() {
    AudioMixer& m = mixer();
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&m](VoiceId v) {
                                       // A voice held by the listener's pause still counts as
                                       // playing, so it survives until it really ends.
                                       if (m.isPlaying(v) || m.playState(v) == VoicePlayState::Paused)
                                           return false;
                                       m.DestroyVoice(v);
                                       return true;
                                   }),
                    oneShots_.end());
}

void AudioSource::OnDestroy() {
    AudioMixer& m = mixer();
    m.DestroyVoice(voice_);
    // Clearing the id and the list keeps the destructor from destroying the same voices again,
    // which would log warnings.
    voice_ = kNoVoice;
    for (VoiceId v : oneShots_) m.DestroyVoice(v);
    oneShots_.clear();
}

}  // namespace engine
