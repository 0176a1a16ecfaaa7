// The audio fixture game, started the way a player starts it: the first scene's start list plays
// its music and the ambience loop, a door plays its sound effect, the engine's scene loading takes
// the game to the second scene, whose start list crossfades to its own music, and the volumes follow
// the player's options throughout.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "../core/core_test_support.h"
#include "apps/common/game_loading.h"
#include "engine/audio_mixer.h"
#include "engine/prefs.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/flow/flow_step_classes.h"
#include "fw/audio/sound.h"
#include "fw/audio/soundtrack.h"
#include "fw/audio/steps/audio_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/input/input_classes.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/options.h"
#include "fw/persistence/save_data.h"
#include "fw/persistence/save_file_handler.h"
#include "fw/persistence/save_settings.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"

namespace {

constexpr double kFrame = 0.02;

class AudioGameTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        apps::RegisterAllClasses();  // every class, as the player app registers them
        // The world's reset keeps the mixer and the clock: a paused test must not silence the next.
        world().audio().SetListenerPaused(false);
        world().time().SetTimeScale(1);
        fw::ContentErrors errors;
        game = fw::Game::Load(FW_FIXTURES_DIR "/audio", errors);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());
        engine::Prefs::Instance().DeleteAll();
    }
    void TearDown() override {
        CoreTest::TearDown();
        fw::Options::optionsData.reset();
        game.reset();
    }

    // Frames as the headless player runs them: the passes, then the mixer plays the frame's span.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            Frames(1, kFrame);
            world().audio().Advance(kFrame);
        }
    }

    fw::Soundtrack* Ambience() {
        return dynamic_cast<fw::Soundtrack*>(fw::KickStarter::stateHandler()->GetAmbienceEngine());
    }

    std::unique_ptr<fw::Game> game;
};

TEST_F(AudioGameTest, MusicCrossfadesBetweenTheScenesWhileTheAmbienceLoops) {
    fwtest::LogCapture log;
    std::vector<fw::Sound*> doorPlays;
    auto played = fw::EventManager::OnPlaySound.Subscribe(
        [&](fw::Sound* sound, engine::AudioSource*, const engine::AudioClip*, float) {
            if (sound->soundType == fw::SoundType::SFX && !dynamic_cast<fw::Soundtrack*>(sound))
                doorPlays.push_back(sound);
        });
    world().LoadScene(0);
    Play(0.5);
    // The persistent engine's start-up loaded the player's options (a fresh install: the defaults).
    ASSERT_TRUE(fw::Options::optionsData);
    fw::Soundtrack* music = fw::KickStarter::music<fw::Soundtrack>();
    ASSERT_NE(music, nullptr);
    fw::Soundtrack* ambience = Ambience();
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(music->GetCurrentTrackID(), 0);
    EXPECT_TRUE(music->IsPlaying());
    // The default options: music at 0.6, sound effects (and so the ambience) at 0.9.
    EXPECT_NEAR(music->GetAudioSource()->volume(), 0.6f, 1e-3f);
    EXPECT_EQ(ambience->GetCurrentTrackID(), 0);
    EXPECT_NEAR(ambience->GetAudioSource()->volume(), 0.9f, 1e-3f);

    // The start list's last step played the door's sound effect at the sound effects volume.
    auto* door = world().Find("Door")->GetComponent<fw::Sound>();
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(doorPlays.size(), 1u);
    EXPECT_EQ(doorPlays.front(), door);
    EXPECT_NEAR(door->GetAudioSource()->volume(), 0.9f, 1e-3f);

    // The engine's scene loading takes the game on; the engines stay and the new scene crossfades.
    world().LoadScene(1);
    Play(0.3);
    EXPECT_EQ(fw::KickStarter::music<fw::Soundtrack>(), music);
    EXPECT_EQ(music->GetCurrentTrackID(), 1);
    EXPECT_TRUE(music->IsCrossfading());
    EXPECT_EQ(music->GetAudioSource()->clip()->name(), "sounds/cellar.wav");
    float rising = music->GetAudioSource()->volume();
    EXPECT_GT(rising, 0.0f);
    EXPECT_LT(rising, 0.3f);  // track 1 is authored at half volume: 0.5 * 0.6 when fully in
    Play(1.0);
    EXPECT_FALSE(music->IsCrossfading());
    EXPECT_NEAR(music->GetAudioSource()->volume(), 0.3f, 1e-3f);

    // The ambience's clip is half a second long; it has looped through both scenes.
    EXPECT_TRUE(ambience->IsPlaying());
    EXPECT_EQ(ambience->GetCurrentTrackID(), 0);

    // The player's options reach both engines.
    fw::Options::SetMusicVolume(0.2f);
    fw::Options::SetSFXVolume(0.5f);
    Play(0.5);
    EXPECT_NEAR(music->GetAudioSource()->volume(), 0.5f * 0.2f, 1e-3f);
    EXPECT_NEAR(ambience->GetAudioSource()->volume(), 0.5f, 1e-3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(AudioGameTest, TheMainRecordRestoresThePlayingTracksAtTheirPositions) {
    world().LoadScene(0);
    Play(0.5);
    world().LoadScene(1);
    Play(1.5);
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    fw::Soundtrack* music = fw::KickStarter::music<fw::Soundtrack>();
    fw::Soundtrack* ambience = Ambience();
    int musicAt = music->GetAudioSource()->timeSamples();
    int ambienceAt = ambience->GetAudioSource()->timeSamples();
    fw::MainData saved = handler->SaveMainData(fw::MainData{});
    EXPECT_EQ(saved.musicQueueData, "1:1:1:1:0");
    EXPECT_EQ(saved.ambienceQueueData, "0:1:0.2:0:0");
    EXPECT_EQ(saved.musicTimeSamples, musicAt);
    // The meadow track was left where the crossfade began.
    EXPECT_NE(saved.oldMusicTimeSamples.find("0:"), std::string::npos);

    music->StopAll(0);
    ambience->StopAll(0);
    Play(0.5);
    handler->LoadMainData(saved);
    EXPECT_EQ(music->GetCurrentTrackID(), 1);
    EXPECT_EQ(ambience->GetCurrentTrackID(), 0);
    EXPECT_EQ(music->GetAudioSource()->timeSamples(), musicAt);
    EXPECT_EQ(ambience->GetAudioSource()->timeSamples(), ambienceAt);
    Play(0.1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(ambience->IsPlaying());
}

// Through the save system: the game is saved on a worker thread while both tracks play, the
// tracks are stopped, and loading the save plays them again from where they were.
TEST_F(AudioGameTest, ASaveWrittenOnTheWorkerBringsTheTracksBackAtTheirPositions) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fw_audio_saves_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    fw::SaveStorageSettings storage;
    storage.savePrefix = "Saves";
    fw::SaveSystem::saveFileHandlerOverride = fw::SaveFileHandler_SystemFile::ForFolder(
        storage, root / "Saves", fw::SaveSystem::FileFormatHandler());
    world().LoadScene(0);
    Play(0.5);
    world().LoadScene(1);
    Play(1.5);
    fw::SaveSystem* saves = fw::KickStarter::saveSystem();
    ASSERT_NE(saves, nullptr);
    fw::Soundtrack* music = fw::KickStarter::music<fw::Soundtrack>();
    fw::Soundtrack* ambience = Ambience();
    const int musicAt = music->GetAudioSource()->timeSamples();
    const int ambienceAt = ambience->GetAudioSource()->timeSamples();
    ASSERT_GT(musicAt, 0);

    ASSERT_TRUE(saves->SaveGame(1));
    for (int i = 0; i < 200 && saves->IsSaving(); ++i) {
        Frames(1, kFrame);  // the mixer stands still, so the positions stay as saved
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(saves->IsSaving());
    ASSERT_TRUE(saves->DoesSaveExist(1));

    music->StopAll(0);
    ambience->StopAll(0);
    Play(0.5);
    ASSERT_FALSE(music->IsPlaying());
    ASSERT_TRUE(saves->LoadGame(1));
    Frames(2, kFrame);
    EXPECT_EQ(music->GetCurrentTrackID(), 1);
    EXPECT_EQ(ambience->GetCurrentTrackID(), 0);
    EXPECT_EQ(music->GetAudioSource()->timeSamples(), musicAt);
    EXPECT_EQ(ambience->GetAudioSource()->timeSamples(), ambienceAt);
    Play(0.1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(ambience->IsPlaying());

    fw::SaveSystem::saveFileHandlerOverride.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
