// Scenes opened beside the active one: wrapped as sub-scenes with their own camera, player and
// start-up switched off, stored and closed, promoted when they become the active scene, and saved
// and reopened with a player's record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/state_handler.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"
#include "scenes_test_support.h"

namespace {

using scenestest::kCellar;
using scenestest::kGarden;
using scenestest::kHall;
using testing::_;

// Opens, closes, swaps and restores scenes beside the active one and checks that a single camera,
// player and start-up object stay in force. The tests act through the scene changer, or directly
// on the world when the active scene is switched, then pass frames so that loading and closing can
// finish. Each sub-scene has a wrapper object in its own scene, listed by the changer. The list
// changes as soon as a scene is removed or left, while the world's scene count follows only later.
class SubScenesTest : public scenestest::ScenesGameTest {
  protected:
    // Gives the first object of that name in any open scene, or null. Switched-off objects are
    // included by default, because a sub-scene's player is switched off and would otherwise not be
    // found.
    engine::Object* Object(const std::string& name, bool includeInactive = true) {
        for (engine::Object* o : world().AllObjects(includeInactive))
            if (o->name() == name) return o;
        return nullptr;
    }
    engine::Object* GameEngineOf(const std::string& sceneName) {
        engine::Scene* scene = world().GetSceneByName(sceneName);
        fw::MultiSceneChecker* checker = fw::MultiSceneChecker::GetSceneInstance(scene);
        // The start-up object is the one holding the scene's MultiSceneChecker. It is found
        // through its scene and not through KickStarter, which only gives the main scene's.
        return checker ? checker->object() : nullptr;
    }
};

TEST_F(SubScenesTest, AnAddedSceneKeepsOnlyTheMainScenesCameraPlayerAndStartUp) {
    StartGame();
    auto* storage = AddLevelStorage();
    // Kept from before the add, so that the checks below can tell that the same objects are still
    // the main ones.
    engine::Object* hallEngine = fw::KickStarter::gameEngine();
    fw::Player* hallPlayer = fw::KickStarter::player();
    std::vector<fw::SubScene*> added;
    auto onAdd = fw::EventManager::OnAddSubScene.Subscribe([&](fw::SubScene* s) { added.push_back(s); });
    EXPECT_CALL(*storage, ReturnSubSceneData(testing::Property(&engine::Scene::name, "Cellar"))).Times(1);
    // Adding a scene must ask for that scene's data alone; asking for the current level's again
    // would put the running Hall back to its stored state.
    EXPECT_CALL(*storage, ReturnCurrentLevelData()).Times(0);

    fwtest::LogCapture log;
    ASSERT_TRUE(changer()->AddSubScene(kCellar));
    Frames(2);
    EXPECT_EQ(world().sceneCount(), 2);
    EXPECT_EQ(activeName(), "Hall");
    ASSERT_EQ(changer()->SubScenes().size(), 1u);
    fw::SubScene* cellar = changer()->SubScenes()[0];
    // One event, carrying the same wrapper that the changer lists.
    EXPECT_EQ(added, (std::vector<fw::SubScene*>{cellar}));
    EXPECT_EQ(cellar->SceneIndex(), kCellar);
    EXPECT_EQ(cellar->SceneName(), "Cellar");
    // The wrapper is named after the build index, 2 for the Cellar.
    EXPECT_EQ(cellar->object()->name(), "SubScene 2");
    EXPECT_EQ(cellar->object()->scene()->name(), "Cellar");
    ASSERT_NE(cellar->GetSceneSettings(), nullptr);
    EXPECT_EQ(cellar->GetSceneSettings()->object()->scene()->name(), "Cellar");

    // One camera, one player, one start-up: the Hall's.
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
    EXPECT_EQ(engine::Camera::main()->object()->name(), "HallCamera");
    EXPECT_FALSE(Object("CellarPlayer")->activeInHierarchy());
    EXPECT_FALSE(GameEngineOf("Cellar")->activeSelf());
    EXPECT_EQ(fw::KickStarter::gameEngine(), hallEngine);
    EXPECT_EQ(fw::KickStarter::player(), hallPlayer);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // Adding it again, or adding the active scene, is refused.
    EXPECT_FALSE(changer()->AddSubScene(kCellar));
    EXPECT_FALSE(changer()->AddSubScene("Hall"));
    EXPECT_TRUE(changer()->SubScenesAreOpen());
    fw::SubScenesData saved = changer()->SavePlayerData();
    // The record holds both the indices and the names of the open sub-scenes; the setting for
    // naming scenes decides which is read on loading.
    EXPECT_EQ(saved.openSubScenes, "2");
    EXPECT_EQ(saved.openSubSceneNames, "Cellar");
}

TEST_F(SubScenesTest, RemovingASubSceneStoresItAndClosesItAtTheEndOfTheFrame) {
    StartGame();
    auto* storage = AddLevelStorage();
    ASSERT_TRUE(changer()->AddSubScene("Garden"));
    Frames(2);
    ASSERT_NE(changer()->GetSubScene(kGarden), nullptr);

    EXPECT_CALL(*storage, StoreSubSceneData(testing::Property(&engine::Scene::name, "Garden"))).Times(1);
    EXPECT_TRUE(changer()->RemoveScene(kGarden));
    // The sub-scene leaves the list at once, but its scene is still open until frames have passed,
    // hence the count of 2 just below.
    EXPECT_EQ(changer()->GetSubScene(kGarden), nullptr);
    EXPECT_EQ(world().sceneCount(), 2);
    Frames(2);
    EXPECT_EQ(world().sceneCount(), 1);
    EXPECT_EQ(activeName(), "Hall");
    // A scene that is not open cannot be removed, nor the only one open.
    EXPECT_FALSE(changer()->RemoveScene(kGarden));
    fwtest::LogCapture log;
    // The Hall is open, unlike the Garden above, so this refusal comes from its being the last
    // scene and is the one that warns.
    EXPECT_FALSE(changer()->RemoveScene(kHall));
    EXPECT_TRUE(
        log.Contains("Cannot remove scene 0, as it is the only one open!", engine::LogLevel::Warning));
}

TEST_F(SubScenesTest, ClosingTheMainScenePromotesTheSubSceneToMain) {
    StartGame();
    ASSERT_TRUE(changer()->AddSubScene(kGarden));
    Frames(2);
    // Taken while the Garden is still a sub-scene, to show later that this very object was
    // switched on and took over.
    engine::Object* gardenEngine = GameEngineOf("Garden");
    ASSERT_NE(gardenEngine, nullptr);

    ASSERT_TRUE(changer()->RemoveScene(kHall));
    Frames(3);
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_EQ(world().sceneCount(), 1);
    EXPECT_TRUE(gardenEngine->activeSelf());
    EXPECT_EQ(fw::KickStarter::gameEngine(), gardenEngine);
    EXPECT_EQ(fw::KickStarter::CameraMain()->object()->name(), "GardenCamera");
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
    EXPECT_FALSE(changer()->SubScenesAreOpen());
    // Object also searches switched-off objects, so null means that the wrapper is gone and not
    // merely inactive.
    EXPECT_EQ(Object("SubScene 1"), nullptr);
    // The promoted scene's start-up object is the state handler's now.
    EXPECT_EQ(fw::KickStarter::stateHandler()->ActiveKickStarter(), fw::KickStarter::kickStarter());
}

TEST_F(SubScenesTest, MakingASubSceneActiveSwapsItWithTheMainScene) {
    StartGame();
    ASSERT_TRUE(changer()->AddSubScene(kGarden));
    Frames(2);
    engine::Object* hallEngine = GameEngineOf("Hall");
    engine::Object* gardenEngine = GameEngineOf("Garden");

    // The active scene is set on the world and not through the changer, so the swap has to come
    // from the game's answer to that change.
    ASSERT_TRUE(world().SetActiveScene(world().GetSceneByName("Garden")));
    Frames(2);
    EXPECT_EQ(fw::KickStarter::gameEngine(), gardenEngine);
    EXPECT_TRUE(gardenEngine->activeSelf());
    EXPECT_FALSE(hallEngine->activeSelf());
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
    EXPECT_EQ(engine::Camera::main()->object()->name(), "GardenCamera");
    // Still one entry: the Garden's wrapper has gone and the Hall has gained one.
    ASSERT_EQ(changer()->SubScenes().size(), 1u);
    EXPECT_EQ(changer()->SubScenes()[0]->SceneName(), "Hall");
    EXPECT_EQ(world().sceneCount(), 2);
}

TEST_F(SubScenesTest, LeavingTheSceneEmptiesTheListAndTheSubScenesClose) {
    StartGame();
    ASSERT_TRUE(changer()->AddSubScene(kGarden));
    Frames(2);
    ASSERT_TRUE(changer()->ChangeScene(kCellar, true));
    // Checked before a frame passes: the list is emptied when the change is asked for, and the
    // scenes themselves close in the frames after.
    EXPECT_FALSE(changer()->SubScenesAreOpen());
    Frames(3);
    EXPECT_EQ(activeName(), "Cellar");
    EXPECT_EQ(world().sceneCount(), 1);
}

TEST_F(SubScenesTest, APlayersRecordReopensItsSubScenes) {
    struct Case {
        const char* name;
        bool byName;
        // Indices first, then names. Elements are split at '|' and text up to a ':' is ignored, so
        // \"x:2\" opens scene 2. In \"|junk|1\" the empty and the unreadable elements are passed
        // over silently and only the Garden opens, whereas in \"9|2\" the 9 is a readable index of
        // no scene and gives one warning.
        fw::SubScenesData data;
        // The scenes expected in the changer's list, in the order of the record.
        std::vector<std::string> opened;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"indices", false, {"1|2", ""}, {"Garden", "Cellar"}, 0},
        {"an element with a prefix", false, {"x:2", ""}, {"Cellar"}, 0},
        {"empty and unreadable elements", false, {"|junk|1", ""}, {"Garden"}, 0},
        {"an index not in the build", false, {"9|2", ""}, {"Cellar"}, 1},
        {"a scene named twice", false, {"2|2", ""}, {"Cellar"}, 0},
        {"a scene named twice", false, {"2|2", ""}, {"Cellar"}, 0},
        {"names", true, {"", "Garden|old:Cellar"}, {"Garden", "Cellar"}, 0},
        {"a name not in the build", true, {"", "Attic|Cellar"}, {"Cellar"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ChangeSettings([&](fw::SettingsManager& s) {
            // Chooses which half of the record is used, so each case fills only that half.
            s.referenceScenesInSave = c.byName ? fw::ChooseSceneBy::Name : fw::ChooseSceneBy::Number;
        });
        StartGame();
        // What is open before is closed first.
        ASSERT_TRUE(changer()->AddSubScene(kGarden));
        Frames(2);
        // Started after the setup, so that only warnings from loading the record are counted.
        fwtest::LogCapture log;
        changer()->LoadPlayerData(c.data, true);
        Frames(3);
        std::vector<std::string> opened;
        for (fw::SubScene* s : changer()->SubScenes()) opened.push_back(s->SceneName());
        // In the cases without the Garden in the record, this also shows that the Garden opened
        // above was closed.
        EXPECT_EQ(opened, c.opened);
        // The sub-scenes plus the Hall, which stays the active scene.
        EXPECT_EQ(world().sceneCount(), 1 + static_cast<int>(c.opened.size()));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
        EXPECT_EQ(activeName(), "Hall");
    }
}

TEST_F(SubScenesTest, WithoutLoadingSubScenesARecordOnlyClosesThem) {
    StartGame();
    ASSERT_TRUE(changer()->AddSubScene(kGarden));
    Frames(2);
    // The record names the Cellar, but false as the second argument keeps it from being opened;
    // the Garden is closed all the same.
    changer()->LoadPlayerData({"2", "Cellar"}, false);
    Frames(2);
    EXPECT_FALSE(changer()->SubScenesAreOpen());
    EXPECT_EQ(world().sceneCount(), 1);
}

}  // namespace
