/*
 * Mixes voices into an interleaved float buffer and moves their positions, the group volumes and
 * snapshot transitions forward in time. Mix clears the buffer, adds the advancing voices through
 * MixVoice, clamps the sum and then moves time on by the buffer's length. Advance does only that
 * last step, for runs without sound output; both end in AdvanceLocked. Parameters and snapshots
 * are further ways to set the volumes of the groups that voices play through. Public calls guard
 * shared state with mutex_, while helpers such as FindVoice, FindParameter and AdvanceLocked
 * expect the caller to hold it.
 */
#include "engine/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/finite.h"
#include "engine/log.h"

namespace engine {
namespace {

// Infinities are caught by the first two comparisons. NaN fails both and is recognised by not
// being equal to itself.
float ClampUnitSample(float v) {
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v == v ? v : 0.0f;  // a runaway gain product must not leak NaN to the device
}

// True means the value was refused and the caller should drop the call. The qualified name is
// required, as this function hides the one in the enclosing namespace.
bool RefuseNonFinite(double v, const char* what) {
    return engine::RefuseNonFinite(v, "audio mixer", what);
}

}  // namespace

// The lower limit counts as full silence, not as a very small gain, and the negated comparison
// sends NaN there too. Between the limits 20 dB is a factor of ten: 0 dB gives 1 and -20 dB gives
// 0.1.
float DecibelsToGain(float db) {
    if (!(db > kMinVolumeDb)) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxVolumeDb) / 20.0f);
}

AudioMixer::AudioMixer() {
    // Group ids are indexes into groups_, so the master group has to be added before any other.
    // Having no parent, it is where the walk in GroupGainLocked ends.
    groups_.push_back(Group{"Master", kNoMixerGroup, 0.0f, {}});
}

// ---- Voices -------------------------------------------------------------------------------------

AudioMixer::Voice* AudioMixer::FindVoice(VoiceId id, const char* operation) {
    // The caller must hold mutex_ and must not use the pointer after releasing it, since
    // DestroyVoice on another thread could then erase the voice. An unknown id is only logged;
    // callers check for null and fall back to a default.
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        LogWarning(std::string("audio mixer: ") + operation + " on unknown voice " + std::to_string(id));
        return nullptr;
    }
    return &it->second;
}

const AudioMixer::Voice* AudioMixer::FindVoice(VoiceId id, const char* operation) const {
    // Casting const away is acceptable because the other overload only looks up and logs.
    return const_cast<AudioMixer*>(this)->FindVoice(id, operation);
}

VoiceId AudioMixer::CreateVoice() {
    std::lock_guard lock(mutex_);
    // The counter only goes up and DestroyVoice does not give ids back, so a stale id finds
    // nothing instead of a newer voice.
    VoiceId id = nextVoice_++;
    voices_.emplace(id, Voice{});
    return id;
}

void AudioMixer::DestroyVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (FindVoice(id, "DestroyVoice")) voices_.erase(id);
}

bool AudioMixer::HasVoice(VoiceId id) const {
    std::lock_guard lock(mutex_);
    // Searches directly instead of through FindVoice, so asking about an unknown voice logs no
    // warning.
    return voices_.count(id) != 0;
}

int AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

bool AudioMixer::anyVoicePlaying() const {
    std::lock_guard lock(mutex_);
    // Looks at the state alone: a voice held by the listener pause or by a pitch of zero still
    // counts as playing.
    return std::any_of(voices_.begin(), voices_.end(),
                       [](const auto& entry) { return entry.second.state == VoicePlayState::Playing; });
}

// Copies the fields under one lock, so they belong to the same moment. Calling the single getters
// one after another could straddle a Mix.
std::optional<VoiceState> AudioMixer::GetVoiceState(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "GetVoiceState");
    if (!v) return std::nullopt;
    VoiceState s;
    s.clip = v->clip;
    s.playState = v->state;
    s.volume = v->volume;
    s.pitch = v->pitch;
    s.panStereo = v->pan;
    s.loop = v->loop;
    s.mute = v->mute;
    s.ignoreListenerPause = v->ignoreListenerPause;
    s.outputGroup = v->group;
    s.timeSamples = static_cast<int>(v->position);
    s.time = v->clip ? v->position / v->clip->frequency() : 0.0;
    return s;
}

// Stops and rewinds even if the clip is the same one. The old position has to go because it may
// lie past the end of the new clip.
void AudioMixer::SetClip(VoiceId id, AudioClipPtr clip) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetClip")) {
        v->clip = std::move(clip);
        v->state = VoicePlayState::Stopped;
        v->position = 0.0;
        // A negative lastGain means there is no gain to fade from, so MixVoice starts directly at
        // the target gain.
        v->lastGain = -1.0f;
    }
}

AudioClipPtr AudioMixer::clip(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "clip");
    return v ? v->clip : nullptr;
}

void AudioMixer::Play(VoiceId id, PlayFrom from) {
    std::lock_guard lock(mutex_);
    Voice* v = FindVoice(id, "Play");
    if (!v) return;
    if (!v->clip) {
        LogWarning("audio mixer: Play on voice " + std::to_string(id) + " which has no clip");
        return;
    }
    // Otherwise the position is kept, so one set by SetTime or left by Pause is where playback
    // starts.
    if (from == PlayFrom::Start) v->position = 0.0;
    v->lastGain = -1.0f;
    // An empty clip would never advance and so never reach its end; it goes straight to Stopped
    // instead of playing forever.
    v->state = v->clip->samples() > 0 ? VoicePlayState::Playing : VoicePlayState::Stopped;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "Stop")) {
        v->state = VoicePlayState::Stopped;
        // Unlike Pause, this loses the position. The clip stays attached, so Play works again
        // without SetClip.
        v->position = 0.0;
    }
}

void AudioMixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = FindVoice(id, "Pause");
    // Only a playing voice becomes Paused, so a later UnPause cannot start a voice that had been
    // stopped.
    if (v && v->state == VoicePlayState::Playing) v->state = VoicePlayState::Paused;
}

void AudioMixer::UnPause(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = FindVoice(id, "UnPause");
    if (v && v->state == VoicePlayState::Paused) {
        v->state = VoicePlayState::Playing;
        v->lastGain = -1.0f;
    }
}

VoicePlayState AudioMixer::playState(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "playState");
    return v ? v->state : VoicePlayState::Stopped;
}

bool AudioMixer::isPlaying(VoiceId id) const {
    // Takes no lock here, because playState already does.
    return playState(id) == VoicePlayState::Playing;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    // Has to come before the clamp, which would let NaN through. It touches no shared state and so
    // needs no lock.
    if (RefuseNonFinite(volume, "voice volume")) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetVolume")) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::volume(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "volume");
    return v ? v->volume : 1.0f;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    if (RefuseNonFinite(pitch, "voice pitch")) return;
    std::lock_guard lock(mutex_);
    // Stored without clamping. With zero or a negative pitch Advances returns false, so the voice
    // stays in place and silent while its state remains Playing.
    if (Voice* v = FindVoice(id, "SetPitch")) v->pitch = pitch;
}

float AudioMixer::pitch(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "pitch");
    return v ? v->pitch : 1.0f;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetLoop")) v->loop = loop;
}

bool AudioMixer::loop(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "loop");
    return v && v->loop;
}

void AudioMixer::SetPanStereo(VoiceId id, float pan) {
    if (RefuseNonFinite(pan, "stereo pan")) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetPanStereo")) v->pan = std::clamp(pan, -1.0f, 1.0f);
}

float AudioMixer::panStereo(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "panStereo");
    return v ? v->pan : 0.0f;
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetMute")) v->mute = mute;
}

bool AudioMixer::mute(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "mute");
    return v && v->mute;
}

void AudioMixer::SetIgnoreListenerPause(VoiceId id, bool ignore) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(id, "SetIgnoreListenerPause")) v->ignoreListenerPause = ignore;
}

bool AudioMixer::ignoreListenerPause(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "ignoreListenerPause");
    return v && v->ignoreListenerPause;
}

void AudioMixer::SetOutputGroup(VoiceId id, MixerGroupId group) {
    std::lock_guard lock(mutex_);
    Voice* v = FindVoice(id, "SetOutputGroup");
    if (!v) return;
    if (!ValidGroup(group)) {
        // A refused group leaves the voice on its earlier one, so v->group stays a valid id for
        // Mix.
        LogWarning("audio mixer: SetOutputGroup with unknown group " + std::to_string(group));
        return;
    }
    v->group = group;
}

MixerGroupId AudioMixer::outputGroup(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "outputGroup");
    return v ? v->group : kMasterGroup;
}

// Shared by SetTime and SetTimeSamples; frames holds seconds until it is converted below, which
// needs the clip's rate and therefore the lock. The play state is left alone, so a playing voice
// jumps and a stopped one remembers the place for a Play that keeps the position.
void AudioMixer::SetPosition(VoiceId id, double frames, bool inSeconds) {
    if (RefuseNonFinite(frames, "voice position")) return;
    std::lock_guard lock(mutex_);
    Voice* v = FindVoice(id, inSeconds ? "SetTime" : "SetTimeSamples");
    if (!v) return;
    if (!v->clip) {
        LogWarning("audio mixer: cannot set the position of voice " + std::to_string(id) + " without a clip");
        return;
    }
    if (inSeconds) frames *= v->clip->frequency();
    // The limit is the last frame, not the length, because MixVoice uses the position as an index:
    // in a 100-frame clip 150 becomes 99. An empty clip gives 0.
    const double last = std::max(0, v->clip->samples() - 1);
    if (frames < 0.0 || frames > last) {
        LogWarning("audio mixer: position " + std::to_string(frames) + " is outside clip '" +
                   v->clip->name() + "'; clamped");
        frames = std::clamp(frames, 0.0, last);
    }
    v->position = frames;
}

void AudioMixer::SetTimeSamples(VoiceId id, int frame) {
    SetPosition(id, frame, false);
}

int AudioMixer::timeSamples(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "timeSamples");
    return v ? static_cast<int>(v->position) : 0;
}

void AudioMixer::SetTime(VoiceId id, double seconds) {
    SetPosition(id, seconds, true);
}

double AudioMixer::time(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(id, "time");
    return v && v->clip ? v->position / v->clip->frequency() : 0.0;
}

// ---- Groups and parameters ----------------------------------------------------------------------

MixerGroupId AudioMixer::CreateGroup(std::string_view name, MixerGroupId parent) {
    std::lock_guard lock(mutex_);
    if (name.empty()) {
        LogWarning("audio mixer: a mixer group needs a name");
        return kNoMixerGroup;
    }
    // The parent must already exist, so its id is lower than the new one and the parent chain
    // cannot form a loop.
    if (!ValidGroup(parent)) {
        LogWarning("audio mixer: group '" + std::string(name) + "' has unknown parent " +
                   std::to_string(parent));
        return kNoMixerGroup;
    }
    // Names are kept unique because FindGroup returns the first match. "Master" is taken from the
    // start.
    for (const Group& g : groups_) {
        if (g.name == name) {
            LogWarning("audio mixer: a group named '" + std::string(name) + "' already exists");
            return kNoMixerGroup;
        }
    }
    groups_.push_back(Group{std::string(name), parent, 0.0f, {}});
    return static_cast<MixerGroupId>(groups_.size() - 1);
}

MixerGroupId AudioMixer::FindGroup(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<MixerGroupId>(i);
    }
    return kNoMixerGroup;
}

std::string AudioMixer::groupName(MixerGroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? groups_[group].name : std::string();
}

MixerGroupId AudioMixer::groupParent(MixerGroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? groups_[group].parent : kNoMixerGroup;
}

bool AudioMixer::SetGroupVolumeDb(MixerGroupId group, float db) {
    if (RefuseNonFinite(db, "group volume")) return false;
    std::lock_guard lock(mutex_);
    if (!ValidGroup(group)) {
        LogWarning("audio mixer: SetGroupVolumeDb on unknown group " + std::to_string(group));
        return false;
    }
    groups_[group].volumeDb = std::clamp(db, kMinVolumeDb, kMaxVolumeDb);
    // Without this, the next AdvanceLocked would overwrite the new value with that of a running
    // snapshot transition.
    CancelTransitionOf(group);
    return true;
}

float AudioMixer::groupVolumeDb(MixerGroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? groups_[group].volumeDb : 0.0f;
}

// The caller holds mutex_. Gains multiply along the chain: a group at -20 dB under a parent at -20
// dB gives 0.1 * 0.1 = 0.01, and one group at the lower limit silences all those beneath it.
float AudioMixer::GroupGainLocked(MixerGroupId group) const {
    float gain = 1.0f;
    // Parents always precede their children, so this walk ends at the master group.
    for (MixerGroupId g = group; ValidGroup(g); g = groups_[g].parent)
        gain *= DecibelsToGain(groups_[g].volumeDb);
    return gain;
}

// Leaves out the voice volume and masterVolume_, which Mix multiplies in separately.
float AudioMixer::EffectiveGroupGain(MixerGroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? GroupGainLocked(group) : 0.0f;
}

MixerGroupId AudioMixer::FindParameter(std::string_view name) const {
    // Groups with no exposed parameter have an empty name in that field, so an empty search would
    // wrongly match the first of them. The caller holds mutex_.
    if (name.empty()) return kNoMixerGroup;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].parameter == name) return static_cast<MixerGroupId>(i);
    }
    return kNoMixerGroup;
}

bool AudioMixer::ExposeParameter(std::string_view name, MixerGroupId group) {
    std::lock_guard lock(mutex_);
    if (name.empty() || !ValidGroup(group)) {
        LogWarning("audio mixer: cannot expose parameter '" + std::string(name) + "' on group " +
                   std::to_string(group));
        return false;
    }
    MixerGroupId owner = FindParameter(name);
    // Exposing the same pair again succeeds without a change. Otherwise a name belongs to one
    // group and a group has one name, so SetFloat has a single target.
    if (owner == group) return true;
    if (owner != kNoMixerGroup || !groups_[group].parameter.empty()) {
        LogWarning("audio mixer: parameter '" + std::string(name) + "' conflicts with an exposed parameter");
        return false;
    }
    groups_[group].parameter = std::string(name);
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    if (RefuseNonFinite(value, "mixer parameter")) return false;
    std::lock_guard lock(mutex_);
    MixerGroupId group = FindParameter(name);
    if (group == kNoMixerGroup) {
        LogWarning("audio mixer: SetFloat on unknown parameter '" + std::string(name) + "'");
        return false;
    }
    // A parameter is another name for the group's volume: this writes the same field as
    // SetGroupVolumeDb, with the same clamp and the same cancelled transition.
    groups_[group].volumeDb = std::clamp(value, kMinVolumeDb, kMaxVolumeDb);
    CancelTransitionOf(group);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float* value) const {
    std::lock_guard lock(mutex_);
    MixerGroupId group = FindParameter(name);
    // A null value pointer fails the same way as an unknown name. During a transition the result
    // is the volume reached so far, not the target.
    if (group == kNoMixerGroup || !value) {
        LogWarning("audio mixer: GetFloat on unknown parameter '" + std::string(name) + "'");
        return false;
    }
    *value = groups_[group].volumeDb;
    return true;
}

void AudioMixer::CancelTransitionOf(MixerGroupId group) {
    // Removes just this group's target; the other groups carry on with the transition. The caller
    // holds mutex_.
    std::erase_if(transition_, [group](const TransitionTarget& t) { return t.group == group; });
}

void AudioMixer::AddSnapshot(std::string_view name, std::vector<std::pair<std::string, float>> values) {
    std::lock_guard lock(mutex_);
    // Parameter names are not checked here but looked up when the transition starts, so a snapshot
    // may be added before its parameters are exposed. An existing snapshot of that name is
    // replaced.
    snapshots_.insert_or_assign(std::string(name), std::move(values));
}

bool AudioMixer::HasSnapshot(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return snapshots_.find(name) != snapshots_.end();
}

bool AudioMixer::TransitionToSnapshot(std::string_view name, double seconds) {
    if (RefuseNonFinite(seconds, "snapshot transition time")) return false;
    std::lock_guard lock(mutex_);
    auto it = snapshots_.find(name);
    if (it == snapshots_.end()) {
        LogWarning("audio mixer: unknown snapshot '" + std::string(name) + "'");
        return false;
    }
    // Groups that an unfinished transition was moving stay at the volume they had reached, and the
    // new one starts from there.
    transition_.clear();
    for (const auto& [parameter, value] : it->second) {
        MixerGroupId group = FindParameter(parameter);
        if (group == kNoMixerGroup || !IsFinite(value)) {
            LogWarning("audio mixer: snapshot '" + std::string(name) + "' sets unknown parameter '" +
                       parameter + "' or a non-finite value; skipped");
            continue;
        }
        // The starting volume is captured once, now, because AdvanceLocked computes each step from
        // the two end points and not from the previous step.
        transition_.push_back(
            {group, groups_[group].volumeDb, std::clamp(value, kMinVolumeDb, kMaxVolumeDb)});
    }
    // Recorded even if all the entries were skipped, in which case nothing is in transition.
    currentSnapshot_ = it->first;
    transitionElapsed_ = 0.0;
    // A negative time counts as zero. The call below passes zero seconds, so neither the clock nor
    // the voice positions move.
    transitionDuration_ = std::max(0.0, seconds);
    AdvanceLocked(0.0);  // applies a zero-length transition at once
    return true;
}

std::string AudioMixer::currentSnapshot() const {
    std::lock_guard lock(mutex_);
    return currentSnapshot_;
}

bool AudioMixer::isTransitioning() const {
    std::lock_guard lock(mutex_);
    return !transition_.empty();
}

// ---- Listener -----------------------------------------------------------------------------------

void AudioMixer::SetListenerPaused(bool paused) {
    std::lock_guard lock(mutex_);
    // Only this flag changes; the voices keep their Playing state, so resuming needs no record of
    // which ones were held.
    listenerPaused_ = paused;
}

bool AudioMixer::listenerPaused() const {
    std::lock_guard lock(mutex_);
    return listenerPaused_;
}

void AudioMixer::SetMasterVolume(float volume) {
    if (RefuseNonFinite(volume, "master volume")) return;
    std::lock_guard lock(mutex_);
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

// ---- Driving ------------------------------------------------------------------------------------

bool AudioMixer::Advances(const Voice& v) const {
    // Mix and AdvanceVoice share this test, so a voice is mixed exactly when its position moves.
    // Changing the rule in one place only would make sound and position drift apart.
    return v.state == VoicePlayState::Playing && v.clip && v.clip->samples() > 0 && v.pitch > 0.0f &&
           (!listenerPaused_ || v.ignoreListenerPause);
}

void AudioMixer::AdvanceVoice(Voice& v, double seconds) {
    if (!Advances(v)) return;
    const double length = v.clip->samples();
    // Counted in frames of the clip: half a second at 44100 Hz and pitch 2 adds 44100 frames.
    v.position += seconds * v.clip->frequency() * static_cast<double>(v.pitch);
    if (v.position < length) return;
    if (v.loop) {
        // The remainder keeps the overshoot, even across several rounds: position 250 in a clip of
        // 100 frames becomes 50.
        v.position = std::fmod(v.position, length);
    } else {
        v.state = VoicePlayState::Stopped;
        // Rewinding lets a Play that keeps the position start from the beginning instead of at the
        // end.
        v.position = 0.0;
        v.lastGain = -1.0f;
    }
}

// The caller holds mutex_. The clock and transitions go on while the listener is paused; only the
// voices are held back, by Advances.
void AudioMixer::AdvanceLocked(double seconds) {
    clock_ += seconds;
    for (auto& entry : voices_) AdvanceVoice(entry.second, seconds);
    if (transition_.empty()) return;
    transitionElapsed_ += seconds;
    // The fraction is capped at 1 so that a long step cannot overshoot the target. The blend is
    // linear in decibels: from -20 to 0 over 2 seconds, 0.5 seconds gives t = 0.25 and -15 dB.
    double t = transitionDuration_ > 0.0 ? std::min(1.0, transitionElapsed_ / transitionDuration_) : 1.0;
    for (const TransitionTarget& target : transition_) {
        groups_[target.group].volumeDb = static_cast<float>(target.from + (target.to - target.from) * t);
    }
    if (t >= 1.0) transition_.clear();
}

void AudioMixer::Advance(double seconds) {
    // A NaN would stick in the clock and the positions, and a negative time could move a position
    // below the first frame, where MixVoice would index before the data.
    if (!IsFinite(seconds) || seconds < 0.0) {
        LogWarning("audio mixer: Advance needs a finite, non-negative time; ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    AdvanceLocked(seconds);
}

double AudioMixer::clockSeconds() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

// Adds one voice to what is already in out. Needs a voice that passes Advances and at least one
// frame. The position is read but not stored back; AdvanceLocked moves it once all voices are
// mixed.
void AudioMixer::MixVoice(Voice& v, float gain, float* out, int frames, int outChannels, int outRate) {
    const float start = v.lastGain < 0.0f ? gain : v.lastGain;
    v.lastGain = gain;
    if (start == 0.0f && gain == 0.0f) return;  // silent, but still advances afterwards

    const AudioClip& clip = *v.clip;
    const float* data = clip.data().data();
    const int length = clip.samples();
    const bool stereoClip = clip.channels() == 2;
    const bool loop = v.loop;
    // Clip frames per output frame. A 22050 Hz clip at pitch 1 into a 44100 Hz output steps by
    // 0.5.
    const double step = clip.frequency() * static_cast<double>(v.pitch) / outRate;
    // Spreads a gain change over the buffer to avoid a click. From 0 to 1 over 4 frames the gains
    // are 0, 0.25, 0.5 and 0.75; the next buffer begins at 1.
    const float gainStep = (gain - start) / static_cast<float>(frames);
    // Panning turns down the far side and never boosts the near one: 0.5 gives 0.5 on the left and
    // 1 on the right, and 0 leaves both at 1.
    const float leftPan = std::min(1.0f, 1.0f - v.pan);
    const float rightPan = std::min(1.0f, 1.0f + v.pan);

    double p = v.position;
    for (int i = 0; i < frames; ++i, p += step) {
        if (p >= length) {
            if (!loop) break;
            p = std::fmod(p, static_cast<double>(length));
        }
        const int i0 = static_cast<int>(p);
        const float frac = static_cast<float>(p - i0);
        int i1 = i0 + 1;
        // The last frame has no right neighbour. A loop blends into frame 0 for a smooth join;
        // otherwise the frame is blended with itself, which avoids reading past the data.
        if (i1 >= length) i1 = loop ? 0 : i0;
        const float g = start + gainStep * static_cast<float>(i);
        float left, right;
        if (stereoClip) {
            const float* a = data + static_cast<std::size_t>(i0) * 2;
            const float* b = data + static_cast<std::size_t>(i1) * 2;
            left = a[0] + (b[0] - a[0]) * frac;
            right = a[1] + (b[1] - a[1]) * frac;
        } else {
            // Linear interpolation between neighbours: at position 10.25 the result is three
            // quarters of frame 10 and one quarter of frame 11.
            left = right = data[i0] + (data[i1] - data[i0]) * frac;
        }
        float* o = out + static_cast<std::size_t>(i) * outChannels;
        if (outChannels == 1) {
            // With one output channel a stereo clip is averaged and the pan has no effect. With
            // more than two, only the first two receive sound and the rest keep what they had.
            o[0] += g * (stereoClip ? 0.5f * (left + right) : left);
        } else {
            o[0] += g * leftPan * left;
            o[1] += g * rightPan * right;
        }
    }
}

void AudioMixer::Mix(float* out, int frames, int outChannels, int outRate) {
    if (frames == 0) return;
    if (!out || frames < 0 || outChannels < 1 || outRate < 1) {
        LogError("audio mixer: Mix called with invalid buffer, frame count, channel count or rate");
        // Where the arguments still describe a buffer it is silenced, so the device does not play
        // leftover memory.
        if (out && frames > 0 && outChannels > 0)
            std::fill(out, out + std::size_t(frames) * outChannels, 0.0f);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(outChannels);
    std::fill(out, out + count, 0.0f);

    std::lock_guard lock(mutex_);
    for (auto& entry : voices_) {
        Voice& v = entry.second;
        if (!Advances(v)) {
            // Forgets the gain while the voice is held, so it comes back at its target gain and
            // not with a fade from an outdated one.
            v.lastGain = -1.0f;
            continue;
        }
        // Mute is a gain of zero instead of a skipped voice, so it fades over one buffer and the
        // position keeps moving.
        float gain = v.mute ? 0.0f : v.volume * GroupGainLocked(v.group) * masterVolume_;
        MixVoice(v, gain, out, frames, outChannels, outRate);
    }
    // Clamped only after all voices are added, because a later one may bring the sum back into
    // range: 0.8 + 0.6 - 0.5 is 0.9, while clamping after the second would give 0.5.
    for (std::size_t i = 0; i < count; ++i) out[i] = ClampUnitSample(out[i]);
    // Positions move by the same rule as Advance, so a silent run and a mixed run agree.
    AdvanceLocked(static_cast<double>(frames) / outRate);
}

}  // namespace engine
