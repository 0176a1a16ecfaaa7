// Sound: its volume from the options and ducking, timed changes and fades with their events, ending
// other sounds, the clean-up of sounds kept across scenes, its save record and a skipped cutscene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "fw/audio/sound.h"
#include "fw/content/constant_id.h"

namespace {

// Checks a sound's volume, fades, clean-up, saving and pausing by running real sounds in a small
// test world. The fixture supplies one clip, a maker of sound objects and a Play loop that moves
// the game and the audio forward together, so fades and sample positions advance in step. Tests
// set a sound up, let simulated time pass, then read its fields, its audio source or the announced
// events. Speech is mocked, so ducking can be switched on without a voice clip.
constexpr int kRate = 8000;

// The fields a remembered sound's record carries.
struct SoundRecord {
    // GetSaveData and LoadData are handed this local struct, so they work with whatever record
    // type has members of these names; renaming one here breaks that match.
    bool isPlaying = false, isLooping = false;
    int samplePoint = 0;
    std::string clipID;
    float relativeVolume = 0, maxVolume = 0, smoothVolume = 0, fadeTime = 0, originalFadeTime = 0;
    int fadeType = 0;
    float otherVolume = 0, targetRelativeVolume = 0, originalRelativeVolume = 0, relativeChangeTime = 0,
          originalRelativeChangeTime = 0;
};

// Holds the common clip and the helpers; the options set at the start are the factors behind the
// expected volumes in the tests.
class SoundTest : public audiotest::AudioTest {
  protected:
    void SetUp() override {
        audiotest::AudioTest::SetUp();
        // Effects at 0.5, music at 0.8 and speech at 0.25: three different values, so a sound that
        // took the wrong category's option would show.
        Start(0.5f, 0.8f, 0.25f);
        // kRate samples at kRate a second make a clip of exactly one second, so a sample position
        // divided by kRate is the time in seconds.
        clip.Set("sounds/tone.wav",
                 engine::AudioClip::FromSamples("tone", std::vector<float>(kRate, 0.5f), 1, kRate));
    }

    // An ID of 0 leaves the ConstantID component out altogether. The components and the type are
    // in place before construction ends.
    fw::Sound* MakeSound(const std::string& name, fw::SoundType type, int constantID = 0) {
        world().BeginConstruction();
        engine::Object* o = world().CreateObject(name);
        if (constantID) o->AddComponent<fw::ConstantID>()->constantID = constantID;
        o->AddComponent<engine::AudioSource>();
        auto* sound = o->AddComponent<fw::Sound>();
        sound->soundType = type;
        world().EndConstruction();
        return sound;
    }
    // Runs whole frames, the game first and then the audio by the same span. Adding 0.5 rounds to
    // the nearest count, so a quotient such as 29.999 still gives 30 frames.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            Frames(1, kFrame);
            world().audio().Advance(kFrame);
        }
    }

    fw::AssetRef<engine::AudioClip> clip;
};

TEST_F(SoundTest, MaxVolumeTakesTheCategoryOptionAndDucking) {
    struct Case {
        fw::SoundType type;
        bool speaking;
        bool mixerControl;
        float expected;  // at relative volume 0.5 and Other volume 0.6
    };
    // Speech ducks effects to 0.75 and music to 0.5: music at relative volume 0.5 gives 0.5 * 0.8
    // = 0.4, and 0.2 while speech plays. Under mixer control the option factor drops out but the
    // ducking stays.
    const std::vector<Case> cases = {
        {fw::SoundType::SFX, false, false, 0.5f * 0.5f},
        {fw::SoundType::Music, false, false, 0.5f * 0.8f},
        {fw::SoundType::Speech, false, false, 0.5f * 0.25f},
        {fw::SoundType::Other, false, false, 0.5f * 0.6f},
        {fw::SoundType::SFX, true, false, 0.5f * 0.5f * 0.75f},
        {fw::SoundType::Music, true, false, 0.5f * 0.8f * 0.5f},
        {fw::SoundType::Speech, true, false, 0.5f * 0.25f},  // speech is never ducked
        {fw::SoundType::Music, false, true, 0.5f},           // the mixer groups carry the option
        {fw::SoundType::Music, true, true, 0.5f * 0.5f},
    };
    // One sound serves all the cases, so each pass sets every input again and nothing carries over
    // from the case before.
    fw::Sound* sound = MakeSound("Sound", fw::SoundType::SFX);
    for (const auto& c : cases) {
        sound->soundType = c.type;
        sound->relativeVolume = 0.5f;
        sound->otherVolume = 0.6f;
        settings->volumeControl =
            c.mixerControl ? fw::VolumeControl::AudioMixerGroups : fw::VolumeControl::AudioSources;
        ON_CALL(*speechPort, IsSpeechAudioPlaying()).WillByDefault(testing::Return(c.speaking));
        sound->SetMaxVolume();
        EXPECT_NEAR(sound->maxVolume, c.expected, 1e-6f)
            << static_cast<int>(c.type) << " speaking " << c.speaking << " mixer " << c.mixerControl;
    }
    // Without options only the Other volume applies.
    settings->volumeControl = fw::VolumeControl::AudioSources;
    ON_CALL(*speechPort, IsSpeechAudioPlaying()).WillByDefault(testing::Return(false));
    // With the options gone, an effect keeps its bare relative volume of 0.5, while the Other type
    // still gets 0.5 * 0.6 = 0.3.
    fw::Options::optionsData.reset();
    sound->soundType = fw::SoundType::SFX;
    sound->SetMaxVolume();
    EXPECT_NEAR(sound->maxVolume, 0.5f, 1e-6f);
    sound->soundType = fw::SoundType::Other;
    sound->SetMaxVolume();
    EXPECT_NEAR(sound->maxVolume, 0.3f, 1e-6f);
}

TEST_F(SoundTest, ATimedRelativeChangeMovesLinearlyAndAVolumeOptionChangeReachesTheSource) {
    fw::Sound* sound = MakeSound("Sound", fw::SoundType::SFX);
    sound->Play(clip, true);
    // Half way through the second the value is midway between 1 and 0.2, which is 0.6. After 1.1 s
    // it must stand exactly on the target, with no overshoot.
    sound->ChangeRelativeVolume(0.2f, 1.0f);
    Play(0.5);
    EXPECT_NEAR(sound->relativeVolume, 0.6f, 0.03f);
    Play(0.6);
    EXPECT_FLOAT_EQ(sound->relativeVolume, 0.2f);
    // The source follows the computed volume with smoothing, so it gets time to settle before the
    // comparison.
    Play(0.5);
    EXPECT_NEAR(sound->GetAudioSource()->volume(), 0.2f * 0.5f, 1e-3f);

    fw::Options::SetSFXVolume(1.0f);
    Play(0.5);
    EXPECT_NEAR(sound->GetAudioSource()->volume(), 0.2f, 1e-3f);
}

TEST_F(SoundTest, AFadeOutRunsDownToAStopAndAnnouncesIt) {
    std::vector<float> stops;
    // Declared after the vector it fills, so the subscription is destroyed first and cannot write
    // to a dead list.
    auto stopped = fw::EventManager::OnStopSound.Subscribe([&](fw::Sound*, engine::AudioSource*,
                                                               const engine::AudioClip*,
                                                               float fade) { stops.push_back(fade); });
    fw::Sound* sound = MakeSound("Sound", fw::SoundType::SFX);
    sound->Play(clip, true);
    Play(0.1);
    sound->FadeOut(0.5f);
    EXPECT_TRUE(sound->IsFadingOut());
    // 0.24 s of a 0.5 s fade leaves 52 percent of the volume of 0.5, about 0.26, which is within
    // the tolerance around 0.25.
    Play(0.24);
    EXPECT_NEAR(sound->GetAudioSource()->volume(), 0.5f * 0.5f, 0.03f);
    Play(0.4);
    EXPECT_FALSE(sound->IsPlaying());
    // The whole fade gives a single announcement, and it carries the requested fade time.
    EXPECT_EQ(stops, std::vector<float>{0.5f});
    // Fading out what is silent is a plain stop, which announces nothing.
    sound->FadeOut(0.5f);
    EXPECT_FALSE(sound->IsFading());
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(SoundTest, EndOldFadesOutOnlyOtherPlayingSoundsOfTheType) {
    fw::Sound* a = MakeSound("A", fw::SoundType::Music);
    fw::Sound* b = MakeSound("B", fw::SoundType::Music);
    fw::Sound* c = MakeSound("C", fw::SoundType::SFX);
    fw::Sound* d = MakeSound("D", fw::SoundType::Music);
    for (fw::Sound* s : {a, b, c}) s->Play(clip, true);
    // Each sound is asked in turn, with A as the one to spare. C is spared by its type and D
    // because it is silent, which leaves only B to fade.
    for (fw::Sound* s : {a, b, c, d}) s->EndOld(fw::SoundType::Music, a);
    EXPECT_FALSE(a->IsFading());
    EXPECT_TRUE(b->IsFadingOut());
    EXPECT_FLOAT_EQ(b->originalFadeTime, 0.1f);
    EXPECT_FALSE(c->IsFading());
    EXPECT_FALSE(d->IsFading());
}

TEST_F(SoundTest, KeptSoundsAreCleanedUp) {
    fwtest::LogCapture log;
    fw::Sound* silent = MakeSound("Silent", fw::SoundType::SFX);
    fw::Sound* playing = MakeSound("Playing", fw::SoundType::SFX);
    fw::Sound* local = MakeSound("Local", fw::SoundType::SFX);
    silent->surviveSceneChange = playing->surviveSceneChange = true;
    playing->Play(clip, true);
    // Handles turn false once their object is gone, so the outcome can be checked without touching
    // a deleted sound.
    engine::Handle<fw::Sound> silentHandle(silent), playingHandle(playing), localHandle(local);
    for (fw::Sound* s : {silent, playing, local}) s->TryDestroy();
    EXPECT_FALSE(silentHandle);
    EXPECT_TRUE(log.Contains("Deleting Sound object 'Silent' as it is not currently playing any sound."));
    EXPECT_TRUE(playingHandle);
    // The local sound is silent too, but it is not marked to survive a scene change, so the
    // clean-up leaves it alone.
    EXPECT_TRUE(localHandle);
}

TEST_F(SoundTest, AtSceneStartTheCopyOfAKeptSoundGivesWayToTheOneThatPlays) {
    // Two sounds share ID 42 and only the first plays. The third is just as silent as the copy but
    // has an ID of its own, so it must stay.
    fw::Sound* kept = MakeSound("Kept", fw::SoundType::SFX, 42);
    fw::Sound* copy = MakeSound("Copy", fw::SoundType::SFX, 42);
    fw::Sound* other = MakeSound("Other", fw::SoundType::SFX, 43);
    for (fw::Sound* s : {kept, copy, other}) s->surviveSceneChange = true;
    kept->Play(clip, true);
    engine::Handle<fw::Sound> keptHandle(kept), copyHandle(copy), otherHandle(other);
    fw::KickStarter::eventManager()->Call_OnInitialiseScene();
    Frames(1, kFrame);
    EXPECT_TRUE(keptHandle);
    EXPECT_FALSE(copyHandle);
    EXPECT_TRUE(otherHandle);
    // The surviving sound now belongs to the persistent scene and no longer to the one it was
    // created in.
    EXPECT_EQ(kept->object()->scene(), world().persistentScene());
}

TEST_F(SoundTest, TheSaveRecordRestoresPlaybackAndVolumes) {
    fw::Sound* sound = MakeSound("Sound", fw::SoundType::SFX);
    sound->Play(clip, true);
    // Saved a quarter of the way through this change, so the record has to carry a volume on the
    // move and the time still left, not just a finished value.
    sound->ChangeRelativeVolume(0.4f, 2.0f);
    Play(0.5);
    SoundRecord saved = sound->GetSaveData(SoundRecord{});
    EXPECT_TRUE(saved.isPlaying);
    EXPECT_TRUE(saved.isLooping);
    EXPECT_EQ(saved.clipID, "sounds/tone.wav");
    // Half a second is 4000 samples; the tolerance allows two frames either way.
    EXPECT_NEAR(saved.samplePoint, kRate * 0.5, kRate * kFrame * 2);

    fw::Sound* restored = MakeSound("Restored", fw::SoundType::SFX);
    restored->LoadData(saved);
    EXPECT_TRUE(restored->IsPlaying());
    // The restored sound was never given a clip, only the record with its clip ID, yet it ends up
    // with the very same shared clip.
    EXPECT_EQ(restored->GetAudioSource()->clip(), clip.shared());
    EXPECT_EQ(restored->GetAudioSource()->timeSamples(), saved.samplePoint);
    // Saved again before another frame runs, so the values have to match with no drift allowed
    // for.
    SoundRecord again = restored->GetSaveData(SoundRecord{});
    EXPECT_FLOAT_EQ(again.relativeVolume, saved.relativeVolume);
    EXPECT_FLOAT_EQ(again.relativeChangeTime, saved.relativeChangeTime);
    EXPECT_FLOAT_EQ(again.targetRelativeVolume, 0.4f);

    // Loading a silent record into a sound that is playing has to stop it.
    SoundRecord silent = saved;
    silent.isPlaying = false;
    restored->LoadData(silent);
    EXPECT_FALSE(restored->IsPlaying());
}

TEST_F(SoundTest, SkippingACutsceneStopsOnlySoundsThatWouldEndByThemselves) {
    fw::Sound* once = MakeSound("Once", fw::SoundType::SFX);
    fw::Sound* looping = MakeSound("Looping", fw::SoundType::SFX);
    fw::Sound* music = MakeSound("Music", fw::SoundType::Music);
    once->Play(clip, false);
    looping->Play(clip, true);
    music->Play(clip, false);
    // The looping effect goes on, and so does the music, although it was started without looping.
    fw::KickStarter::stateHandler()->StopSkippableSounds();
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundTest, APausedGameHoldsSoundsThatDoNotPlayWhilePaused) {
    fw::Sound* held = MakeSound("Held", fw::SoundType::SFX);
    fw::Sound* free = MakeSound("Free", fw::SoundType::SFX);
    free->playWhilePaused = true;
    for (fw::Sound* s : {held, free}) s->Play(clip, true);
    Play(0.2);
    fw::KickStarter::stateHandler()->SetEnforcePauseMode(true);
    // Lets the pause take hold before the positions are noted.
    Play(0.1);
    int heldAt = held->GetAudioSource()->timeSamples();
    int freeAt = free->GetAudioSource()->timeSamples();
    // The fade is asked for during the pause and the wait is twice its length, so it would be long
    // over if the held sound's time were running.
    held->FadeOut(0.2f);
    Play(0.4);
    // The held sound neither fades nor moves, and still counts as playing.
    EXPECT_TRUE(held->IsFadingOut());
    EXPECT_EQ(held->GetAudioSource()->timeSamples(), heldAt);
    EXPECT_TRUE(held->IsPlaying());
    // The free sound has played about 0.7 s of its one-second clip by now, so it has not wrapped
    // round and a larger position does mean progress.
    EXPECT_GT(free->GetAudioSource()->timeSamples(), freeAt);
}

TEST_F(SoundTest, TheVolumeFollowsAChangeSmoothlyAndCreepsWhilePaused) {
    // A sound at half volume (the effects option) sent to silence, for one frame played and paused.
    struct Case {
        const char* name;
        bool paused;
        float share;  // of the way to the new volume covered in a frame
    };
    const float step = static_cast<float>(world().time().fixedDeltaTime);
    // Playing, a frame covers 0.02 * 20 = 0.4 of the way, from 0.5 down to 0.3. Paused, the share
    // is the physics step itself, without the speed factor.
    for (const Case& c : {Case{"playing: frame time x speed", false, static_cast<float>(kFrame) * 20.0f},
                          Case{"paused: one physics step", true, step}}) {
        fw::Sound* sound = MakeSound(c.name, fw::SoundType::SFX);
        // Without this the paused case would be held, and its volume would not move at all.
        sound->playWhilePaused = true;
        sound->Play(clip, true);
        fw::KickStarter::stateHandler()->SetEnforcePauseMode(c.paused);
        Play(0.1);
        ASSERT_FLOAT_EQ(sound->smoothVolume, 0.5f) << c.name;
        // A change time of zero sets the new target at once, so the one frame that follows shows
        // the smoothing alone.
        sound->ChangeRelativeVolume(0.0f, 0.0f);
        Play(kFrame);
        EXPECT_NEAR(sound->smoothVolume, 0.5f * (1.0f - c.share), 1e-4f) << c.name;
        EXPECT_NEAR(sound->GetAudioSource()->volume(), sound->smoothVolume, 1e-6f) << c.name;
    }
}

}  // namespace
