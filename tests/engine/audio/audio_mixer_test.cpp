/*
 * Pins down how the mixer turns playing voices into output frames, positions and gains, using
 * clips whose samples make the results easy to work out by hand. A ramp clip reveals which frame
 * was read, and a constant clip reveals which gain was applied. Time moves either by mixing frames
 * or by advancing seconds, and both drive voice positions and snapshot transitions. Gain changes
 * ramp over one block, so tests of a settled level mix one block first and measure the next. A
 * voice needs its clip before it is played, since Play without one does nothing and a new clip
 * stops the voice.
 */
#include "engine/audio_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

// Collects warnings and errors alike, so tests can count the complaints a run of calls produced.
// The sink it replaced comes back when it is destroyed, and because the lambda holds this, the
// object must not move in between.
class WarningCapture {
  public:
    WarningCapture() {
        previous_ = SetLogSink([this](LogLevel level, std::string_view m) {
            if (level != LogLevel::Info) messages.emplace_back(m);
        });
    }
    ~WarningCapture() { SetLogSink(previous_); }
    std::vector<std::string> messages;

  private:
    LogSink previous_;
};

// Mono clip whose frame i holds i / 1000, so output values reveal which frame was read.
AudioClipPtr RampClip(int frames, int rate) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / 1000.0f;
    return AudioClip::FromSamples("ramp", std::move(s), 1, rate);
}

// The right value is ignored for a mono clip. By default the clip lasts one second at 4000 Hz, the
// output rate most tests use with it, so one output frame reads one clip frame.
AudioClipPtr ConstantClip(float left, float right, int channels, int frames = 4000, int rate = 4000) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(left);
        if (channels == 2) s.push_back(right);
    }
    return AudioClip::FromSamples("constant", std::move(s), channels, rate);
}

std::vector<float> MixFrames(AudioMixer& mixer, int frames, int channels, int rate) {
    // Pre-filled with a value no test expects, so a slot that Mix skips, or adds to instead of
    // overwriting, shows up in the checks.
    std::vector<float> out(static_cast<std::size_t>(frames * channels), 99.0f);
    mixer.Mix(out.data(), frames, channels, rate);
    return out;
}

// The order matters: the clip has to be set before Play. Play also rewinds, so tests that want
// another position set it after this returns.
VoiceId PlayingVoice(AudioMixer& mixer, AudioClipPtr clip, bool loop = false) {
    VoiceId v = mixer.CreateVoice();
    mixer.SetClip(v, std::move(clip));
    mixer.SetLoop(v, loop);
    mixer.Play(v);
    return v;
}

// Runs two mixers side by side, one moved by mixing and one by advancing the same span of time,
// and requires equal positions after every block.
TEST(AudioMixerTime, MixAndAdvanceMovePositionsAlike) {
    struct Case {
        float pitch;
        int outRate;
        bool loop;
    };
    const Case cases[] = {{1.0f, 22050, true}, {1.0f, 48000, true},  {0.5f, 44100, true},
                          {2.0f, 48000, true}, {1.37f, 44100, true}, {1.0f, 48000, false}};
    // Uneven sizes make block edges fall at fractional clip positions. One round is 6655 frames,
    // so 20 rounds are 133100 frames, or about 2.8 seconds at 48000 Hz: enough to finish the
    // one-second clip and to loop it repeatedly.
    const int blocks[] = {256, 441, 1000, 17, 4096, 512, 333};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pitch " << c.pitch << " rate " << c.outRate << " loop " << c.loop);
        AudioMixer mixed, advanced;
        auto clip = RampClip(22050, 22050);  // one second
        VoiceId a = PlayingVoice(mixed, clip, c.loop);
        VoiceId b = PlayingVoice(advanced, clip, c.loop);
        mixed.SetPitch(a, c.pitch);
        advanced.SetPitch(b, c.pitch);
        // Sized for the largest block, 4096 stereo frames.
        std::vector<float> out(4096 * 2);
        for (int round = 0; round < 20; ++round) {
            for (int frames : blocks) {
                mixed.Mix(out.data(), frames, 2, c.outRate);
                advanced.Advance(static_cast<double>(frames) / c.outRate);
                // Fatal checks, so a drift is reported at the block where it first appears and not
                // repeated for all later ones.
                ASSERT_EQ(mixed.timeSamples(a), advanced.timeSamples(b));
                ASSERT_EQ(mixed.isPlaying(a), advanced.isPlaying(b));
                ASSERT_NEAR(mixed.time(a), advanced.time(b), 1e-9);
            }
        }
        EXPECT_NEAR(mixed.clockSeconds(), advanced.clockSeconds(), 1e-9);
        EXPECT_EQ(mixed.isPlaying(a), c.loop) << "a one-second clip ends within the run unless it loops";
    }
}

TEST(AudioMixerTime, LoopingWrapsAndOneShotStopsAndRewinds) {
    AudioMixer mixer;
    auto clip = RampClip(1000, 1000);
    VoiceId looped = PlayingVoice(mixer, clip, true);
    VoiceId once = PlayingVoice(mixer, clip, false);
    // Both voices start ten frames before the end, so a 20-frame block crosses it halfway: the
    // loop reads 990 to 999 and then 0 to 9.
    mixer.SetTimeSamples(looped, 990);
    mixer.SetTimeSamples(once, 990);
    mixer.SetPanStereo(looped, -1.0f);  // left channel: the looping voice; right: the one-shot
    mixer.SetPanStereo(once, 1.0f);

    auto out = MixFrames(mixer, 20, 2, 1000);
    for (int i = 0; i < 20; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], ((990 + i) % 1000) / 1000.0f)
            << "loop reads on past the end, frame " << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], i < 10 ? (990 + i) / 1000.0f : 0.0f) << "one-shot falls silent " << i;
    }
    EXPECT_EQ(mixer.timeSamples(looped), 10);
    EXPECT_TRUE(mixer.isPlaying(looped));
    EXPECT_FALSE(mixer.isPlaying(once));
    EXPECT_EQ(mixer.timeSamples(once), 0);

    // Between the last frame and the first, a loop interpolates across the seam; a one-shot holds.
    mixer.SetTimeSamples(looped, 999);
    // Play rewinds to frame 0, so the position has to be set after it.
    mixer.Play(once);
    mixer.SetTimeSamples(once, 999);
    // At twice the clip's rate each output frame moves half a clip frame, so the second one reads
    // position 999.5. The loop blends 0.999 with frame 0, which is 0, while the one-shot repeats
    // 0.999. Both reach 1000 at the end of the block, so one wraps to 0 and the other stops.
    out = MixFrames(mixer, 2, 2, 2000);
    EXPECT_FLOAT_EQ(out[2], 0.999f / 2);
    EXPECT_FLOAT_EQ(out[3], 0.999f);
    EXPECT_EQ(mixer.timeSamples(looped), 0);
    EXPECT_FALSE(mixer.isPlaying(once));

    // Many lengths at once still land inside the clip.
    mixer.Advance(7.25);
    EXPECT_EQ(mixer.timeSamples(looped), 250);
    EXPECT_TRUE(mixer.anyVoicePlaying());
    mixer.Stop(looped);
    EXPECT_FALSE(mixer.anyVoicePlaying());
}

TEST(AudioMixerTime, PauseStopAndPlayFromCurrent) {
    AudioMixer mixer;
    VoiceId v = PlayingVoice(mixer, RampClip(1000, 1000));
    mixer.Advance(0.1);
    EXPECT_EQ(mixer.timeSamples(v), 100);

    mixer.Pause(v);
    EXPECT_EQ(mixer.playState(v), VoicePlayState::Paused);
    EXPECT_FALSE(mixer.isPlaying(v));
    // Tries both ways of moving time, since either one could wrongly move a paused voice.
    mixer.Advance(0.3);
    auto silent = MixFrames(mixer, 8, 1, 1000);
    EXPECT_EQ(silent, std::vector<float>(8, 0.0f));
    EXPECT_EQ(mixer.timeSamples(v), 100) << "a paused voice holds its place";

    mixer.UnPause(v);
    mixer.Advance(0.05);
    EXPECT_EQ(mixer.timeSamples(v), 150);

    mixer.Pause(v);
    // Starts a paused voice without UnPause and keeps its place; the plain Play below goes back to
    // 0.
    mixer.Play(v, PlayFrom::Current);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.timeSamples(v), 150);
    mixer.Play(v);
    EXPECT_EQ(mixer.timeSamples(v), 0) << "Play restarts by default";

    mixer.Advance(0.2);
    mixer.Stop(v);
    EXPECT_EQ(mixer.timeSamples(v), 0);
    // Pause leaves a stopped voice stopped, so UnPause finds nothing to resume.
    mixer.Pause(v);
    mixer.UnPause(v);
    EXPECT_EQ(mixer.playState(v), VoicePlayState::Stopped) << "pausing a stopped voice does not start it";

    // A position set on a stopped voice is kept, and playing from the current one starts there.
    // The one mixed frame reads frame 400, then leaves the voice at 401, or 0.401 seconds.
    mixer.SetTimeSamples(v, 400);
    mixer.Play(v, PlayFrom::Current);
    EXPECT_EQ(MixFrames(mixer, 1, 1, 1000)[0], 0.4f);
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.401);
}

TEST(AudioMixerTime, ListenerPauseHoldsAllButIgnoringVoices) {
    AudioMixer mixer;
    VoiceId game = PlayingVoice(mixer, ConstantClip(0.5f, 0, 1), true);
    VoiceId menu = PlayingVoice(mixer, ConstantClip(0.25f, 0, 1), true);
    // Hard panning to opposite sides lets each output channel show one voice on its own.
    mixer.SetPanStereo(game, -1.0f);
    mixer.SetPanStereo(menu, 1.0f);
    mixer.SetIgnoreListenerPause(menu, true);

    mixer.SetListenerPaused(true);
    auto out = MixFrames(mixer, 400, 2, 4000);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.25f);
    // The mixed block moved the menu voice by 400 frames and this adds 0.1 * 4000 = 400 more,
    // while the game voice stays at 0 through both.
    mixer.Advance(0.1);
    EXPECT_EQ(mixer.timeSamples(game), 0);
    EXPECT_EQ(mixer.timeSamples(menu), 800);
    EXPECT_TRUE(mixer.isPlaying(game)) << "listener pause is not a voice pause";

    mixer.SetListenerPaused(false);
    out = MixFrames(mixer, 400, 2, 4000);
    // The very first frame after the pause is already at full level, so the pause itself causes no
    // fade-in.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(mixer.timeSamples(game), 400);
}

// Each output frame moves the read position by pitch * clip rate / output rate. At pitch 1.5 and
// 500 Hz output that is 1.5 * 1000 / 500 = 3 clip frames, so eight output frames end at 24. With
// zero or negative pitch the position does not move, yet the voice still counts as playing.
TEST(AudioMixerResampling, PitchAndRateChangeWhichFramesAreRead) {
    struct Case {
        float pitch;
        int outRate;
        std::vector<float> expected;  // first output frames, in clip frame units / 1000
        int positionAfter8;
    };
    const Case cases[] = {
        {1.0f, 1000, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {2.0f, 1000, {0, 2, 4, 6, 8, 10, 12, 14}, 16},          // double speed
        {1.0f, 2000, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}, 4},  // upsampling interpolates
        {0.5f, 1000, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}, 4},  // half speed, same frames
        {1.5f, 500, {0, 3, 6, 9, 12, 15, 18, 21}, 24},          // downsampling with pitch
        {0.0f, 1000, {0, 0, 0, 0, 0, 0, 0, 0}, 0},              // no pitch: held silent
        {-1.0f, 1000, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.outRate);
        AudioMixer mixer;
        VoiceId v = PlayingVoice(mixer, RampClip(1000, 1000));
        mixer.SetPitch(v, c.pitch);
        auto out = MixFrames(mixer, 8, 1, c.outRate);
        // Multiplying by 1000 turns a ramp sample back into the clip frame it was read from.
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i] * 1000.0f, c.expected[i], 1e-3) << i;
        EXPECT_EQ(mixer.timeSamples(v), c.positionAfter8);
        EXPECT_TRUE(mixer.isPlaying(v));
    }
}

// Panning only lowers the side it moves away from. A mono clip at -0.5 keeps 0.6 on the left and
// gets 0.6 * 0.5 = 0.3 on the right; a stereo clip at 0.25 gets 0.6 * 0.75 = 0.45 on the left and
// keeps its right. Mono output averages the channels and ignores pan: (0.6 - 0.2) / 2 = 0.2. With
// four outputs, those past the first two stay silent.
TEST(AudioMixerChannels, MapsClipChannelsAndPanToOutput) {
    struct Case {
        const char* name;
        int clipChannels;
        int outChannels;
        float pan;
        std::vector<float> expectedFrame;
    };
    const Case cases[] = {
        {"mono centred in stereo", 1, 2, 0.0f, {0.6f, 0.6f}},
        {"mono panned left", 1, 2, -0.5f, {0.6f, 0.3f}},
        {"mono panned hard right", 1, 2, 1.0f, {0.0f, 0.6f}},
        {"stereo kept apart", 2, 2, 0.0f, {0.6f, -0.2f}},
        {"stereo balanced right", 2, 2, 0.25f, {0.45f, -0.2f}},
        {"stereo averaged to mono", 2, 1, -1.0f, {0.2f}},
        {"mono into four channels", 1, 4, 0.0f, {0.6f, 0.6f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        VoiceId v = PlayingVoice(mixer, ConstantClip(0.6f, -0.2f, c.clipChannels), true);
        mixer.SetPanStereo(v, c.pan);
        auto out = MixFrames(mixer, 3, c.outChannels, 4000);
        for (int ch = 0; ch < c.outChannels; ++ch) {
            // Looks at the third frame rather than the first, so a wrong channel stride shows up
            // too.
            EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * c.outChannels + ch)], c.expectedFrame[ch]) << ch;
        }
    }
}

TEST(AudioMixerOutput, SumsVoicesClampsAndRampsGainChanges) {
    AudioMixer mixer;
    VoiceId a = PlayingVoice(mixer, ConstantClip(0.7f, 0, 1), true);
    VoiceId b = PlayingVoice(mixer, ConstantClip(0.7f, 0, 1), true);
    mixer.SetVolume(b, 0.5f);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 4, 1, 4000)[3], 1.0f) << "0.7 + 0.35 clamps to 1";
    mixer.SetVolume(a, 0.0f);
    mixer.SetVolume(b, 1.0f);
    mixer.SetVolume(b, 0.5f);  // only the value at the next Mix matters
    // a falls from 0.7 to 0 across the block instead of clicking off.
    auto out = MixFrames(mixer, 4, 1, 4000);
    // Voice a loses a quarter of 0.7, or 0.175, per frame, while b holds 0.35. The first sum is
    // 1.05 and clamps to 1, so it is checked apart from the others.
    const float expected[] = {0.7f + 0.35f, 0.525f + 0.35f, 0.35f + 0.35f, 0.175f + 0.35f};
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
    // The ramp ends exactly at the block's edge, so the next block starts with b alone.
    EXPECT_FLOAT_EQ(MixFrames(mixer, 4, 1, 4000)[0], 0.35f);

    mixer.SetVolume(b, 7.0f);
    EXPECT_EQ(mixer.volume(b), 1.0f);
    mixer.SetMute(b, true);
    // Lets the mute ramp down over one block; only the block after it must be fully silent.
    MixFrames(mixer, 4, 1, 4000);
    EXPECT_EQ(MixFrames(mixer, 4, 1, 4000), std::vector<float>(4, 0.0f));
}

// Gives each test a fresh mixer with a small group tree and one looping voice of constant 1.0, so
// the measured level equals the product of the gains on its path.
class AudioMixerGroups : public testing::Test {
  protected:
    // Master > Music > Ambience, Master > Sfx; a constant 1.0 voice in Ambience.
    void SetUp() override {
        music = mixer.CreateGroup("Music");
        // A parent must exist before its child, because creating a group under an unknown parent
        // fails.
        ambience = mixer.CreateGroup("Ambience", music);
        sfx = mixer.CreateGroup("Sfx");
        ASSERT_TRUE(mixer.ExposeParameter("MusicVolume", music));
        ASSERT_TRUE(mixer.ExposeParameter("MasterVolume", kMasterGroup));
        voice = PlayingVoice(mixer, ConstantClip(1.0f, 0, 1), true);
        mixer.SetOutputGroup(voice, ambience);
    }
    // Mixes one block to let gain changes settle (they ramp over a block), then measures the next.
    float Level() {
        MixFrames(mixer, 2, 1, 4000);
        return MixFrames(mixer, 2, 1, 4000)[0];
    }

    AudioMixer mixer;
    MixerGroupId music = kNoMixerGroup, ambience = kNoMixerGroup, sfx = kNoMixerGroup;
    VoiceId voice = kNoVoice;
};

TEST_F(AudioMixerGroups, GainIsTheProductAlongTheTree) {
    // The level in decibels that halves the amplitude, about -6.02.
    const float halfDb = 20.0f * std::log10(0.5f);
    mixer.SetGroupVolumeDb(music, halfDb);
    mixer.SetGroupVolumeDb(ambience, halfDb);
    mixer.SetGroupVolumeDb(sfx, -80.0f);  // not on the voice's path
    mixer.SetVolume(voice, 0.8f);
    mixer.SetMasterVolume(0.5f);
    // The product covers music and ambience only: 0.5 * 0.5 = 0.25, although the master volume is
    // already 0.5. The level below includes that volume and the voice's own: 0.8 * 0.5 * 0.25 =
    // 0.1.
    EXPECT_NEAR(mixer.EffectiveGroupGain(ambience), 0.25f, 1e-6);
    EXPECT_NEAR(Level(), 0.8f * 0.5f * 0.5f * 0.5f, 1e-6);

    mixer.SetOutputGroup(voice, sfx);
    // The formula alone would give 10^(-80 / 20) = 0.0001, so the exact zero shows that the lowest
    // level is treated as off.
    EXPECT_EQ(Level(), 0.0f) << "-80 dB is silence";
    EXPECT_EQ(mixer.groupParent(ambience), music);
    EXPECT_EQ(mixer.FindGroup("Ambience"), ambience);
    EXPECT_EQ(mixer.groupName(kMasterGroup), "Master");
}

TEST_F(AudioMixerGroups, ParametersSetAndGetGroupVolumes) {
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -6.0f));
    float value = 1.0f;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", &value));
    EXPECT_EQ(value, -6.0f);
    EXPECT_EQ(mixer.groupVolumeDb(music), -6.0f);
    EXPECT_NEAR(Level(), std::pow(10.0f, -6.0f / 20.0f), 1e-6);

    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -500.0f));
    mixer.GetFloat("MusicVolume", &value);
    // Values below the floor are accepted and clamped, so the set call still succeeds.
    EXPECT_EQ(value, kMinVolumeDb);

    WarningCapture capture;
    // A marker that a failed GetFloat must leave untouched.
    value = 42.0f;
    EXPECT_FALSE(mixer.SetFloat("VoiceVolume", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("VoiceVolume", &value));
    EXPECT_EQ(value, 42.0f);
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
    EXPECT_FALSE(mixer.ExposeParameter("MusicVolume", sfx)) << "a name names one group";
    EXPECT_FALSE(mixer.ExposeParameter("OtherMusic", music)) << "a group has one parameter";
    EXPECT_EQ(mixer.CreateGroup("Music"), kNoMixerGroup);
    EXPECT_EQ(mixer.CreateGroup("Orphan", 99), kNoMixerGroup);
    // One message for each of the seven refused calls above.
    EXPECT_EQ(capture.messages.size(), 7u);
}

TEST_F(AudioMixerGroups, SnapshotsInterpolateOnTheMixerClock) {
    mixer.AddSnapshot("Quiet", {{"MusicVolume", -20.0f}, {"MasterVolume", -10.0f}});
    mixer.AddSnapshot("Normal", {{"MusicVolume", 0.0f}, {"MasterVolume", 0.0f}});
    float musicDb = 0, masterDb = 0;

    ASSERT_TRUE(mixer.TransitionToSnapshot("Quiet", 2.0));
    // The new snapshot is reported as current from the start of the transition, not from its end.
    EXPECT_EQ(mixer.currentSnapshot(), "Quiet");
    mixer.Advance(1.0);
    mixer.GetFloat("MusicVolume", &musicDb);
    mixer.GetFloat("MasterVolume", &masterDb);
    // Halfway through two seconds, both values are halfway in decibels: 0 to -20 gives -10, and 0
    // to -10 gives -5.
    EXPECT_FLOAT_EQ(musicDb, -10.0f);
    EXPECT_FLOAT_EQ(masterDb, -5.0f);
    EXPECT_TRUE(mixer.isTransitioning());

    // Mixing moves the transition just as advancing does: 0.5 s more of 4 kHz output.
    std::vector<float> out(2000);
    // 2000 frames at 4000 Hz bring the total to 1.5 of 2 seconds, so music is at 0.75 * -20 = -15.
    mixer.Mix(out.data(), 2000, 1, 4000);
    mixer.GetFloat("MusicVolume", &musicDb);
    EXPECT_FLOAT_EQ(musicDb, -15.0f);
    mixer.Advance(5.0);
    mixer.GetFloat("MusicVolume", &musicDb);
    EXPECT_EQ(musicDb, -20.0f) << "ends exactly on the snapshot's value";
    EXPECT_FALSE(mixer.isTransitioning());

    // A direct set takes that parameter out of the transition; the others carry on.
    mixer.TransitionToSnapshot("Normal", 1.0);
    mixer.Advance(0.5);
    // Music would be on its way from -20 to 0 here. The set value must survive the rest of the
    // transition while the master level still reaches 0.
    mixer.SetFloat("MusicVolume", -3.0f);
    mixer.Advance(0.5);
    mixer.GetFloat("MusicVolume", &musicDb);
    mixer.GetFloat("MasterVolume", &masterDb);
    EXPECT_EQ(musicDb, -3.0f);
    EXPECT_EQ(masterDb, 0.0f);

    // The mixer clock runs while the listener is paused; zero seconds applies at once.
    mixer.SetListenerPaused(true);
    mixer.TransitionToSnapshot("Quiet", 1.0);
    mixer.Advance(0.5);
    mixer.GetFloat("MasterVolume", &masterDb);
    EXPECT_FLOAT_EQ(masterDb, -5.0f);
    // Replaces the transition still under way, and its values can be read back without any Advance
    // or Mix.
    mixer.TransitionToSnapshot("Normal", 0.0);
    mixer.GetFloat("MasterVolume", &masterDb);
    EXPECT_EQ(masterDb, 0.0f);

    WarningCapture capture;
    EXPECT_FALSE(mixer.TransitionToSnapshot("Loud", 1.0));
    // An unknown name is refused and leaves the current snapshot as it was.
    EXPECT_EQ(mixer.currentSnapshot(), "Normal");
    EXPECT_EQ(capture.messages.size(), 1u);
}

TEST(AudioMixerVoices, LifetimeAndMisuseAreHarmless) {
    AudioMixer mixer;
    VoiceId v = mixer.CreateVoice();
    VoiceId w = mixer.CreateVoice();
    EXPECT_NE(v, kNoVoice);
    EXPECT_NE(v, w);
    EXPECT_EQ(mixer.voiceCount(), 2);

    WarningCapture capture;
    mixer.Play(v);  // no clip yet
    EXPECT_FALSE(mixer.isPlaying(v));
    mixer.SetTimeSamples(v, 10);
    mixer.SetClip(v, RampClip(100, 1000));
    mixer.SetTimeSamples(v, 500);
    EXPECT_EQ(mixer.timeSamples(v), 99) << "clamped to the last frame";
    mixer.SetOutputGroup(v, 5);
    EXPECT_EQ(mixer.outputGroup(v), kMasterGroup);
    // Misuse so far has been reported and then ignored or clamped, leaving the voice usable.
    EXPECT_EQ(capture.messages.size(), 4u);

    mixer.Play(v);
    mixer.SetClip(v, RampClip(50, 1000));
    EXPECT_FALSE(mixer.isPlaying(v)) << "a new clip stops the voice";

    // A clip of no frames never starts.
    mixer.SetClip(w, AudioClip::FromSamples("empty", {}, 1, 8000));
    mixer.Play(w);
    EXPECT_FALSE(mixer.anyVoicePlaying());

    mixer.DestroyVoice(v);
    EXPECT_FALSE(mixer.HasVoice(v));
    EXPECT_EQ(mixer.voiceCount(), 1);
    // Restarts the count, so it covers just the five calls below that use the destroyed id. Each
    // logs once; the getters answer with a default volume of 1 or an empty state.
    capture.messages.clear();
    mixer.Play(v);
    mixer.SetVolume(v, 0.5f);
    EXPECT_EQ(mixer.volume(v), 1.0f);
    EXPECT_FALSE(mixer.GetVoiceState(v).has_value());
    mixer.DestroyVoice(v);
    EXPECT_EQ(capture.messages.size(), 5u);
    EXPECT_NE(mixer.CreateVoice(), v) << "ids are not reused";

    std::vector<float> out(8, 5.0f);
    mixer.Mix(out.data(), 4, 0, 48000);
    // Four stereo frames fill the whole buffer, which must come out silent, not stale, even though
    // a rate of 0 allows no mixing.
    mixer.Mix(out.data(), 4, 2, 0);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
}

TEST(AudioMixerVoices, StateSnapshotReportsEverySetting) {
    AudioMixer mixer;
    MixerGroupId group = mixer.CreateGroup("Speech");
    auto clip = RampClip(2000, 1000);
    VoiceId v = PlayingVoice(mixer, clip, true);
    mixer.SetVolume(v, 0.25f);
    mixer.SetPitch(v, 1.5f);
    // Outside the range of -1 to 1, so the state must report the clamped -1.
    mixer.SetPanStereo(v, -2.0f);
    mixer.SetMute(v, true);
    mixer.SetIgnoreListenerPause(v, true);
    mixer.SetOutputGroup(v, group);
    // 1.25 seconds at 1000 Hz is frame 1250, inside the 2000-frame clip. It comes after Play,
    // which would have rewound it, and Pause keeps it.
    mixer.SetTime(v, 1.25);
    mixer.Pause(v);

    auto s = mixer.GetVoiceState(v);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->clip, clip);
    EXPECT_EQ(s->playState, VoicePlayState::Paused);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->volume, 0.25f);
    EXPECT_EQ(s->pitch, 1.5f);
    EXPECT_EQ(s->panStereo, -1.0f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);
    EXPECT_TRUE(s->ignoreListenerPause);
    EXPECT_EQ(s->outputGroup, group);
    EXPECT_EQ(s->timeSamples, 1250);
    EXPECT_DOUBLE_EQ(s->time, 1.25);
}

// The device callback mixes on its own thread while the game changes voices.
TEST(AudioMixerThreads, MixingWhileVoicesChangeIsSafe) {
    AudioMixer mixer;
    auto clip = ConstantClip(0.1f, 0.1f, 2, 512, 44100);
    std::atomic<bool> done{false};
    // The thread uses the mixer and the flag by reference, so it has to be joined before they go
    // out of scope.
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        while (!done.load()) {
            mixer.Mix(out.data(), 256, 2, 48000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));  // a callback's cadence, not a spin
        }
    });
    std::vector<VoiceId> voices;
    for (int i = 0; i < 2000; ++i) {
        // One voice in three loops; the others may end on the device thread while this loop is
        // still changing voices.
        VoiceId v = PlayingVoice(mixer, clip, i % 3 == 0);
        mixer.SetPitch(v, 0.5f + static_cast<float>(i % 7) * 0.25f);
        voices.push_back(v);
        // Destroys the oldest voice once more than 16 exist, so creation and destruction both run
        // against the mixing thread.
        if (voices.size() > 16) {
            mixer.DestroyVoice(voices.front());
            voices.erase(voices.begin());
        }
    }
    // Must come before the join, since the device loop ends only when it sees this flag.
    done = true;
    device.join();
    // One-shots that have finished still count, because a voice exists until it is destroyed.
    EXPECT_EQ(mixer.voiceCount(), 16);
}

}  // namespace
}  // namespace engine
