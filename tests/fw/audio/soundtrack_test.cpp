// The music and ambience engines: the saved queue texts, playing and stopping with their events,
// queued and looping crossfades, ducking while speech plays, and the level the mixer puts out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio_mixer.h"
#include "fw/audio/soundtrack.h"
#include "fw/audio/steps/action_soundtrack.h"
#include "fw/persistence/options.h"

namespace {

using fw::QueuedSoundtrack;

// ---- Saved texts ----

TEST(SoundtrackTextTest, QueueTextsRoundTrip) {
    struct Case {
        std::vector<QueuedSoundtrack> queue;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{3, true, 0, false, false, 0, 0}}, "3:1:0:0:0"},
        {{{3, true, 0, false, false, 0, 0}, {5, false, 1.5f, true, false, 0, 0}}, "3:1:0:0:0|5:0:1.5:1:0"},
        {{{7, true, 0.25f, true, false, 0, 2}}, "7:1:0.25:1:2"},
        {{{-2, false, 0.1f, false, false, 0, 0}}, "-2:0:0.1:0:0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::SoundtrackText::QueueToText(c.queue), c.text);
        EXPECT_EQ(fw::SoundtrackText::QueueFromText(c.text), c.queue) << c.text;
    }
}

TEST(SoundtrackTextTest, DamagedQueueEntriesAreSkipped) {
    struct Case {
        std::string text;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"3:1:0", {}},               // too few fields
        {"3:1:0|5:0:1.5:1:0", {5}},  // a short entry before a whole one
        {"x:1:0:0:0|4:1:0:0", {4}},  // a bad ID; the overlap is optional
        {"4:1:2:1:0|", {4}},         // a trailing separator
    };
    for (const auto& c : cases) {
        std::vector<int> ids;
        for (const auto& q : fw::SoundtrackText::QueueFromText(c.text)) ids.push_back(q.trackID);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
    // A crossfade needs a fade time.
    EXPECT_FALSE(fw::SoundtrackText::QueueFromText("4:1:0:1:0").front().isCrossfade);
}

TEST(SoundtrackTextTest, SampleTextsRoundTripAndSkipDamage) {
    std::vector<fw::SoundtrackSample> samples = {{1, 44100}, {4, 0}};
    EXPECT_EQ(fw::SoundtrackText::SamplesToText(samples), "1:44100|4:0");
    EXPECT_EQ(fw::SoundtrackText::SamplesFromText("1:44100|4:0"), samples);
    EXPECT_EQ(fw::SoundtrackText::SamplesFromText("1:44100|4|z:3|4:0"), samples);
}

// ---- The engines at work ----

constexpr int kSampleRate = 8000;
constexpr float kLevel = 0.5f;

// A steady tone of `seconds` at kLevel: the mixed output shows the gain directly.
engine::AudioClipPtr Steady(const std::string& name, double seconds) {
    return engine::AudioClip::FromSamples(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), kLevel), 1, kSampleRate);
}

fw::MusicStorage Track(int id, double seconds) {
    fw::MusicStorage storage;
    storage.ID = id;
    storage.audioClip.Set("sounds/track" + std::to_string(id) + ".wav",
                          Steady("track" + std::to_string(id), seconds));
    return storage;
}

class SoundtrackTest : public audiotest::AudioTest {
  protected:
    void SetUp() override {
        audiotest::AudioTest::SetUp();
        settings->musicStorages = {Track(0, 4), Track(1, 1), Track(2, 4)};
        settings->ambienceStorages = {Track(0, 1)};
        Start(1.0f, 0.8f, 1.0f);
        music = fw::KickStarter::music<fw::Soundtrack>();
        ASSERT_NE(music, nullptr);
        stopped = fw::EventManager::OnStopMusic.Subscribe([this](float fade) { stops.push_back(fade); });
        played = fw::EventManager::OnPlayMusic.Subscribe([this](int id, bool, float fade, int) {
            plays.push_back({id, fade});
        });
    }
    void TearDown() override {
        stopped.Reset();
        played.Reset();
        audiotest::AudioTest::TearDown();
    }

    // One frame: the engines update, then the mixer plays the frame's span; the level is the last
    // mixed sample.
    float Step() {
        Frames(1, kFrame);
        std::vector<float> out(static_cast<std::size_t>(kFrame * kSampleRate));
        world().audio().Mix(out.data(), static_cast<int>(out.size()), 1, kSampleRate);
        return out.back();
    }
    float StepFor(double seconds) {
        float level = 0;
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) level = Step();
        return level;
    }

    fw::Soundtrack* music = nullptr;
    std::vector<float> stops;
    std::vector<std::tuple<int, float>> plays;
    fw::Subscription stopped, played;
};

TEST_F(SoundtrackTest, StopAllReturnsTheFadeTimeAndAnnouncesOnlyARealStop) {
    EXPECT_EQ(music->StopAll(1), 0);  // nothing plays
    EXPECT_TRUE(stops.empty());

    EXPECT_EQ(music->Play(0, true, false, 0), 0);
    StepFor(0.2);
    EXPECT_EQ(plays, (std::vector<std::tuple<int, float>>{{0, 0.0f}}));
    EXPECT_EQ(music->GetCurrentTrackID(), 0);

    EXPECT_FLOAT_EQ(music->StopAll(1), 1);
    EXPECT_EQ(stops, std::vector<float>{1});
    EXPECT_EQ(music->GetCurrentTrackID(), -1);
    EXPECT_TRUE(music->IsPlaying());  // fading out
    StepFor(1.2);
    EXPECT_FALSE(music->IsPlaying());
    // The fade's end is a stop of its own (fade 0); the stopped queue remains for resuming.
    EXPECT_EQ(stops, (std::vector<float>{1, 0}));
    EXPECT_EQ(fw::SoundtrackText::QueueToText(music->lastQueuedSoundtrack), "0:1:0:0:0");

    EXPECT_FLOAT_EQ(music->ResumeLastQueue(0.5f, false), 0.5f);
    EXPECT_EQ(music->GetCurrentTrackID(), 0);
    EXPECT_EQ(music->ResumeLastQueue(0.5f, false), 0);  // already playing
}

TEST_F(SoundtrackTest, TheMusicStepWaitsForItsChangeAndSkippingMakesItAtOnce) {
    fw::ActionMusic play;
    play.trackID = 0;
    play.loop = true;
    play.fadeTime = 1;
    play.willWait = true;
    play.AssignValues(nullptr);
    EXPECT_FLOAT_EQ(play.Run(), 1);
    EXPECT_TRUE(play.isRunning);
    EXPECT_EQ(play.Run(), 0);
    EXPECT_TRUE(music->IsFading());

    fw::ActionMusic stop;
    stop.musicAction = fw::MusicAction::Stop;
    stop.fadeTime = 0.5f;
    stop.AssignValues(nullptr);
    EXPECT_EQ(stop.Run(), 0);  // without willWait the list goes on at once
    EXPECT_TRUE(music->IsFadingOut());

    fw::ActionMusic skipped = play;
    skipped.trackID = 2;
    skipped.AssignValues(nullptr);
    skipped.Skip();
    EXPECT_EQ(music->GetCurrentTrackID(), 2);
    EXPECT_TRUE(music->IsPlaying());
    Step();  // a start without a fade is over within a frame
    EXPECT_FALSE(music->IsFading());
}

TEST_F(SoundtrackTest, PlayingTheHeadTrackAgainDoesNothingAndAMissingTrackIsRefused) {
    fwtest::LogCapture log;
    music->Play(0, false, false, 0);
    StepFor(0.1);
    EXPECT_EQ(music->Play(0, true, false, 2), 0);
    EXPECT_FALSE(music->GetAudioSource()->loop());
    EXPECT_EQ(music->Play(0, true, false, 2, true), 0);  // resuming updates only the loop flag
    EXPECT_TRUE(music->GetAudioSource()->loop());
    EXPECT_EQ(plays.size(), 1u);

    EXPECT_EQ(music->Play(9, true, false, 0), 0);
    EXPECT_TRUE(log.Contains("no AudioClip assigned to track 9"));
    EXPECT_EQ(music->GetCurrentTrackID(), 0);
}

TEST_F(SoundtrackTest, FadeOutThenInTakesTwiceTheFadeAndResumesWhereTheTrackWasLeft) {
    music->Play(0, true, false, 0);
    StepFor(1.0);
    int left = music->GetAudioSource()->timeSamples();
    EXPECT_FLOAT_EQ(music->Play(2, true, false, 0.5f), 1.0f);
    StepFor(0.6);
    EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track2");
    StepFor(1.0);
    // Back to the first track, resumed from its remembered sample.
    EXPECT_EQ(music->Play(0, true, false, 0, true), 0);
    EXPECT_NEAR(music->GetAudioSource()->timeSamples(), left, kSampleRate * kFrame * 2);
}

TEST_F(SoundtrackTest, ATrackPlayedDuringAFadeOutThenInReplacesTheWaitingOne) {
    music->Play(0, true, false, 0);
    StepFor(0.5);
    music->Play(2, true, false, 0.5f);
    StepFor(0.2);
    music->Play(1, true, false, 0);
    StepFor(1.0);
    EXPECT_EQ(music->GetCurrentTrackID(), 1);
    EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track1");
}

TEST_F(SoundtrackTest, ATrackChangeWhileTheOldTrackStillFadesOutBlendsFromWhatIsHeard) {
    // Track 0 is fading out for a fade-out-then-in to track 2 when the music changes again.
    struct Case {
        const char* name;
        bool crossfade;
        float returned;  // the time the change takes: the rest of the fade-out, then the fade-in
    };
    for (const Case& c : {Case{"crossfade", true, 0.4f}, Case{"fade out then in", false, 0.3f + 0.4f}}) {
        music->Play(0, true, false, 0);
        StepFor(0.5);
        music->Play(2, true, false, 0.5f);
        StepFor(0.2);
        ASSERT_EQ(music->GetAudioSource()->clip()->name(), "track0") << c.name;
        const float heard = music->GetAudioSource()->volume();
        const float took =
            c.crossfade ? music->Crossfade(1, true, false, 0.4f) : music->Play(1, true, false, 0.4f);
        EXPECT_NEAR(took, c.returned, kFrame) << c.name;
        if (c.crossfade) {
            // What was heard fades out in a copy while the new track fades in.
            ASSERT_TRUE(music->IsCrossfading()) << c.name;
            EXPECT_EQ(music->crossfades.back()->audioSource()->clip()->name(), "track0") << c.name;
            EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track1") << c.name;
        } else {
            // The old track goes on fading out from where it was; the new one waits for it.
            StepFor(kFrame);
            EXPECT_LT(music->GetAudioSource()->volume(), heard) << c.name;
            StepFor(0.2);
            EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track0") << c.name;
            EXPECT_GT(StepFor(0.02), 0.0f) << c.name;
        }
        StepFor(1.0);
        EXPECT_EQ(music->GetCurrentTrackID(), 1) << c.name;
        EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track1") << c.name;
        EXPECT_FALSE(music->IsCrossfading()) << c.name;
        music->StopAll(0, false);
        StepFor(0.1);
    }
}

TEST_F(SoundtrackTest, AQueuedCrossfadeStartsThatLongBeforeTheEndAndBothPlayMeanwhile) {
    music->Play(1, false, false, 0);  // one second long
    music->Crossfade(2, true, true, 0.4f);
    EXPECT_EQ(fw::SoundtrackText::QueueToText(music->queuedSoundtrack), "1:0:0:0:0|2:1:0.4:1:0");
    StepFor(0.5);
    EXPECT_EQ(music->GetCurrentTrackID(), 1);
    EXPECT_FALSE(music->IsCrossfading());
    StepFor(0.3);  // past 0.6 s
    EXPECT_EQ(music->GetCurrentTrackID(), 2);
    EXPECT_TRUE(music->IsCrossfading());
    EXPECT_EQ(music->GetAudioSource()->clip()->name(), "track2");
    StepFor(0.6);
    EXPECT_FALSE(music->IsCrossfading());
    EXPECT_EQ(music->queuedSoundtrack.size(), 1u);
}

TEST_F(SoundtrackTest, ALoopingTrackWithAnOverlapCrossfadesAtItsLoopPoint) {
    music->Play(1, true, false, 0, false, 0, 0.25f);  // one second, overlap a quarter of it
    StepFor(0.6);
    EXPECT_FALSE(music->IsCrossfading());
    int before = music->GetAudioSource()->timeSamples();
    StepFor(0.2);  // past 0.75 s
    EXPECT_TRUE(music->IsCrossfading());
    // Restarted from the top while the copy fades out the end of the clip.
    EXPECT_LT(music->GetAudioSource()->timeSamples(), before);
    ASSERT_FALSE(music->crossfades.empty());
    EXPECT_EQ(music->crossfades.front()->object()->name(), "Music crossfade");
    StepFor(0.4);
    EXPECT_FALSE(music->IsCrossfading());
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundtrackTest, MusicIsDuckedWhileSpeechPlays) {
    music->Play(0, true, false, 0);
    StepFor(0.5);
    EXPECT_NEAR(music->maxVolume, 0.8f, 1e-5f);
    // The frame pass notices the voice clip and recomputes the volumes; smoothing carries the
    // applied volume there, and the mixer plays at that level.
    EXPECT_CALL(*speechPort, IsSpeechAudioPlaying()).WillRepeatedly(testing::Return(true));
    Step();
    EXPECT_NEAR(music->maxVolume, 0.4f, 1e-5f);
    EXPECT_NEAR(StepFor(0.5), kLevel * 0.4f, 1e-3f);
    EXPECT_CALL(*speechPort, IsSpeechAudioPlaying()).WillRepeatedly(testing::Return(false));
    EXPECT_NEAR(StepFor(0.5), kLevel * 0.8f, 1e-3f);
}

TEST_F(SoundtrackTest, TheMixedOutputRisesWithAFadeInAndFollowsTheOptions) {
    music->Play(0, true, false, 1.0f);
    float quarter = StepFor(0.25);
    float half = StepFor(0.25);
    EXPECT_NEAR(quarter, kLevel * 0.8f * 0.25f, 0.02f);
    EXPECT_NEAR(half, kLevel * 0.8f * 0.5f, 0.02f);
    EXPECT_NEAR(StepFor(0.7), kLevel * 0.8f, 1e-3f);

    fw::Options::SetMusicVolume(0.5f);
    EXPECT_NEAR(StepFor(0.5), kLevel * 0.5f, 1e-3f);
}

TEST_F(SoundtrackTest, TheMainRecordRestoresThePlayingTrackAtItsPosition) {
    music->Play(0, true, false, 0);
    music->Play(2, false, true, 0);
    StepFor(1.0);
    fw::SoundtrackSaveData saved = music->SaveMainData();
    EXPECT_EQ(saved.queueData, "0:1:0:0:0|2:0:0:0:0");
    EXPECT_NEAR(saved.timeSamples, kSampleRate * 1.0, kSampleRate * kFrame * 2);

    music->StopAll(0);
    music->LoadMainData(saved);
    EXPECT_EQ(music->GetCurrentTrackID(), 0);
    EXPECT_EQ(music->queuedSoundtrack.size(), 2u);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->GetAudioSource()->timeSamples(), saved.timeSamples);
}

}  // namespace
