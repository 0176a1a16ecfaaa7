#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/world.h"
#include "log_capture.h"
#include "sdl_test_util.h"

using namespace engine;

namespace {

// Sets an environment variable for the life of the object, restoring the previous value after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, previous_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string previous_;
    bool had_ = false;
};

constexpr int kRate = 48000;
constexpr int kToneFrames = kRate / 5;  // 0.2 s

// A mono 1 kHz sine of amplitude 0.5.
AudioClipPtr Tone() {
    std::vector<float> samples(kToneFrames);
    for (int i = 0; i < kToneFrames; ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * i / kRate));
    return AudioClip::FromSamples("tone", std::move(samples), 1, kRate);
}

TEST(SdlAudioTest, TheDeviceReceivesTheWorldsMixAtTheRightLevelAndLength) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "fw_sdl_audio_test.raw";
    std::filesystem::remove(file);
    World& world = World::Instance();
    world.Reset();
    AudioMixer& mixer = world.audio();
    VoiceId voice = mixer.CreateVoice();
    mixer.SetClip(voice, Tone());
    mixer.SetVolume(voice, 0.5f);
    {
        // The disk driver plays to a file of raw samples in the device's format, at real-time pace.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
        SdlBackend backend(sdltest::TestOptions(/*audio=*/true));
        ASSERT_TRUE(backend.audioDeviceOpen()) << SDL_GetError();
        backend.BeginFrame(world);  // the device starts playing the world's mixer
        mixer.Play(voice);
        for (int waited = 0; mixer.isPlaying(voice) && waited < 10000; waited += 5) SDL_Delay(5);
        ASSERT_FALSE(mixer.isPlaying(voice)) << "the device never played the clip through";
        SDL_Delay(60);  // a few more blocks of silence after the end
    }
    mixer.DestroyVoice(voice);

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    std::filesystem::remove(file);
    ASSERT_EQ(samples.size() % 2, 0u) << "the file must hold whole stereo frames";

    std::size_t first = samples.size(), last = 0;
    double sumSquares = 0, peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0.0f) continue;
        first = std::min(first, i / 2);
        last = std::max(last, i / 2);
        sumSquares += double(samples[i]) * samples[i];
        peak = std::max(peak, double(std::fabs(samples[i])));
    }
    ASSERT_LT(first, samples.size()) << "only silence was written";
    std::size_t frames = last - first + 1;
    // The sine starts at 0, so the first sample that sounds is the clip's second.
    EXPECT_NEAR(static_cast<double>(frames), kToneFrames, 2.0) << "the tone has the wrong length";
    EXPECT_NEAR(peak, 0.25, 0.002) << "volume 0.5 of a 0.5 tone, in both channels";
    EXPECT_NEAR(std::sqrt(sumSquares / (2.0 * frames)), 0.25 / std::sqrt(2.0), 0.003);
    EXPECT_GT(samples.size() / 2, last + 1) << "silence follows the end of the clip";
}

TEST(SdlAudioTest, WithoutASoundDeviceTheMixerStillAdvancesByFrameTime) {
    fwtest::LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlBackend backend(sdltest::TestOptions(/*audio=*/true));
    ASSERT_TRUE(backend.ok());
    EXPECT_FALSE(backend.audioDeviceOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no sound is not an error";
    EXPECT_TRUE(log.Contains("advances silently"));

    World& world = World::Instance();
    world.Reset();
    double before = world.audio().clockSeconds();
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        SDL_Delay(2);
        total += backend.BeginFrame(world);
    }
    EXPECT_GT(total, 0.0);
    EXPECT_NEAR(world.audio().clockSeconds() - before, total, 1e-9)
        << "the mixer must move by exactly the frame times";
    world.Reset();
}

// A fixed-step run mixes each frame's share of sound into the device's queue: the clip ends in the
// frame its length says, the mixer's clock is the frames' time exactly, and the device plays the
// whole clip.
TEST(SdlAudioTest, AFixedStepRunQueuesEachFramesSoundAndPlaybackFollowsTheFrames) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fw_fixed_step_" + std::to_string(::getpid()) + ".raw");
    World& world = World::Instance();
    world.Reset();
    AudioMixer& mixer = world.audio();
    VoiceId voice = mixer.CreateVoice();
    mixer.SetClip(voice, Tone());
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
        SdlBackend::Options options = sdltest::TestOptions(/*audio=*/true);
        options.fixedFrameSeconds = 0.02;
        SdlBackend backend(options);
        ASSERT_TRUE(backend.audioDeviceOpen()) << SDL_GetError();
        const double before = mixer.clockSeconds();
        mixer.Play(voice);
        for (int frame = 1; frame <= 12; ++frame) {
            backend.BeginFrame(world);
            EXPECT_EQ(mixer.isPlaying(voice), frame < 10) << "frame " << frame << ": 0.2 s is ten frames";
        }
        EXPECT_NEAR(mixer.clockSeconds() - before, 12 * 0.02, 1e-9);
        SDL_Delay(600);  // the device plays out what was queued
    }
    mixer.DestroyVoice(voice);
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    std::filesystem::remove(file);
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f) first = std::min(first, i / 2), last = std::max(last, i / 2);
    ASSERT_LT(first, samples.size()) << "only silence was written";
    EXPECT_NEAR(static_cast<double>(last - first + 1), kToneFrames, 2.0) << "the tone has the wrong length";
    world.Reset();
}

}  // namespace
