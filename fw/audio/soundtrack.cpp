/*
 * Plays numbered tracks from a queue on one audio source; the front entry is the track wanted now.
 * A play request joins the queue or replaces it, through a crossfade, a fade-out followed by a
 * fade-in, or a direct cut. For a crossfade, the outgoing sound is copied to a child object before
 * the source takes the new clip. The frame pass moves the crossfades, counts down a delayed start
 * and hands over between queue entries. Stopping keeps the queue and position for a later resume.
 * Music and Ambience share this code and differ in the settings fields they point to.
 */
#include "fw/audio/soundtrack.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/audio/audio_mixing.h"
#include "fw/core/engine_world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/saved_text.h"
#include "fw/core/state_handler.h"

namespace fw {

namespace {

// Looked up on every call and possibly null, so each user checks it and falls back to false, 0, no
// storages or an empty group name.
const SettingsManager* Settings() {
    return KickStarter::settingsManager();
}

}  // namespace

// ---- Saved texts ----

namespace SoundtrackText {

// An entry holds track ID, loop digit, fade time, crossfade digit and overlap time, in the order
// QueueFromText reads them. The resume flag and start sample are not written, so a loaded entry
// has the struct's defaults for both.
std::string QueueToText(const std::vector<QueuedSoundtrack>& queue) {
    std::vector<std::string> entries;
    for (const auto& q : queue) {
        entries.push_back(
            SavedText::ToText(q.trackID) + ":" + std::string(SavedText::BoolToDigit(q.trackLoop)) + ":" +
            SavedText::ToText(q.fadeTime) + ":" + std::string(SavedText::BoolToDigit(q.isCrossfade)) + ":" +
            SavedText::ToText(q.loopingOverlapTime));
    }
    return SavedText::Join(entries, "|");
}

// An entry with fewer than four fields or an unreadable ID is skipped and the rest still load. The
// fifth field is optional: "3:1:2:1" gives track 3, looping, with a 2 s crossfade and the default
// overlap time.
std::vector<QueuedSoundtrack> QueueFromText(std::string_view text) {
    std::vector<QueuedSoundtrack> queue;
    if (text.empty()) return queue;
    for (const std::string& entry : SavedText::Split(text, "|")) {
        std::vector<std::string> fields = SavedText::Split(entry, ":");
        QueuedSoundtrack q;
        if (fields.size() < 4 || !SavedText::TryParseInt(fields[0], q.trackID)) continue;
        q.trackLoop = SavedText::ParseInt(fields[1]) == 1;
        q.fadeTime = SavedText::ParseFloat(fields[2]);
        if (!std::isfinite(q.fadeTime)) q.fadeTime = 0;
        // A crossfade needs a positive time, as in HandlePlay, so "3:1:0:1" loads as a plain
        // change. The fade time must therefore be read and checked before this line.
        q.isCrossfade = SavedText::ParseInt(fields[3]) == 1 && q.fadeTime > 0;
        if (fields.size() > 4) q.loopingOverlapTime = SavedText::ParseFloat(fields[4]);
        if (!std::isfinite(q.loopingOverlapTime)) q.loopingOverlapTime = 0;
        queue.push_back(q);
    }
    return queue;
}

std::string SamplesToText(const std::vector<SoundtrackSample>& samples) {
    std::vector<std::string> entries;
    for (const auto& s : samples)
        entries.push_back(SavedText::ToText(s.trackID) + ":" + SavedText::ToText(s.timeSample));
    return SavedText::Join(entries, "|");
}

// Both numbers must parse or the entry is dropped: "3:44100|x:5" yields only track 3 at sample
// 44100.
std::vector<SoundtrackSample> SamplesFromText(std::string_view text) {
    std::vector<SoundtrackSample> samples;
    if (text.empty()) return samples;
    for (const std::string& entry : SavedText::Split(text, "|")) {
        std::vector<std::string> fields = SavedText::Split(entry, ":");
        SoundtrackSample s;
        if (fields.size() < 2 || !SavedText::TryParseInt(fields[0], s.trackID) ||
            !SavedText::TryParseInt(fields[1], s.timeSample))
            continue;
        samples.push_back(s);
    }
    return samples;
}

}  // namespace SoundtrackText

// ---- MusicCrossfade ----

bool MusicCrossfade::FadeOut(const engine::AudioSource& source, float time, bool ignoreListenerPause) {
    // Written as !(time > 0) so that NaN is refused along with zero and negative times; _Update
    // later divides by this time. On false nothing has been added to the object, and the caller
    // disposes of it.
    if (!source.clip() || !(time > 0)) return false;
    engine::AudioSource* copy = object()->AddComponent<engine::AudioSource>();
    copy->playOnAwake = false;
    copy->SetIgnoreListenerPause(ignoreListenerPause);
    copy->SetClip(source.clip());
    copy->SetOutputAudioMixerGroup(source.outputAudioMixerGroup());
    copy->SetVolume(source.volume());
    copy->SetLoop(source.loop());
    // Set after the clip, since the position is a sample within that clip.
    copy->SetTimeSamples(source.timeSamples());
    copy->UnPause();
    _audioSource = copy;
    fadeTime = originalFadeTime = time;
    originalVolume = source.volume();
    return true;
}

// Returns false once the fade is over, having asked for its own object to be destroyed. The owner
// must still drop its handle, which UpdateCrossfades does.
bool MusicCrossfade::_Update(float dt) {
    engine::AudioSource* source = _audioSource.get();
    if (!source || fadeTime <= 0) {
        engine::World::Instance().Destroy(object());
        return false;
    }
    // Linear from the volume the source had when copied: starting at 0.8 with a 2 s fade, 0.5 s
    // left gives 0.8 * 0.25 = 0.2.
    source->SetVolume(originalVolume * (fadeTime / originalFadeTime));
    // A frame time of practically zero is replaced by the fixed step, so the fade still reaches
    // its end and the object does not linger.
    fadeTime -= dt > 0.0000001f ? dt : engine::World::Instance().time().fixedDeltaTime;
    if (fadeTime <= 0) {
        source->Stop();
        engine::World::Instance().Destroy(object());
        return false;
    }
    return true;
}

bool MusicCrossfade::IsPlaying() const {
    engine::AudioSource* source = _audioSource.get();
    return source && source->isPlaying() && fadeTime > 0;
}

// ---- Soundtrack: lookup and helpers ----

const MusicStorage* Soundtrack::FindStorage(int trackID) const {
    // The first storage with the ID wins. The pointer leads into the settings' own list, so it
    // must not be kept while that list may change.
    const std::vector<MusicStorage>* storages = Storages();
    if (!storages) return nullptr;
    for (const auto& storage : *storages)
        if (storage.ID == trackID) return &storage;
    return nullptr;
}

// True only when the source holds the front track's clip. During a delayed start the front is
// already the new track while the source still holds the old clip, so the old position is not
// credited to the wrong track.
bool Soundtrack::HeadIsLoadedAndPlaying() const {
    if (queuedSoundtrack.empty()) return false;
    const MusicStorage* storage = FindStorage(queuedSoundtrack.front().trackID);
    const engine::AudioSource* source = GetAudioSource();
    return storage && source && storage->audioClip && source->clip() == storage->audioClip.shared() &&
           IsPlaying();
}

// Replaces the source's clip and volume, so anything needed from the outgoing track (its position,
// a crossfade copy) must be taken before this call.
void Soundtrack::SetupAudioSourceForSoundtrack(const MusicStorage& storage) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    // The track's own mixer group comes first; the group shared by this kind of soundtrack is used
    // only when that one could not be assigned.
    if (!AdvGame::AssignMixerGroup(*source, storage.overrideMixerGroup))
        AdvGame::AssignMixerGroup(*source, MixerGroupName());
    AssignClip(*source, storage.audioClip.shared(), storage.audioClip.path());
    relativeVolume = storage.relativeVolume;
    SetMaxVolume();
}

// Keeps one entry per track: a second store for the same ID overwrites the first, so
// RememberedSample can stop at its first match.
void Soundtrack::StoreSample(int trackID, int sample) {
    for (auto& s : oldSoundtrackSamples) {
        if (s.trackID == trackID) {
            s.timeSample = sample;
            return;
        }
    }
    oldSoundtrackSamples.push_back({trackID, sample});
}

int Soundtrack::RememberedSample(int trackID) const {
    for (const auto& s : oldSoundtrackSamples)
        if (s.trackID == trackID) return s.timeSample;
    return 0;
}

void Soundtrack::RaisePlaySoundtrack(int trackID, bool loop, float fade, int startingSample) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnPlaySoundtrack(trackID, IsMusic(), loop, fade, startingSample);
}

void Soundtrack::RaiseStopSoundtrack(float fade) {
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnStopSoundtrack(IsMusic(), fade);
}

// Call this while the source still holds the outgoing clip and volume, before
// SetupAudioSourceForSoundtrack. It does nothing without a clip or a positive time, in which case
// the caller's new track simply fades in.
void Soundtrack::CreateNewCrossfade(float time) {
    engine::AudioSource* source = GetAudioSource();
    if (!source || !source->clip() || !(time > 0)) return;
    std::string name = std::string(EnumToName(soundType)) + " crossfade";
    engine::Object* child = World().CreateObject(name);
    child->transform().SetParent(&object()->transform());
    auto* crossfade = child->AddComponent<MusicCrossfade>();
    // A refused copy would leave an empty child behind, so the child is destroyed at once and
    // never listed.
    if (!crossfade->FadeOut(*source, time, playWhilePaused)) {
        World().DestroyImmediate(child);
        return;
    }
    crossfades.push_back(crossfade);
}

bool Soundtrack::IsCrossfading() const {
    for (const auto& c : crossfades)
        if (MusicCrossfade* crossfade = c.get(); crossfade && crossfade->IsPlaying()) return true;
    return false;
}

void Soundtrack::UpdateCrossfades(float dt) {
    for (auto& c : crossfades)
        if (MusicCrossfade* crossfade = c.get()) crossfade->_Update(dt);
    // A finished crossfade is only marked for destruction, so its handle can still resolve here;
    // the pending check removes it in the same frame.
    std::erase_if(crossfades, [](const engine::Handle<MusicCrossfade>& c) {
        return !c.get() || c->object()->destroyPending();
    });
}

void Soundtrack::DestroyCrossfades() {
    for (auto& c : crossfades)
        if (MusicCrossfade* crossfade = c.get()) World().DestroyImmediate(crossfade->object());
    crossfades.clear();
}

// Records a position for another track relative to the current one, so that playing that track
// with resume starts in step. The result never goes below 0: current 44100 with offset -50000
// stores 0.
void Soundtrack::SyncTrackWithCurrent(int trackID, int sampleOffset) {
    const engine::AudioSource* source = GetAudioSource();
    int current = source ? source->timeSamples() : 0;
    StoreSample(trackID, std::max(0, current + sampleOffset));
}

void Soundtrack::SetRelativeVolume(float newVolume) {
    relativeVolume = newVolume;
    SetMaxVolume();
}

// A backup of 0 or more takes priority and is used up by the read, -1 meaning none; a second call
// therefore reads the source. Without a backup, a front track that is not loaded and playing saves
// 0.
int Soundtrack::GetTimeSamplesToSave() {
    if (timeSamplesBackup >= 0) {
        int backup = timeSamplesBackup;
        timeSamplesBackup = -1;
        return backup;
    }
    const engine::AudioSource* source = GetAudioSource();
    return HeadIsLoadedAndPlaying() && source ? source->timeSamples() : 0;
}

// ---- Playing ----

float Soundtrack::Play(int trackID, bool loop, bool isQueued, float fade, bool resumeIfPlayedBefore,
                       int newTrackTimeSamples, float loopingOverlapTime) {
    return HandlePlay(trackID, loop, isQueued, fade, false, resumeIfPlayedBefore, newTrackTimeSamples,
                      loopingOverlapTime);
}

float Soundtrack::Crossfade(int trackID, bool loop, bool isQueued, float fade, bool resumeIfPlayedBefore,
                            int newTrackTimeSamples, float loopingOverlapTime) {
    return HandlePlay(trackID, loop, isQueued, fade, true, resumeIfPlayedBefore, newTrackTimeSamples,
                      loopingOverlapTime);
}

// Common path of Play and Crossfade. The result is the number of seconds until the new track has
// fully faded in, and 0 when it was queued, refused, already at the front or started without a
// fade.
float Soundtrack::HandlePlay(int trackID, bool loop, bool isQueued, float fade, bool isCrossfade,
                             bool resumeIfPlayedBefore, int newTrackTimeSamples, float loopingOverlapTime) {
    if (!std::isfinite(fade)) fade = 0;
    if (!std::isfinite(loopingOverlapTime)) loopingOverlapTime = 0;
    const MusicStorage* storage = FindStorage(trackID);
    if (!storage || !storage->audioClip) {
        FWDebug::LogWarning("Cannot play " + object()->name() + " - no AudioClip assigned to track " +
                                std::to_string(trackID) + "!",
                            object());
        return 0;
    }
    // Only joins a queue that has something in it; with an empty queue a queued request starts
    // right away below.
    if (isQueued && !queuedSoundtrack.empty()) {
        queuedSoundtrack.push_back({trackID, loop, fade, isCrossfade && fade > 0, resumeIfPlayedBefore,
                                    newTrackTimeSamples, loopingOverlapTime});
        return 0;
    }
    // The front track is never restarted by a request for itself. With resume set, only its loop
    // flag changes, both in the queue and on the source, so the two agree.
    if (!queuedSoundtrack.empty() && queuedSoundtrack.front().trackID == trackID) {
        if (resumeIfPlayedBefore) {
            queuedSoundtrack.front().trackLoop = loop;
            if (engine::AudioSource* source = GetAudioSource()) source->SetLoop(loop);
        }
        return 0;
    }

    // Reached only when the track really changes, so queued and repeated requests leave other
    // sounds of this type alone.
    if (EndsOthers()) {
        if (StateHandler* handler = KickStarter::stateHandler())
            for (SoundPort* port : handler->Sounds().Items())
                if (auto* sound = dynamic_cast<Sound*>(port)) sound->EndOld(soundType, this);
    }
    bool wasPlaying = false;
    if (!queuedSoundtrack.empty()) {
        // The position is stored under the front track's ID, so this must come before the queue is
        // cleared, and before RememberedSample is read.
        if (HeadIsLoadedAndPlaying())
            StoreSample(queuedSoundtrack.front().trackID, GetAudioSource()->timeSamples());
        // What is heard now is what the new track takes over from: the head track, or the track
        // still fading out before a delayed start.
        wasPlaying = IsPlaying();
    }
    if (resumeIfPlayedBefore) newTrackTimeSamples = RememberedSample(trackID);
    // A track waiting for the previous one to fade out gives way to this one.
    delayAudioID = -1;
    delayTime = 0;
    queuedSoundtrack.clear();
    queuedSoundtrack.push_back({trackID, loop, fade, isCrossfade && fade > 0, resumeIfPlayedBefore,
                                newTrackTimeSamples, loop ? loopingOverlapTime : 0});
    RaisePlaySoundtrack(trackID, loop, fade, newTrackTimeSamples);

    if (wasPlaying) {
        // The order matters: the copy takes the old clip, position and volume, then the source is
        // given the new clip and fades in from silence.
        if (fade > 0 && isCrossfade) {
            CreateNewCrossfade(fade);
            SetupAudioSourceForSoundtrack(*storage);
            FadeIn(fade, loop, newTrackTimeSamples);
            return fade;
        }
        // The total covers both halves: with nothing fading and a fade of 2 s it returns 2 + 2 =
        // 4; with 0.5 s left of an earlier fade-out, 0.5 + 2 = 2.5.
        if (fade > 0)
            return FadeOutThenIn(*storage, fade, loop, resumeIfPlayedBefore, newTrackTimeSamples) + fade;
        Stop();
        SetupAudioSourceForSoundtrack(*storage);
        PlayAtPoint(loop, newTrackTimeSamples);
        return 0;
    }
    SetupAudioSourceForSoundtrack(*storage);
    if (fade > 0) {
        FadeIn(fade, loop, newTrackTimeSamples);
        return fade;
    }
    // Even an unfaded start uses a tiny fade in normal play. A paused game may hold this sound's
    // updates, so a fade could not advance there and the track starts directly instead.
    StateHandler* handler = KickStarter::stateHandler();
    if (handler && handler->IsPaused())
        PlayAtPoint(loop, newTrackTimeSamples);
    else
        FadeIn(0.001f, loop, newTrackTimeSamples);
    return 0;
}

float Soundtrack::FadeOutThenIn(const MusicStorage& next, float fade, bool loop, bool resume,
                                int newTimeSamples) {
    // A track already fading out (for an earlier change) goes on fading from where it is rather than
    // jumping back up to start again; the new track waits for it.
    const float out = IsFadingOut() ? fadeTime : fade;
    if (!IsFadingOut()) FadeOut(fade);
    // The wait lasts as long as the fade-out still needs, while the fade-in afterwards uses the
    // full requested time. Nothing on the source changes until AfterDelay.
    delayTime = out;
    delayAudioID = next.ID;
    delayFadeTime = fade;
    delayLoop = loop;
    delayResumeIfPlayedBefore = resume;
    delayNewTrackTimeSamples = newTimeSamples;
    return out;
}

// Ends the wait before anything can return, so a track whose storage is gone is not tried again
// each frame. With resume set the position is looked up now rather than taken from when the wait
// began.
void Soundtrack::AfterDelay() {
    int id = delayAudioID;
    delayAudioID = -1;
    delayTime = 0;
    const MusicStorage* storage = FindStorage(id);
    if (!storage) return;
    int start = delayResumeIfPlayedBefore ? RememberedSample(id) : delayNewTrackTimeSamples;
    SetupAudioSourceForSoundtrack(*storage);
    FadeIn(delayFadeTime, delayLoop, start);
}

// ---- Stopping and resuming ----

void Soundtrack::ClearSoundtrackQueue() {
    // Reads the source's position, so it must run before the source is stopped and before the
    // queue is emptied.
    lastTimeSamples = HeadIsLoadedAndPlaying() ? GetAudioSource()->timeSamples() : 0;
    lastQueuedSoundtrack = queuedSoundtrack;
    // A resumed queue takes its front position from lastTimeSamples; the entries behind it then
    // start at their own start sample instead of a remembered one.
    for (auto& q : lastQueuedSoundtrack) q.doResume = false;
    queuedSoundtrack.clear();
}

float Soundtrack::StopAll(float fade, bool storeCurrentIndex) {
    if (queuedSoundtrack.empty() && !IsPlaying() && !IsCrossfading()) return 0;
    return ForceStopAll(fade, storeCurrentIndex);
}

// Does its work even when nothing plays, unlike StopAll. The result is the fade-out time, or 0
// when the sound stops at once or was not playing.
float Soundtrack::ForceStopAll(float fade, bool storeCurrentIndex) {
    if (!std::isfinite(fade)) fade = 0;
    // An immediate stop must silence the crossfade copies too; with a fade they are left to finish
    // on their own.
    if (fade <= 0) DestroyCrossfades();
    if (storeCurrentIndex && HeadIsLoadedAndPlaying())
        StoreSample(queuedSoundtrack.front().trackID, GetAudioSource()->timeSamples());
    // Cancels a waiting track, which would otherwise start once its delay ran out.
    delayAudioID = -1;
    delayTime = 0;
    ClearSoundtrackQueue();
    RaiseStopSoundtrack(fade);
    if (IsPlaying()) {
        if (fade > 0) {
            FadeOut(fade);
            return fade;
        }
        Stop();
    }
    return 0;
}

float Soundtrack::ResumeLastQueue(float fade, bool playFromStart) {
    // A track still fading out from the last stop counts as playing, so resuming has to wait until
    // that fade is done.
    if (IsPlaying()) {
        FWDebug::LogWarning("Can't resume last stopped track, as a track is already playing.", object());
        return 0;
    }
    if (lastQueuedSoundtrack.empty()) {
        FWDebug::LogWarning("Can't resume track - nothing in the queue!", object());
        return 0;
    }
    queuedSoundtrack = lastQueuedSoundtrack;
    const QueuedSoundtrack& head = queuedSoundtrack.front();
    const MusicStorage* storage = FindStorage(head.trackID);
    if (!storage || !storage->audioClip) return 0;
    // lastTimeSamples was taken when the queue was cleared, so it belongs to the front entry only.
    int start = playFromStart ? 0 : lastTimeSamples;
    SetupAudioSourceForSoundtrack(*storage);
    RaisePlaySoundtrack(head.trackID, head.trackLoop, fade, start);
    if (fade > 0) {
        FadeIn(fade, head.trackLoop, start);
        return fade;
    }
    PlayAtPoint(head.trackLoop, start);
    return 0;
}

// ---- Frame pass ----

void Soundtrack::_Update() {
    float dt = 0;
    // A sound held by the pause freezes as a whole: crossfades, delayed start and queue stay in
    // step. One that plays through the pause moves by the fixed step, so it does not depend on the
    // frame time then.
    if (gameIsPaused) {
        if (!playWhilePaused) return;
        dt = World().time().fixedDeltaTime;
    } else {
        dt = World().time().deltaTime;
    }
    UpdateCrossfades(dt);

    // While a track waits, the source carries the old one and may fall silent before the wait
    // ends. Returning here keeps the queue logic below from taking that silence for the end of the
    // front track and dropping it.
    if (delayAudioID >= 0 && delayTime > 0) {
        delayTime -= dt;
        if (delayTime <= 0) AfterDelay();
        Sound::_Update();
        wasPlayingLastFrame = IsPlaying();
        return;
    }

    engine::AudioSource* source = GetAudioSource();
    if (!queuedSoundtrack.empty() && source) {
        bool playing = IsPlaying();
        const engine::AudioClip* clip = source->clip().get();
        int samples = clip ? clip->samples() : 0;
        double length = clip ? clip->length() : 0;
        // True in the last `before` seconds of the clip. For a 10 s clip of 441000 samples and 2
        // s, the limit is (10 - 2) / 10 * 441000 = 352800. Without a clip it is false, which also
        // avoids dividing by zero.
        auto passed = [&](float before) {
            return samples > 0 && length > 0 &&
                   source->timeSamples() > ((length - before) / length) * static_cast<double>(samples);
        };
        if (playing && queuedSoundtrack.size() >= 2) {
            // A copy, because erasing the front entry below shifts the vector and would invalidate
            // a reference.
            QueuedSoundtrack next = queuedSoundtrack[1];
            // The incoming track's fade time decides when the handover begins. With no fade it
            // waits until the front track has stopped, which the last branch handles.
            if (next.fadeTime > 0 && passed(next.fadeTime)) {
                int start = next.doResume ? RememberedSample(next.trackID) : next.newTimeSamples;
                // The front track has played to its end, so its remembered position is dropped and
                // a later resume starts it from the beginning.
                std::erase_if(oldSoundtrackSamples, [&](const SoundtrackSample& s) {
                    return s.trackID == queuedSoundtrack.front().trackID;
                });
                queuedSoundtrack.erase(queuedSoundtrack.begin());
                if (const MusicStorage* storage = FindStorage(next.trackID)) {
                    if (next.isCrossfade) {
                        CreateNewCrossfade(next.fadeTime);
                        SetupAudioSourceForSoundtrack(*storage);
                        FadeIn(next.fadeTime, next.trackLoop, start);
                    } else {
                        FadeOutThenIn(*storage, next.fadeTime, next.trackLoop, next.doResume, start);
                    }
                }
            }
        } else if (playing && queuedSoundtrack.size() == 1) {
            const QueuedSoundtrack& head = queuedSoundtrack.front();
            // A lone looping track overlaps itself: its tail goes to a crossfade copy while the
            // source fades in again from sample 0. With a 3 s overlap on a 60 s clip this starts
            // just after 57 s.
            if (head.trackLoop && head.loopingOverlapTime > 0 && passed(head.loopingOverlapTime)) {
                CreateNewCrossfade(head.loopingOverlapTime);
                FadeIn(head.loopingOverlapTime, true, 0);
            }
        } else if (!playing) {
            // The front track ended without a fade into the next, so it is forgotten in the same
            // way and the queue moves on.
            std::erase_if(oldSoundtrackSamples, [&](const SoundtrackSample& s) {
                return s.trackID == queuedSoundtrack.front().trackID;
            });
            queuedSoundtrack.erase(queuedSoundtrack.begin());
            if (!queuedSoundtrack.empty()) {
                const QueuedSoundtrack& next = queuedSoundtrack.front();
                // A next track without a storage starts nothing; it stays at the front and is
                // removed by the same branch on the next pass.
                if (const MusicStorage* storage = FindStorage(next.trackID)) {
                    int start = next.doResume ? RememberedSample(next.trackID) : next.newTimeSamples;
                    SetupAudioSourceForSoundtrack(*storage);
                    PlayAtPoint(next.trackLoop, start);
                }
            }
        }
    }

    // Runs after the queue step, so a track started above is already playing when the check below
    // looks. A handover within one frame is then not reported as a stop.
    Sound::_Update();
    bool playingNow = IsPlaying();
    if (wasPlayingLastFrame && !playingNow) RaiseStopSoundtrack(0);
    wasPlayingLastFrame = playingNow;
}

// ---- Main record ----

SoundtrackSaveData Soundtrack::SaveMainData() {
    SoundtrackSaveData data;
    data.queueData = SoundtrackText::QueueToText(queuedSoundtrack);
    data.lastQueueData = SoundtrackText::QueueToText(lastQueuedSoundtrack);
    // This read uses up a pending backup position, so saving is not free of side effects and the
    // function is not const.
    data.timeSamples = GetTimeSamplesToSave();
    data.lastTimeSamples = lastTimeSamples;
    data.oldTimeSamples = SoundtrackText::SamplesToText(oldSoundtrackSamples);
    return data;
}

// Silences or takes over from the present music, then restores the saved lists and starts the
// front track. The stop overwrites lastTimeSamples and the last queue, so the saved values must be
// assigned after it.
void Soundtrack::LoadMainData(const SoundtrackSaveData& data) {
    bool crossfadeOnLoad = CrossfadeWhenLoading() && LoadFadeTime() > 0;
    std::vector<QueuedSoundtrack> queue = SoundtrackText::QueueFromText(data.queueData);
    // Keeping the old track makes sense only if a saved one follows; with an empty saved queue
    // everything is stopped at once, even when loading is set to crossfade.
    if (crossfadeOnLoad && !queue.empty()) {
        // The old track keeps sounding so that it can crossfade into the loaded one.
        queuedSoundtrack.clear();
        lastQueuedSoundtrack.clear();
    } else {
        ForceStopAll(0, false);
    }
    if (!data.oldTimeSamples.empty())
        oldSoundtrackSamples = SoundtrackText::SamplesFromText(data.oldTimeSamples);
    lastTimeSamples = data.lastTimeSamples;
    if (!data.lastQueueData.empty()) lastQueuedSoundtrack = SoundtrackText::QueueFromText(data.lastQueueData);
    if (!data.queueData.empty()) queuedSoundtrack = queue;

    if (queuedSoundtrack.empty()) return;
    int start = RestartTrackWhenLoading() ? 0 : data.timeSamples;
    const QueuedSoundtrack& head = queuedSoundtrack.front();
    const MusicStorage* storage = FindStorage(head.trackID);
    if (!storage || !storage->audioClip) return;
    // The same order as in HandlePlay: copy the old sound, then change the source. If the source
    // has no clip, no copy is made and the loaded track just fades in.
    if (crossfadeOnLoad) {
        CreateNewCrossfade(LoadFadeTime());
        SetupAudioSourceForSoundtrack(*storage);
        FadeIn(LoadFadeTime(), head.trackLoop, start);
        return;
    }
    SetupAudioSourceForSoundtrack(*storage);
    if (LoadFadeTime() > 0)
        FadeIn(LoadFadeTime(), head.trackLoop, start);
    else
        PlayAtPoint(head.trackLoop, start);
}

// ---- Lifecycle ----

void Soundtrack::Awake() {
    const SettingsManager* s = Settings();
    // Read once here, so a later change of the setting does not reach this soundtrack through this
    // line. Without settings it is false.
    playWhilePaused = s && s->*SettingsFields().playWhilePaused;
    surviveSceneChange = true;
    World().DontDestroyOnLoad(object());
    queuedSoundtrack.clear();
    lastQueuedSoundtrack.clear();
}

void Soundtrack::OnEnable() {
    Sound::OnEnable();
    // The callback captures this object, so the subscription is kept in a member and released in
    // OnDisable.
    onRestartGame_ = EventManager::OnRestartGame.Subscribe([this] { ResetAll(); });
}

void Soundtrack::OnDisable() {
    onRestartGame_.Reset();
    Sound::OnDisable();
}

void Soundtrack::OnInitialiseScene() {
    World().DontDestroyOnLoad(object());
}

// Clears both queues and the remembered positions, so a restarted game cannot resume tracks from
// the previous run.
void Soundtrack::ResetAll() {
    queuedSoundtrack.clear();
    lastQueuedSoundtrack.clear();
    oldSoundtrackSamples.clear();
    DestroyCrossfades();
}

// ---- Settings-backed behaviour ----

const std::vector<MusicStorage>* Soundtrack::Storages() const {
    const SettingsManager* s = Settings();
    return s ? &(s->*SettingsFields().storages) : nullptr;
}
float Soundtrack::LoadFadeTime() const {
    const SettingsManager* s = Settings();
    return s ? s->*SettingsFields().loadFadeTime : 0;
}
bool Soundtrack::CrossfadeWhenLoading() const {
    const SettingsManager* s = Settings();
    return s && s->*SettingsFields().crossfadeWhenLoading;
}
bool Soundtrack::RestartTrackWhenLoading() const {
    const SettingsManager* s = Settings();
    return s && s->*SettingsFields().restartTrackWhenLoading;
}
std::string Soundtrack::MixerGroupName() const {
    const SettingsManager* s = Settings();
    return s ? s->*SettingsFields().mixerGroup : std::string();
}

bool Music::EndsOthers() const {
    const SettingsManager* s = Settings();
    return s && s->autoEndOtherMusicWhenPlayed;
}

// The entries fill SoundtrackSettings by position, so their order must match its fields. Several
// are plain flags of the same kind, and swapping two of them would still compile.
const SoundtrackSettings& Music::SettingsFields() const {
    static constexpr SoundtrackSettings fields{&SettingsManager::musicStorages,
                                               &SettingsManager::playMusicWhilePaused,
                                               &SettingsManager::loadMusicFadeTime,
                                               &SettingsManager::crossfadeMusicWhenLoading,
                                               &SettingsManager::restartMusicTrackWhenLoading,
                                               &SettingsManager::musicMixerGroup};
    return fields;
}

// The same layout as for Music, but the mixer group is the one for sound effects.
const SoundtrackSettings& Ambience::SettingsFields() const {
    static constexpr SoundtrackSettings fields{&SettingsManager::ambienceStorages,
                                               &SettingsManager::playAmbienceWhilePaused,
                                               &SettingsManager::loadAmbienceFadeTime,
                                               &SettingsManager::crossfadeAmbienceWhenLoading,
                                               &SettingsManager::restartAmbienceTrackWhenLoading,
                                               &SettingsManager::sfxMixerGroup};
    return fields;
}

}  // namespace fw
