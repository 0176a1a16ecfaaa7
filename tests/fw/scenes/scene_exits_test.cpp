// What leaving and entering a scene does to the rest of the game, through a fixture game with two
// rooms: speech, sounds kept across scenes, the main camera's fade and black-outs, the player's
// start, and the scene's default sound.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio_source.h"
#include "fw/audio/sound.h"
#include "fw/audio/soundtrack.h"
#include "fw/camera/main_camera.h"
#include "fw/characters/marker.h"
#include "fw/characters/player_start.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/scenes/scene_settings.h"
#include "scenes_test_support.h"

namespace {

constexpr int kStudy = 0;
constexpr int kYard = 1;

class SceneExitsTest : public scenestest::ScenesGameTest {
  protected:
    std::string FixtureFolder() const override { return FW_FIXTURES_DIR "/sceneexits"; }

    static fw::MainCamera* camera() { return fw::KickStarter::mainCamera(); }
    fw::Sound* SoundOn(const std::string& name) {
        engine::Object* holder = world().Find(name);
        return holder ? holder->GetComponent<fw::Sound>() : nullptr;
    }
};

TEST_F(SceneExitsTest, ALinePlayingWhenTheSceneIsLeftEndsWithItAndIsAnnouncedOnce) {
    StartGame(kStudy);
    int stopped = 0;
    fw::Subscription subscription = fw::EventManager::OnStopSpeech.Subscribe([&](fw::Char*) { ++stopped; });
    std::shared_ptr<fw::Speech> line = fw::KickStarter::dialog()->StartDialog(nullptr, "Mind the step");
    ASSERT_TRUE(line && line->isAlive);

    ASSERT_TRUE(changer()->ChangeScene(kYard, false));
    // The line ends as the scene is left, not when its service goes with the scene.
    EXPECT_FALSE(line->isAlive);
    EXPECT_EQ(stopped, 1);
    Frames(3);
    ASSERT_EQ(activeName(), "Yard");
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(fw::KickStarter::dialog()->IsAnySpeechPlaying());
}

TEST_F(SceneExitsTest, SoundsKeptAcrossScenesGoWhenSilentAndCarryOnWhenPlaying) {
    StartGame(kStudy);
    fw::Sound* clock = SoundOn("Clock");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(SoundOn("Chime"), nullptr);
    clock->Play(true);
    ASSERT_TRUE(clock->IsPlaying());

    ASSERT_TRUE(changer()->ChangeScene(kYard, false));
    // The silent chime is destroyed as the scene is left.
    EXPECT_EQ(world().Find("Chime"), nullptr);
    Frames(3);
    ASSERT_EQ(activeName(), "Yard");
    fw::Sound* kept = SoundOn("Clock");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsPlaying());
    EXPECT_EQ(world().Find("Chime"), nullptr);
    EXPECT_EQ(world().Find("StudySound"), nullptr);
}

TEST_F(SceneExitsTest, MusicPlaysOnAcrossTheChangeAndASilentMusicEngineIsKept) {
    StartGame(kStudy);
    fw::Soundtrack* music = fw::KickStarter::music<fw::Soundtrack>();
    ASSERT_NE(music, nullptr);
    // Silent, the engine is not dropped as a leftover sound.
    ASSERT_TRUE(changer()->ChangeScene(kYard, false));
    Frames(3);
    ASSERT_EQ(activeName(), "Yard");
    ASSERT_EQ(fw::KickStarter::music<fw::Soundtrack>(), music);

    music->Play(0, true, false, 0);
    Frames(2);
    ASSERT_TRUE(music->IsPlaying());
    ASSERT_TRUE(changer()->ChangeScene(kStudy, false));
    Frames(3);
    ASSERT_EQ(activeName(), "Study");
    EXPECT_EQ(fw::KickStarter::music<fw::Soundtrack>(), music);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->GetCurrentTrackID(), 0);
}

TEST_F(SceneExitsTest, AnInstantLeaveBlacksTheViewOutUnlessTheLastPictureIsToStay) {
    struct Case {
        bool async;
        bool doOverlay;
        float alpha;
    };
    for (const Case& c : {Case{false, false, 1.0f}, Case{false, true, 0.0f}, Case{true, false, 0.0f}}) {
        SCOPED_TRACE(std::string(c.async ? "async" : "direct") + (c.doOverlay ? ", overlay" : ""));
        StartGame(kStudy);
        ChangeSettings([&](fw::SettingsManager& s) { s.useAsyncLoading = c.async; });
        fw::MainCamera* studyCamera = camera();
        ASSERT_NE(studyCamera, nullptr);
        ASSERT_EQ(studyCamera->GetFadeAlpha(), 0.0f);
        ASSERT_TRUE(changer()->ChangeScene(kYard, false, false, c.doOverlay));
        EXPECT_EQ(studyCamera->GetFadeAlpha(), c.alpha);
        FramesUntil([&] { return activeName() == "Yard" && !changer()->IsLoading(); });
        ASSERT_EQ(activeName(), "Yard");
        // The new scene's own camera starts clear.
        ASSERT_NE(camera(), nullptr);
        EXPECT_EQ(camera()->object()->name(), "YardCamera");
        EXPECT_EQ(camera()->GetFadeAlpha(), 0.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneExitsTest, ResettingTheSceneBlacksOutForSixFramesWhenTheSettingsAsk) {
    for (bool blackOut : {true, false}) {
        SCOPED_TRACE(blackOut);
        StartGame(kStudy);
        ChangeSettings([&](fw::SettingsManager& s) { s.blackOutWhenInitialising = blackOut; });
        fw::MainCamera* studyCamera = camera();
        ASSERT_NE(studyCamera, nullptr);
        changer()->ResetCurrentScene();
        EXPECT_EQ(studyCamera->overlayFrames, blackOut ? 6 : 0);
        EXPECT_EQ(fw::KickStarter::cameraPort().IsShowingForcedOverlay(), blackOut);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneExitsTest, APromotedSubSceneGivesTheGameItsCameraBlackedOutForFourFrames) {
    StartGame(kStudy);
    ASSERT_TRUE(changer()->AddSubScene(kYard));
    Frames(2);
    ASSERT_EQ(camera()->object()->name(), "StudyCamera");

    ASSERT_TRUE(world().SetActiveScene(world().GetSceneByName("Yard")));
    ASSERT_NE(camera(), nullptr);
    EXPECT_EQ(camera()->object()->name(), "YardCamera");
    EXPECT_EQ(camera()->overlayFrames, 4);
    // The camera port is the new main camera's too.
    EXPECT_TRUE(fw::KickStarter::cameraPort().IsShowingForcedOverlay());
    Frames(5);
    // The promoted scene's frame passes run: the black-out counts down.
    EXPECT_EQ(fw::KickStarter::stateHandler()->ActiveKickStarter(), fw::KickStarter::kickStarter());
    EXPECT_EQ(camera()->object()->name(), "YardCamera");
    EXPECT_FALSE(fw::KickStarter::cameraPort().IsShowingForcedOverlay());
}

TEST_F(SceneExitsTest, ThePlayerStartPlacesThePlayerWithTheOffsetKeptFromTheDoorOnce) {
    StartGame(kStudy);
    fw::Player* player = fw::KickStarter::player();
    ASSERT_NE(player, nullptr);
    engine::Object* door = world().Find("DoorToYard");
    player->Teleport(door->transform().position() + engine::Vector3{2, 1, 0});
    changer()->SetRelativePosition(door->GetComponent<fw::Marker>());
    ASSERT_TRUE(changer()->ChangeScene(kYard, false));
    Frames(3);
    ASSERT_EQ(activeName(), "Yard");
    player = fw::KickStarter::player();
    ASSERT_NE(player, nullptr);
    // The start matching the study, moved by the offset.
    EXPECT_EQ(player->transform().position(), (engine::Vector3{12, 1, 0}));

    // Placing the player again puts it on the start itself: the offset was used up.
    engine::Object* fromStudy = world().Find("FromStudy");
    fromStudy->GetComponent<fw::PlayerStart>()->PlacePlayerAt();
    EXPECT_EQ(player->transform().position(), (engine::Vector3{10, 0, 0}));
}

TEST_F(SceneExitsTest, TheDefaultSoundPlaysClipsGivenToTheScene) {
    StartGame(kStudy);
    fw::SceneSettings* settings = fw::KickStarter::sceneSettings();
    fw::Sound* sound = SoundOn("StudySound");
    ASSERT_TRUE(settings && sound);
    engine::AudioClipPtr chime = world().Find("Chime")->GetComponent<engine::AudioSource>()->clip();
    engine::AudioClipPtr clock = world().Find("Clock")->GetComponent<engine::AudioSource>()->clip();
    ASSERT_TRUE(chime && clock);

    settings->PlayDefaultSound(chime, false);
    EXPECT_TRUE(sound->IsPlaying(chime.get()));
    EXPECT_FALSE(sound->GetAudioSource()->loop());

    // Asked not to restart, the sound carries on from where it is; otherwise it starts again.
    sound->GetAudioSource()->SetTimeSamples(100);
    settings->PlayDefaultSound(chime, false, true);
    EXPECT_EQ(sound->GetAudioSource()->timeSamples(), 100);
    settings->PlayDefaultSound(chime, false);
    EXPECT_EQ(sound->GetAudioSource()->timeSamples(), 0);
    settings->PlayDefaultSound(clock, true, true);
    EXPECT_TRUE(sound->IsPlaying(clock.get()));
    EXPECT_TRUE(sound->GetAudioSource()->loop());

    // A paused game holds a sound that may not play while paused.
    sound->Stop();
    sound->gameIsPaused = true;
    fwtest::LogCapture log;
    settings->PlayDefaultSound(chime, false);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(log.Contains(
        "Cannot play audio '" + chime->name() + "' on Sound 'StudySound' while the game is paused",
        engine::LogLevel::Warning));
    sound->playWhilePaused = true;
    settings->PlayDefaultSound(chime, false);
    EXPECT_TRUE(sound->IsPlaying(chime.get()));

    // A scene without a default sound says so and plays nothing.
    ASSERT_TRUE(changer()->ChangeScene(kYard, false));
    Frames(3);
    ASSERT_EQ(activeName(), "Yard");
    log.Clear();
    fw::KickStarter::sceneSettings()->PlayDefaultSound(chime, false);
    EXPECT_TRUE(
        log.Contains("Cannot play audio '" + chime->name() +
                     "' since no Default Sound is defined in the scene - please assign one in the Scene "
                     "Manager."));
}

}  // namespace
