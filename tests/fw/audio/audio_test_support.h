// Shared set-up for the audio tests: a started scene whose speech settings duck music by half and
// sound effects by a quarter, a mock of the speech port on the game engine object, and the player's
// options with the given volumes.
#pragma once

#include <gmock/gmock.h>

#include <memory>

#include "../core/core_test_support.h"
#include "engine/audio_mixer.h"
#include "fw/audio/steps/audio_classes.h"
#include "fw/core/speech_port.h"
#include "fw/persistence/options.h"

namespace audiotest {

class MockSpeech : public engine::Component, public fw::SpeechPort {
  public:
    MOCK_METHOD(bool, IsSpeechAudioPlaying, (), (const, override));
};

class AudioTest : public coretest::CoreTest {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        coretest::CoreTest::SetUp();
        fw::RegisterAudioClasses();
        // The world's reset keeps the mixer and the clock: a paused test must not silence the next.
        world().audio().SetListenerPaused(false);
        world().time().SetTimeScale(1);
        settings = coretest::QuietSettings();
    }
    void TearDown() override {
        fw::Options::optionsData.reset();
        coretest::CoreTest::TearDown();
    }

    // Installs the references and starts the scene, with the options' three volumes.
    void Start(float sfxVolume, float musicVolume, float speechVolume) {
        auto refs = coretest::FullReferences(settings);
        auto speech = std::make_shared<fw::SpeechManager>();
        speech->musicDucking = 0.5f;
        speech->sfxDucking = 0.25f;
        refs->speechManager.Set("managers/speech.json", speech);
        fw::Resource::SetReferences(refs);
        speechPort = MakeGameEngine()->AddComponent<testing::NiceMock<MockSpeech>>();
        fw::OptionsData options(0);
        options.sfxVolume = sfxVolume;
        options.musicVolume = musicVolume;
        options.speechVolume = speechVolume;
        fw::Options::optionsData = options;
        Frames(1, kFrame);
    }

    std::shared_ptr<fw::SettingsManager> settings;
    MockSpeech* speechPort = nullptr;
};

}  // namespace audiotest
