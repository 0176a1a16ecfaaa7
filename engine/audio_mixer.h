// The software audio mixer: the single place where sound is mixed.
//
// The mixer owns a set of voices (one per playing sound source), a tree of mixer groups with named
// parameters and snapshots, and the listener's pause flag and master volume. Back ends drive it:
// the SDL back end calls Mix from its device callback to produce samples; the headless back end calls
// Advance once per frame, which moves playback exactly as mixing the same span of time would, but
// silently. Mixing a span in one call or in several, or advancing it instead, yields the same
// positions (up to floating-point rounding of the fractional frame).
//
// Threads: every public function locks one internal mutex, so the device callback may call Mix while
// the main thread changes voices. Mix does not allocate. Clips are immutable and shared, so a voice
// keeps its clip alive for as long as it refers to it.
//
// Voices are referred to by VoiceId (never 0, never reused). A voice has: a clip, a play state
// (Stopped, Playing, Paused), volume 0..1, pitch (playback-rate multiplier; a pitch of 0 or below holds
// the voice silent at its position), loop, a position in clip frames (timeSamples; `time` is the same
// in seconds), stereo pan -1 (left) .. 1 (right), mute, an output mixer group, and an
// ignoreListenerPause flag. Play starts from the beginning or, on request, from the current position;
// Stop rewinds to 0; Pause keeps the position and UnPause resumes it. A non-looping voice that reaches
// the end of its clip stops and rewinds; a looping one wraps. Changing the clip stops the voice.
// Out-of-range values are clamped (volume, pan, position); non-finite values are refused with a
// warning. Calls naming an unknown voice or group log a warning and do nothing (getters return
// the default). Warnings are logged with the lock held: a log sink must not call back into the mixer.
//
// Gain of a voice = volume * (linear gain of its group and of every ancestor up to the master group)
// * master volume; 0 when muted. Pan is a balance: pan p scales the left channel by min(1, 1 - p) and
// the right by min(1, 1 + p), so a centred mono voice plays at full level in both channels. While the
// listener is paused, voices without ignoreListenerPause neither sound nor advance. Gain changes
// between two Mix calls are ramped across the next mixed block to avoid clicks.
//
// Groups: group 0 is the master group, named "Master". Each group's volume is an attenuation in
// decibels (clamped to -80..20; -80 dB or below is silence). A group's volume may be exposed as a
// named parameter ("MusicVolume") for SetFloat/GetFloat. Snapshots are named sets of parameter values;
// TransitionToSnapshot moves each listed parameter linearly (in dB) from its current value to the
// snapshot's value over the given seconds of mixer time (Mix and Advance both move the mixer clock,
// also while the listener is paused). A new transition replaces a running one, starting from the
// values reached so far. Setting a parameter directly takes it out of a running transition.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

using MixerGroupId = int;
inline constexpr MixerGroupId kMasterGroup = 0;
inline constexpr MixerGroupId kNoMixerGroup = -1;

inline constexpr float kMinVolumeDb = -80.0f;  // at or below this a group is silent
inline constexpr float kMaxVolumeDb = 20.0f;

enum class VoicePlayState { Stopped, Playing, Paused };

// Where Play starts: at frame 0, or at the voice's current position (as set by SetTimeSamples, or
// where it was paused).
enum class PlayFrom { Start, Current };

// A copy of one voice's settings and position, for queries.
struct VoiceState {
    AudioClipPtr clip;
    VoicePlayState playState = VoicePlayState::Stopped;
    float volume = 1.0f;
    float pitch = 1.0f;
    float panStereo = 0.0f;
    bool loop = false;
    bool mute = false;
    bool ignoreListenerPause = false;
    MixerGroupId outputGroup = kMasterGroup;
    int timeSamples = 0;
    double time = 0.0;
    bool isPlaying() const { return playState == VoicePlayState::Playing; }
};

// Linear gain for an attenuation in dB (0 at or below kMinVolumeDb).
float DecibelsToGain(float db);

class AudioMixer {
  public:
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // ---- Voices ----
    VoiceId CreateVoice();
    void DestroyVoice(VoiceId id);
    bool HasVoice(VoiceId id) const;
    int voiceCount() const;
    // True when any voice is in the Playing state (also while the listener is paused).
    bool anyVoicePlaying() const;
    std::optional<VoiceState> GetVoiceState(VoiceId id) const;

    // Stops the voice and rewinds it. A null clip leaves the voice silent.
    void SetClip(VoiceId id, AudioClipPtr clip);
    AudioClipPtr clip(VoiceId id) const;

    // Refused with a warning when the voice has no clip; a clip of zero frames does not start.
    void Play(VoiceId id, PlayFrom from = PlayFrom::Start);
    void Stop(VoiceId id);
    // Pause affects only a playing voice, UnPause only a paused one.
    void Pause(VoiceId id);
    void UnPause(VoiceId id);
    VoicePlayState playState(VoiceId id) const;
    bool isPlaying(VoiceId id) const;

    void SetVolume(VoiceId id, float volume);
    float volume(VoiceId id) const;
    void SetPitch(VoiceId id, float pitch);
    float pitch(VoiceId id) const;
    void SetLoop(VoiceId id, bool loop);
    bool loop(VoiceId id) const;
    void SetPanStereo(VoiceId id, float pan);
    float panStereo(VoiceId id) const;
    void SetMute(VoiceId id, bool mute);
    bool mute(VoiceId id) const;
    void SetIgnoreListenerPause(VoiceId id, bool ignore);
    bool ignoreListenerPause(VoiceId id) const;
    void SetOutputGroup(VoiceId id, MixerGroupId group);
    MixerGroupId outputGroup(VoiceId id) const;

    // Position in clip frames, clamped to 0..samples - 1. Needs a clip.
    void SetTimeSamples(VoiceId id, int frame);
    int timeSamples(VoiceId id) const;
    // Position in seconds of the clip, clamped like SetTimeSamples (fractional frames are kept).
    void SetTime(VoiceId id, double seconds);
    double time(VoiceId id) const;

    // ---- Mixer groups and parameters ----
    // Adds a group under `parent`. Names are unique; a duplicate name or an unknown parent gives
    // kNoMixerGroup and a warning.
    MixerGroupId CreateGroup(std::string_view name, MixerGroupId parent = kMasterGroup);
    MixerGroupId FindGroup(std::string_view name) const;
    std::string groupName(MixerGroupId group) const;
    MixerGroupId groupParent(MixerGroupId group) const;
    bool SetGroupVolumeDb(MixerGroupId group, float db);
    float groupVolumeDb(MixerGroupId group) const;
    // Product of the linear gains of the group and its ancestors.
    float EffectiveGroupGain(MixerGroupId group) const;

    // Exposes a group's volume (dB) under a parameter name. A group has at most one parameter and a
    // name names one group; conflicts are refused with a warning.
    bool ExposeParameter(std::string_view name, MixerGroupId group);
    // False (and a warning) for an unknown parameter name.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float* value) const;

    // Adds or replaces a snapshot: parameter names and their values in dB.
    void AddSnapshot(std::string_view name, std::vector<std::pair<std::string, float>> values);
    bool HasSnapshot(std::string_view name) const;
    // Starts moving to the snapshot over `seconds` (0 or less: at once). Parameters it names that are
    // not exposed are skipped with a warning. False (and a warning) for an unknown snapshot.
    bool TransitionToSnapshot(std::string_view name, double seconds);
    // The snapshot last transitioned to ("" before any).
    std::string currentSnapshot() const;
    bool isTransitioning() const;

    // ---- Listener ----
    void SetListenerPaused(bool paused);
    bool listenerPaused() const;
    // Clamped to 0..1.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // ---- Driving ----
    // Overwrites `out` (frames * outChannels floats, interleaved) with the mix at outRate Hz, then
    // advances voices and the mixer clock by frames / outRate seconds. Mono clips feed both channels of
    // stereo output; stereo clips are averaged into mono output; channels beyond two are left silent.
    // Output is clamped to -1..1. Invalid arguments log an error and produce silence where possible.
    void Mix(float* out, int frames, int outChannels, int outRate);
    // Advances voices and the mixer clock by `seconds` without producing sound.
    void Advance(double seconds);
    // Seconds of mixer time since construction.
    double clockSeconds() const;

  private:
    struct Voice {
        AudioClipPtr clip;
        VoicePlayState state = VoicePlayState::Stopped;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        bool loop = false;
        bool mute = false;
        bool ignoreListenerPause = false;
        MixerGroupId group = kMasterGroup;
        double position = 0.0;   // in clip frames
        float lastGain = -1.0f;  // gain at the end of the previous mixed block; < 0: none
    };
    struct Group {
        std::string name;
        MixerGroupId parent = kNoMixerGroup;
        float volumeDb = 0.0f;
        std::string parameter;  // exposed parameter name, "" if none
    };
    struct TransitionTarget {
        MixerGroupId group;
        float from;
        float to;
    };

    Voice* FindVoice(VoiceId id, const char* operation);
    void SetPosition(VoiceId id, double frames, bool inSeconds);
    const Voice* FindVoice(VoiceId id, const char* operation) const;
    bool ValidGroup(MixerGroupId group) const {
        return group >= 0 && group < static_cast<int>(groups_.size());
    }
    MixerGroupId FindParameter(std::string_view name) const;
    void CancelTransitionOf(MixerGroupId group);
    float GroupGainLocked(MixerGroupId group) const;
    bool Advances(const Voice& v) const;
    // The one place positions move, so Mix and Advance agree.
    void AdvanceVoice(Voice& v, double seconds);
    void AdvanceLocked(double seconds);
    void MixVoice(Voice& v, float gain, float* out, int frames, int outChannels, int outRate);

    mutable std::mutex mutex_;
    std::map<VoiceId, Voice> voices_;  // ordered, so the mix sums in creation order every time
    VoiceId nextVoice_ = 1;
    std::vector<Group> groups_;
    std::map<std::string, std::vector<std::pair<std::string, float>>, std::less<>> snapshots_;
    std::string currentSnapshot_;
    std::vector<TransitionTarget> transition_;
    double transitionElapsed_ = 0.0;
    double transitionDuration_ = 0.0;
    bool listenerPaused_ = false;
    float masterVolume_ = 1.0f;
    double clock_ = 0.0;
};

}  // namespace engine
