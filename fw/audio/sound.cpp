/*
 * Plays clips through one audio source and works out its volume, with fades, gradual changes and
 * ducking under speech. The play methods get the source from GetAudioSource, set clip, loop and
 * position, and go through StartPlaying; FadeIn starts the source itself. SetMaxVolume computes
 * the target maxVolume, smoothVolume follows it, and _Update gives the source the result, scaled
 * by any fade. FadeIn and FadeOut only begin a fade, so _Update must keep running to finish it.
 * While the component is enabled, scene, volume and pause events act on the same fields.
 */
#include "fw/audio/sound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/audio_mixer.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/asset_object.h"
#include "fw/audio/audio_mixing.h"
#include "fw/characters/player.h"
#include "fw/content/constant_id.h"
#include "fw/content/engine_components.h"
#include "fw/core/engine_world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/persistence/options.h"

namespace fw {

namespace {

// The tolerance is a millionth of the larger value, so 1 and 1.0000005 match. The tiny lower limit
// is needed for zeros: with a tolerance of 0, the strict comparison would call 0 and 0 different.
bool Approximately(float a, float b) {
    return std::fabs(a - b) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::min());
}

// Clips that sounds have held, by asset path, so that a save record naming one can restore it.
std::map<std::string, std::weak_ptr<const engine::AudioClip>>& ClipsByPath() {
    // Weak pointers let a clip be freed when nothing else holds it; its entry then stays but gives
    // null in KnownClip.
    static std::map<std::string, std::weak_ptr<const engine::AudioClip>> clips;
    return clips;
}

void RememberClip(const std::string& path, const engine::AudioClipPtr& clip) {
    if (!path.empty() && clip) ClipsByPath()[path] = clip;
}

}  // namespace

void Sound::VisitFields(FieldVisitor& v) {
    v.Field("soundType", soundType);
    v.Field("playWhilePaused", playWhilePaused);
    v.Field("relativeVolume", relativeVolume);
    v.Field("surviveSceneChange", surviveSceneChange);
    v.Field("smoothUpdateSpeed", smoothUpdateSpeed);
}

// ---- Source ----

engine::AudioSource* Sound::GetAudioSource() {
    if (engine::AudioSource* source = source_.get()) return source;
    if (sourceLookedUp_) return nullptr;
    engine::AudioSource* source = object()->GetComponent<engine::AudioSource>();
    if (!source) return nullptr;
    // Set only once a source is found, so one added later is still picked up. After that the
    // set-up below is not repeated, and a source that has been destroyed gives null.
    sourceLookedUp_ = true;
    source_ = source;
    // The source's own start on waking is taken over: the flag moves to autoPlay_, and
    // OnChangeVolume starts the sound once the volumes are applied.
    autoPlay_ = source->playOnAwake;
    source->playOnAwake = false;
    source->SetIgnoreListenerPause(playWhilePaused);
    AdvGame::AssignMixerGroup(*source, soundType);
    if (auto* authored = dynamic_cast<AuthoredAudioSource*>(source)) {
        clipAssetPath_ = authored->audioClip.path();
        RememberClip(clipAssetPath_, authored->audioClip.shared());
    }
    return source;
}

const engine::AudioSource* Sound::GetAudioSource() const {
    // The first call may do the set-up above, so even the const IsPlaying can change the source
    // and this component.
    return const_cast<Sound*>(this)->GetAudioSource();
}

void Sound::AssignClip(engine::AudioSource& source, engine::AudioClipPtr clip, std::string assetPath) {
    if (source.clip() != clip) source.SetClip(clip);
    // Path and clip change together, since RestoreSaveFields compares the path to decide whether
    // the clip has to be replaced.
    clipAssetPath_ = std::move(assetPath);
    RememberClip(clipAssetPath_, clip);
}

engine::AudioClipPtr Sound::KnownClip(const std::string& assetPath) {
    auto it = ClipsByPath().find(assetPath);
    return it == ClipsByPath().end() ? nullptr : it->second.lock();
}

// Clips that are still alive are preferred; only then is the path loaded as an asset.
engine::AudioClipPtr Sound::FindClip(const std::string& assetPath) {
    if (assetPath.empty()) return nullptr;
    if (engine::AudioClipPtr clip = KnownClip(assetPath)) return clip;
    return LoadableAssets::Retrieve<engine::AudioClip>(assetPath);
}

// ---- Events ----

void Sound::RaisePlaySound(float fade) {
    EventManager* events = KickStarter::eventManager();
    engine::AudioSource* source = GetAudioSource();
    if (events) events->Call_OnPlaySound(this, source, source ? source->clip().get() : nullptr, fade);
}

void Sound::RaiseStopSound(float fade) {
    EventManager* events = KickStarter::eventManager();
    engine::AudioSource* source = GetAudioSource();
    if (events) events->Call_OnStopSound(this, source, source ? source->clip().get() : nullptr, fade);
}

// ---- Playing ----

void Sound::StartPlaying(engine::AudioSource& source, bool fromCurrentPosition) {
    if (!source.clip()) return;  // nothing to play
    // Starting cancels a fade in progress; otherwise _Update would go on with it and could stop
    // the new sound.
    fadeTime = 0;
    SetMaxVolume();
    SnapSmoothVolume();
    // The volume is set before the source starts, so the sound does not begin at the level left by
    // an earlier fade.
    source.SetVolume(smoothVolume);
    if (fromCurrentPosition)
        source.UnPause();
    else
        source.Play();
    RaisePlaySound(0);
}

void Sound::Play(bool loop) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    source->SetLoop(loop);
    StartPlaying(*source, false);
}

void Sound::Play() {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    StartPlaying(*source, false);
}

void Sound::Play(engine::AudioClipPtr clip, bool loop, int timeSamples) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    // A bare clip comes without an asset path, so the recorded path is cleared and the clip is not
    // remembered. The AssetRef overload below records both.
    AssignClip(*source, std::move(clip), {});
    source->SetLoop(loop);
    if (source->clip()) source->SetTimeSamples(timeSamples);
    StartPlaying(*source, timeSamples > 0);
}

void Sound::PlayClip(engine::AudioClipPtr clip, bool loop, bool avoidRestarting) {
    if (avoidRestarting && IsPlaying(clip.get())) return;
    Play(std::move(clip), loop);
}

void Sound::Play(const AssetRef<engine::AudioClip>& clip, bool loop, int timeSamples) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    AssignClip(*source, clip.shared(), clip.path());
    source->SetLoop(loop);
    if (source->clip()) source->SetTimeSamples(timeSamples);
    StartPlaying(*source, timeSamples > 0);
}

void Sound::PlayAtPoint(bool loop, int samplePoint) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    source->SetLoop(loop);
    if (source->clip()) source->SetTimeSamples(samplePoint);
    StartPlaying(*source, samplePoint > 0);
}

void Sound::Interact() {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    Play(source->loop());
}

void Sound::TurnOn() {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    StartPlaying(*source, false);
}

void Sound::TurnOff() {
    // The fade takes 0.2 seconds; FadeOut stops at once if the source is not playing.
    FadeOut(0.2f);
}

void Sound::Stop() {
    fadeTime = 0;
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    // Read before Stop, because the event is raised only if something was actually sounding.
    bool wasPlaying = source->isPlaying();
    source->Stop();
    if (wasPlaying) RaiseStopSound(0);
}

void Sound::FadeIn(float time, bool loop, int timeSamples) {
    engine::AudioSource* source = GetAudioSource();
    if (!source || !source->clip()) return;
    source->SetLoop(loop);
    fadeTime = originalFadeTime = std::max(time, 0.0f);
    fadeType = FadeType::fadeIn;
    SetMaxVolume();
    SnapSmoothVolume();
    // Silent before the start, so nothing is heard at full volume before _Update takes its first
    // fade step.
    source->SetVolume(0);
    source->SetTimeSamples(timeSamples);
    if (timeSamples > 0)
        source->UnPause();
    else
        source->Play();
    // A fade of zero length gets no step in _Update, so the volume is set here.
    if (fadeTime <= 0) source->SetVolume(smoothVolume);
    RaisePlaySound(fadeTime);
}

void Sound::FadeOut(float time) {
    engine::AudioSource* source = GetAudioSource();
    if (time > 0 && source && source->isPlaying()) {
        fadeTime = originalFadeTime = time;
        fadeType = FadeType::fadeOut;
        SetMaxVolume();
        // The stop event comes when the fade begins and carries its length; _Update raises no
        // second one when it ends.
        RaiseStopSound(time);
    } else {
        Stop();
    }
}

bool Sound::IsPlaying() const {
    const engine::AudioSource* source = GetAudioSource();
    if (!source) return false;
    // During a pause the source's own playing state is not used. A position past the start counts
    // as playing, so a sound held at sample 0 counts as silent.
    if ((gameIsPaused && !playWhilePaused) || applicationIsPaused) return source->timeSamples() > 0;
    return source->isPlaying();
}

bool Sound::IsPlaying(const engine::AudioClip* clip) const {
    const engine::AudioSource* source = GetAudioSource();
    return source && clip && source->clip().get() == clip && IsPlaying();
}

// ---- Volume ----

float Sound::CategoryVolume() const {
    const SettingsManager* settings = KickStarter::settingsManager();
    // In this mode the volume of a sound type does not scale the source, so the factor is neutral.
    if (settings && settings->volumeControl == VolumeControl::AudioMixerGroups) return 1;
    // Before the options are loaded, the three typed categories play at full volume and Other uses
    // the value last given to SetVolume.
    if (!Options::optionsData) return soundType == SoundType::Other ? otherVolume : 1;
    switch (soundType) {
        case SoundType::SFX:
            return Options::optionsData->sfxVolume;
        case SoundType::Music:
            return Options::optionsData->musicVolume;
        case SoundType::Speech:
            return Options::optionsData->speechVolume;
        case SoundType::Other:
            break;
    }
    return otherVolume;
}

float Sound::DuckingFactor() const {
    if (soundType != SoundType::SFX && soundType != SoundType::Music) return 1;
    if (!KickStarter::speechPort().IsSpeechAudioPlaying()) return 1;
    const SpeechManager* speech = KickStarter::speechManager();
    if (!speech) return 1;
    float ducking = soundType == SoundType::SFX ? speech->sfxDucking : speech->musicDucking;
    // A ducking of 0.3 leaves 0.7 of the volume; the clamp keeps the factor within 0 and 1.
    return 1 - std::clamp(ducking, 0.0f, 1.0f);
}

// With a relative volume of 0.5, an option of 0.8 and a ducking factor of 0.75, the target is 0.3.
// It is a snapshot: a change to any factor counts only after the next call.
void Sound::SetMaxVolume() {
    maxVolume = relativeVolume * CategoryVolume() * DuckingFactor();
}

void Sound::SetVolume(float volume) {
    if (!std::isfinite(volume)) return;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->volumeControl == VolumeControl::AudioMixerGroups) volume = 1;
    // CategoryVolume reads this value back only for the Other type. For the remaining types the
    // volume set here lasts until SetMaxVolume next computes the target.
    otherVolume = volume;
    maxVolume = relativeVolume * volume * DuckingFactor();
}

void Sound::ChangeRelativeVolume(float newRelativeVolume, float changeTime) {
    if (!std::isfinite(newRelativeVolume)) return;
    // Written as a negation so that a NaN time also takes the immediate path, as zero and negative
    // times do.
    if (!(changeTime > 0)) {
        relativeVolume = targetRelativeVolume = newRelativeVolume;
        relativeChangeTime = originalRelativeChangeTime = 0;
        SetMaxVolume();
        return;
    }
    originalRelativeVolume = relativeVolume;
    targetRelativeVolume = newRelativeVolume;
    relativeChangeTime = originalRelativeChangeTime = changeTime;
}

// Closes part of the gap to maxVolume at each call. With a speed of 20 and a frame of 0.02 seconds
// the share is 0.4, so going from 0 to 1 gives 0.4, then 0.64. The clamp stops a long frame from
// overshooting.
void Sound::SetSmoothVolume() {
    if (Approximately(smoothVolume, maxVolume)) return;
    if (smoothUpdateSpeed > 0) {
        // A paused game has no frame time: the volume then creeps by one physics step's share.
        const float share =
            gameIsPaused ? World().time().fixedDeltaTime : World().time().deltaTime * smoothUpdateSpeed;
        smoothVolume = smoothVolume + (maxVolume - smoothVolume) * std::clamp(share, 0.0f, 1.0f);
    } else {
        smoothVolume = maxVolume;
    }
}

// ---- Frame pass ----

bool Sound::FrameDelta(float& dt) const {
    if (gameIsPaused) {
        if (!playWhilePaused) return false;
        dt = World().time().unscaledDeltaTime;
        return true;
    }
    dt = World().time().deltaTime;
    return true;
}

void Sound::_Update() {
    float dt = 0;
    if (!FrameDelta(dt)) return;
    engine::AudioSource* source = GetAudioSource();

    if (relativeChangeTime > 0) {
        relativeChangeTime -= dt;
        // The last step takes the exact target, so no overshoot or rounding remains.
        if (relativeChangeTime <= 0) {
            relativeVolume = targetRelativeVolume;
            relativeChangeTime = 0;
        } else {
            // Going from 1 to 0.5 over 2 seconds, after 0.5 seconds the elapsed share is 0.25 and
            // the relative volume 0.875.
            float elapsed = (originalRelativeChangeTime - relativeChangeTime) / originalRelativeChangeTime;
            relativeVolume =
                originalRelativeVolume + (targetRelativeVolume - originalRelativeVolume) * elapsed;
        }
        SetMaxVolume();
    }

    if (!source) return;
    if (fadeTime > 0 && source->isPlaying()) {
        fadeTime -= dt;
        // Smoothing is bypassed during a fade, so the fade alone shapes the volume while a new
        // maxVolume still counts at once.
        smoothVolume = maxVolume;
        float progress = (originalFadeTime - fadeTime) / originalFadeTime;
        if (fadeType == FadeType::fadeOut) {
            if (progress > 1) {
                source->SetVolume(0);
                fadeTime = 0;
                source->Stop();
            } else {
                // A quarter of the way through a fade out, the source plays at 0.75 of its volume.
                source->SetVolume((1 - progress) * smoothVolume);
            }
        } else {
            if (progress > 1) {
                source->SetVolume(smoothVolume);
                fadeTime = 0;
            } else {
                source->SetVolume(progress * smoothVolume);
            }
        }
        SetSmoothVolume();
        return;
    }
    SetSmoothVolume();
    source->SetVolume(smoothVolume);
}

void Sound::StopIfSkippable() {
    // Music and looping sounds play on; only one-shot sounds of the other types are cut.
    if (soundType == SoundType::Music) return;
    engine::AudioSource* source = GetAudioSource();
    if (!source || source->loop()) return;
    Stop();
}

// ---- Lifecycle ----

void Sound::OnEnable() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Register(ComponentRef<SoundPort>(this, this));
    onInitialiseScene_ = EventManager::OnInitialiseScene.Subscribe([this] { OnInitialiseScene(); });
    onChangeVolume_ =
        EventManager::OnChangeVolume.Subscribe([this](SoundType type, float v) { OnChangeVolume(type, v); });
    onEnterGameState_ =
        EventManager::OnEnterGameState.Subscribe([this](GameState s) { OnEnterGameState(s); });
    // The event reports only later changes of state, so a component enabled during a pause has to
    // ask for the current one.
    if (StateHandler* handler = KickStarter::stateHandler()) gameIsPaused = handler->IsPaused();
    SetMaxVolume();
    SnapSmoothVolume();
}

void Sound::Start() {
    if (StateHandler* handler = KickStarter::stateHandler()) {
        // Registers again in case there was no state handler yet at OnEnable.
        handler->Register(ComponentRef<SoundPort>(this, this));
        gameIsPaused = handler->IsPaused();
    }
}

void Sound::OnDisable() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Unregister(static_cast<SoundPort*>(this));
    onInitialiseScene_.Reset();
    onChangeVolume_.Reset();
    onEnterGameState_.Reset();
}

void Sound::OnApplicationPause(bool paused) {
    applicationIsPaused = paused;
}

void Sound::OnEnterGameState(GameState state) {
    gameIsPaused = state == GameState::Paused;
}

void Sound::OnChangeVolume(SoundType type, float /*newVolume*/) {
    if (type != soundType) return;
    engine::AudioSource* source = GetAudioSource();
    if (!source) {
        FWDebug::LogWarning("Sound object " + object()->name() + " has no AudioSource component.", object());
        return;
    }
    source->SetIgnoreListenerPause(playWhilePaused);
    // A sound set to start with its scene fades in when the volumes are first applied; later
    // changes of the option only change its volume.
    if (autoPlay_ && source->clip() && !source->isPlaying()) {
        // Cleared first, so the automatic start happens once.
        autoPlay_ = false;
        FadeIn(0.5f, source->loop(), 0);
    } else {
        SetMaxVolume();
    }
    SnapSmoothVolume();
}

void Sound::EndOld(SoundType type, const Sound* ignoreSound) {
    // A sound already fading out is left to finish, since another FadeOut would start its fade
    // afresh.
    if (type != soundType || this == ignoreSound || IsFadingOut() || !IsPlaying()) return;
    FadeOut(0.1f);
}

bool Sound::BelongsToPlayer() const {
    return object()->GetComponentInParent<Player>() || object()->GetComponentInChildren<Player>(true);
}

void Sound::OnInitialiseScene() {
    if (!surviveSceneChange) return;
    // Detached from its parent first, so that the object is kept on its own and does not depend on
    // the parent's lifetime.
    if (object()->transform().parent()) object()->transform().SetParent(nullptr);
    World().DontDestroyOnLoad(object());

    auto* id = object()->GetComponent<ConstantID>();
    if (!id || id->constantID == 0 || BelongsToPlayer()) return;
    StateHandler* handler = KickStarter::stateHandler();
    if (!handler) return;
    // Another copy of this sound (the new scene's own) gives way to the one that is playing.
    for (SoundPort* port : handler->Sounds().Items()) {
        auto* other = dynamic_cast<Sound*>(port);
        if (!other || other == this || other->object()->destroyPending()) continue;
        auto* otherID = other->object()->GetComponent<ConstantID>();
        if (!otherID || otherID->constantID != id->constantID || other->BelongsToPlayer()) continue;
        // If only the other copy is playing, this one goes and the search ends. In the remaining
        // cases, both playing or both silent included, this one stays and the other goes.
        if (other->IsPlaying() && !IsPlaying()) {
            World().Destroy(object());
            return;
        }
        World().Destroy(other->object());
    }
}

void Sound::TryDestroy() {
    if (IsSoundtrack()) return;
    if (surviveSceneChange && !IsPlaying() && !BelongsToPlayer()) {
        // Logged before the destruction because the message reads the object. This component goes
        // with it, so nothing here may use it afterwards.
        FWDebug::Log(
            "Deleting Sound object '" + object()->name() + "' as it is not currently playing any sound.",
            object());
        World().DestroyImmediate(object());
    }
}

void Sound::RestoreSaveFields(bool isPlaying, bool isLooping, int samplePoint, const std::string& clipID) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    if (isPlaying) {
        if (!clipID.empty() && clipID != clipAssetPath_) {
            // If the clip cannot be found, the present one stays and is played from the saved
            // position.
            if (engine::AudioClipPtr clip = FindClip(clipID)) AssignClip(*source, clip, clipID);
        }
        PlayAtPoint(isLooping, samplePoint);
    } else {
        Stop();
    }
}

}  // namespace fw
