// The scenes fixture game changing scene directly, asynchronously, through the loading scene and
// from a preload; the guards of a change, its arrival, and the player start it leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/characters/marker.h"
#include "fw/core/multi_scene_checker.h"
#include "scenes_test_support.h"

namespace {

using scenestest::kCellar;
using scenestest::kGarden;
using scenestest::kHall;
using scenestest::kLoading;
using testing::_;

// Each test calls StartGame() first, which leaves the Hall active. Tests that need asynchronous
// loading change the settings before that call, so the game starts with them.
class SceneChangerTest : public scenestest::ScenesGameTest {
  protected:
    // Asks KickStarter on every call, so a test that has changed scene reads the player the game
    // has now, not a pointer kept from before.
    fw::Player* player() { return fw::KickStarter::player(); }
};

TEST_F(SceneChangerTest, TheTableListsTheBuildScenesAndLookupsRefuseUnknownOnes) {
    StartGame();
    fw::SceneChanger* c = changer();
    ASSERT_EQ(c->buildScenes.size(), 4u);
    EXPECT_EQ(c->buildScenes[2].Filename(), "Cellar");
    EXPECT_EQ(c->NameToIndex("Garden"), kGarden);
    EXPECT_EQ(c->IndexToName(kLoading), "Loading");
    // The table has four entries, so valid indexes run from 0 to 3. An index past the end gives an
    // empty name.
    EXPECT_EQ(c->IndexToName(9), "");

    fwtest::LogCapture log;
    // A mistyped name is not scene 0: it is refused and the game stays where it is.
    EXPECT_EQ(c->NameToIndex("Gardn"), -1);
    EXPECT_FALSE(c->ChangeScene("Gardn", true));
    EXPECT_TRUE(log.Contains("The scene named 'Gardn' was not found in the Build settings.",
                             engine::LogLevel::Warning));
    EXPECT_FALSE(c->ChangeScene(7, true));
    EXPECT_TRUE(log.Contains("The scene with build index 7 was not found", engine::LogLevel::Warning));
    EXPECT_FALSE(c->ChangeScene(-1, true));
    EXPECT_FALSE(c->ChangeScene("", true));
    EXPECT_FALSE(c->IsLoading());
    // Three frames are what the direct changes below are given to arrive, so a change begun by one
    // of the refused calls would show up here.
    Frames(3);
    EXPECT_EQ(activeName(), "Hall");
}

TEST_F(SceneChangerTest, ADirectChangeLeavesStoresLoadsAndPlacesThePlayerByThePreviousScene) {
    StartGame();
    auto* storage = AddLevelStorage();
    std::vector<std::string> announced;
    // Collects every announced name. The later comparison with just "Garden" therefore also proves
    // that the two refused changes, to the Hall and the Cellar, announced nothing.
    auto before = fw::EventManager::OnBeforeChangeScene.Subscribe(
        [&](const std::string& name) { announced.push_back(name); });
    EXPECT_CALL(*storage, StoreAllOpenLevelData()).Times(1);

    // The active scene is not changed to without forceReload.
    EXPECT_FALSE(changer()->ChangeScene(kHall, true));
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    EXPECT_TRUE(changer()->IsLoading());
    {
        fwtest::LogCapture log;
        // The Cellar is a valid scene and not the active one, so only the change already under way
        // can cause this refusal.
        EXPECT_FALSE(changer()->ChangeScene(kCellar, true));
        EXPECT_TRUE(log.Contains("Cannot switch scene while another scene-loading operation is underway.",
                                 engine::LogLevel::Warning));
    }
    // Verified before any frame has run, which proves that the store happens inside ChangeScene
    // itself. Clearing the expectation also keeps its limit of one call from applying to the
    // second change below.
    testing::Mock::VerifyAndClearExpectations(storage);
    Frames(3);
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_FALSE(changer()->IsLoading());
    EXPECT_EQ(announced, (std::vector<std::string>{"Garden"}));
    EXPECT_EQ(changer()->PreviousSceneIndex(), kHall);
    EXPECT_EQ(changer()->PreviousSceneName(), "Hall");
    // The player came along from the Hall (the Garden's own copy gave way), and stands at the start
    // for players coming from the Hall.
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->object()->name(), "HallPlayer");
    // In the expected positions x is the build index of the scene entered, and y tells where the
    // player came from: 10 for the Hall, 20 for the Garden. Hall to Garden gives (1, 10), and
    // Garden to Cellar gives (2, 20).
    EXPECT_EQ(player()->transform().position(), (engine::Vector3{1, 10, 0}));

    // And on to the Cellar by name, arriving at its start for the Garden.
    ASSERT_TRUE(changer()->ChangeScene("Cellar", true));
    Frames(3);
    EXPECT_EQ(activeName(), "Cellar");
    EXPECT_EQ(player()->transform().position(), (engine::Vector3{2, 20, 0}));
}

TEST_F(SceneChangerTest, EveryArrivalRestoresTheSceneFromItsStoredRecord) {
    // The new scene is active while its objects start, so its own start-up runs and restores it,
    // whatever way it was loaded.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // GoogleTest sets the fixture up once per test, so each pass replaces the game by hand.
        // The last game is left for the framework to tear down.
        TearDown();
        SetUp();
        // Way 0 loads directly, way 1 asynchronously, and way 2 asynchronously through the loading
        // scene.
        ChangeSettings([&](fw::SettingsManager& s) {
            s.useAsyncLoading = way >= 1;
            s.useLoadingScreen = way == 2;
        });
        StartGame();
        auto* storage = AddLevelStorage();
        EXPECT_CALL(*storage, StoreAllOpenLevelData()).Times(1);
        // In the last pass two scenes arrive, the loading scene and then the Cellar, yet just one
        // restore is allowed.
        EXPECT_CALL(*storage, ReturnCurrentLevelData()).Times(1);
        ASSERT_TRUE(changer()->ChangeScene(kCellar, true));
        FramesUntil([&] { return activeName() == "Cellar" && !changer()->IsLoading(); });
        Frames(2);
        EXPECT_EQ(activeName(), "Cellar");
        testing::Mock::VerifyAndClearExpectations(storage);
    }
}

TEST_F(SceneChangerTest, AnAsynchronousChangeReportsProgressAndActivatesWhenReady) {
    ChangeSettings([](fw::SettingsManager& s) { s.useAsyncLoading = true; });
    StartGame();
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    std::vector<float> progress;
    // The cap of 50 samples stops the loop from running for ever if the Garden never activates;
    // the check after it then fails instead.
    while (activeName() == "Hall" && progress.size() < 50) {
        progress.push_back(changer()->GetLoadingProgress());
        Frames(1);
    }
    EXPECT_EQ(activeName(), "Garden");
    ASSERT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first sample is taken before any frame has run and may still be zero. By the second, one
    // frame has passed and the progress must have moved.
    EXPECT_GT(progress[1], 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    Frames(1);
    EXPECT_FALSE(changer()->IsLoading());
}

TEST_F(SceneChangerTest, WithManualActivationTheSceneWaitsForActivateLoadedScene) {
    ChangeSettings([](fw::SettingsManager& s) {
        s.useAsyncLoading = true;
        s.manualSceneActivation = true;
    });
    StartGame();
    std::vector<std::string> awaiting;
    auto await = fw::EventManager::OnAwaitSceneActivation.Subscribe(
        [&](const std::string& name) { awaiting.push_back(name); });
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    // The automatic change above must finish within 50 frames, so after 60 the load is held back
    // by the setting and is not merely slow. The single entry in the list shows that the wait is
    // announced once, not on every frame.
    Frames(60);
    EXPECT_EQ(awaiting, (std::vector<std::string>{"Garden"}));
    EXPECT_EQ(activeName(), "Hall");
    EXPECT_TRUE(changer()->IsLoading());
    changer()->ActivateLoadedScene();
    Frames(3);
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_FALSE(changer()->IsLoading());
}

TEST_F(SceneChangerTest, TheLoadingSceneShowsTheProgressAndKeepsTheChangeGoingUntilTheTargetArrives) {
    ChangeSettings([](fw::SettingsManager& s) {
        s.useAsyncLoading = true;
        s.useLoadingScreen = true;
        // The delay applies twice, before the load and after it, so a value of 2 adds 4 seconds in
        // the loading scene.
        s.loadingDelay = 2;
    });
    StartGame();
    // The loading scene is never restored: only the target is.
    auto* storage = AddLevelStorage();
    EXPECT_CALL(*storage, ReturnCurrentLevelData()).Times(1);
    ASSERT_TRUE(changer()->ChangeScene(kCellar, true));
    ASSERT_LT(FramesUntil([&] { return activeName() == "Loading"; }), 10);

    // The loading scene being active is not the arrival: another change is still refused.
    EXPECT_TRUE(changer()->IsLoading());
    EXPECT_FALSE(changer()->ChangeScene(kGarden, true));

    double inLoading = 0;
    std::vector<float> progress;
    // Time is counted as frames run times kFrame. The limit of 20 seconds ends the loop if the
    // Cellar never arrives.
    while (activeName() == "Loading" && inLoading < 20) {
        progress.push_back(changer()->GetLoadingProgress());
        Frames(1);
        inLoading += kFrame;
    }
    EXPECT_EQ(activeName(), "Cellar");
    EXPECT_FALSE(changer()->IsLoading());
    // Two seconds before the target starts loading, and two more once it is ready.
    EXPECT_GE(inLoading, 4.0 - 1e-6);
    // The two delays take 4 seconds, which leaves less than half a second for the load itself. A
    // third delay would break this bound.
    EXPECT_LT(inLoading, 4.5);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // At least one value strictly between 0 and 1 is needed, since a jump from 0 straight to 1
    // would also pass the sorted check.
    EXPECT_GT(std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 1; }), 0);
    // The Cellar's player came from the Hall, not from the loading scene.
    EXPECT_EQ(fw::KickStarter::player()->transform().position(), (engine::Vector3{2, 10, 0}));
}

TEST_F(SceneChangerTest, APreloadIsUsedByAChangeToItsSceneAndDiscardedByAChangeElsewhere) {
    ChangeSettings([](fw::SettingsManager& s) { s.useAsyncLoading = true; });
    StartGame();
    std::vector<std::string> preloaded;
    auto complete = fw::EventManager::OnCompleteScenePreload.Subscribe(
        [&](const std::string& name) { preloaded.push_back(name); });

    changer()->PreloadScene(kGarden);
    Frames(5);
    EXPECT_EQ(preloaded, (std::vector<std::string>{"Garden"}));
    EXPECT_EQ(changer()->preloadSceneIndex, kGarden);
    EXPECT_EQ(activeName(), "Hall");
    // Asking again keeps the load that is ready.
    std::shared_ptr<engine::AsyncOperation> ready = changer()->preloadAsync;
    changer()->PreloadScene(kGarden);
    // Comparing the pointers shows that the second request kept the same operation and did not
    // start an equal one.
    EXPECT_EQ(changer()->preloadAsync, ready);

    // Changing elsewhere scraps the preload, which then neither activates nor holds the change up.
    {
        fwtest::LogCapture log;
        ASSERT_TRUE(changer()->ChangeScene(kCellar, true));
        EXPECT_TRUE(
            log.Contains("Opening scene 2, but have preloaded scene 1.  Preloaded data will be scrapped.",
                         engine::LogLevel::Warning));
    }
    EXPECT_LT(FramesUntil([&] { return activeName() == "Cellar"; }), 20);
    Frames(5);
    EXPECT_EQ(activeName(), "Cellar");
    // A count of one shows that neither the Hall nor the scrapped Garden is still open beside the
    // Cellar.
    EXPECT_EQ(world().sceneCount(), 1);
    EXPECT_EQ(changer()->preloadSceneIndex, -1);

    // A preload of the Hall, then a change to it: the held load activates without another one.
    changer()->PreloadScene(kHall);
    Frames(5);
    // The test keeps its own share of the operation, so it can still be inspected after the
    // changer has let go of its preload.
    std::shared_ptr<engine::AsyncOperation> held = changer()->preloadAsync;
    ASSERT_TRUE(held);
    // A preload that is ready does not count as done until its scene is activated.
    EXPECT_FALSE(held->isDone());
    ASSERT_TRUE(changer()->ChangeScene(kHall, true));
    // The asynchronous test above needs at least three frames for a fresh load, so arriving in
    // fewer means the held one was used.
    EXPECT_LT(FramesUntil([&] { return activeName() == "Hall"; }), 3);
    EXPECT_TRUE(held->isDone());
    EXPECT_FALSE(held->failed());
    Frames(2);
    EXPECT_EQ(changer()->preloadSceneIndex, -1);
    EXPECT_FALSE(changer()->IsLoading());
}

TEST_F(SceneChangerTest, PreloadingWaitsForALoadUnderWay) {
    ChangeSettings([](fw::SettingsManager& s) { s.useAsyncLoading = true; });
    StartGame();
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    changer()->PreloadScene(kCellar);
    // The request is neither started nor dropped. The index stays at -1 during the change and
    // becomes the Cellar's later, without a second call to PreloadScene.
    EXPECT_EQ(changer()->preloadSceneIndex, -1);
    FramesUntil([&] { return activeName() == "Garden"; });
    Frames(8);
    EXPECT_EQ(changer()->preloadSceneIndex, kCellar);
    EXPECT_EQ(changer()->loadingProgress, 1.0f);
}

TEST_F(SceneChangerTest, ResettingTheSceneReloadsItAsAuthoredButOnlyWhenAChangeIsPossible) {
    StartGame();
    auto* storage = AddLevelStorage();
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    // Refused while loading: nothing is destroyed or forgotten.
    fw::Player* hallPlayer = player();
    ASSERT_NE(hallPlayer, nullptr);
    EXPECT_CALL(*storage, ClearCurrentLevelData()).Times(0);
    changer()->ResetCurrentScene();
    EXPECT_EQ(player(), hallPlayer);
    // Checked before the frames run, so the ban on clearing covers just the refused reset and not
    // the one that is allowed below.
    testing::Mock::VerifyAndClearExpectations(storage);
    Frames(3);
    ASSERT_EQ(activeName(), "Garden");

    EXPECT_CALL(*storage, ClearCurrentLevelData()).Times(1);
    // The reset clears the Garden's record. Storing on the way out would write the current state
    // back, and the scene would not return as authored.
    EXPECT_CALL(*storage, StoreAllOpenLevelData()).Times(0);
    EXPECT_CALL(*storage, ReturnCurrentLevelData()).Times(1);
    // The name is "Garden" before and after, so the handle is what tells the reloaded scene from
    // the old one.
    const int handle = active()->handle();
    changer()->ResetCurrentScene();
    Frames(3);
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_NE(active()->handle(), handle);
    // The previous scene is now the Garden itself.
    EXPECT_EQ(changer()->PreviousSceneIndex(), kGarden);
}

TEST_F(SceneChangerTest, ThePlayersOffsetFromAMarkerIsCarriedToTheNextStartOnce) {
    StartGame();
    engine::Object* door = world().Find("DoorToGarden");
    ASSERT_NE(door, nullptr);
    player()->Teleport(door->transform().position() + engine::Vector3{1.5f, -0.5f, 3});
    changer()->SetRelativePosition(door->GetComponent<fw::Marker>());
    // The game is 2D: the depth is not carried.
    EXPECT_EQ(changer()->relativePosition, (engine::Vector3{1.5f, -0.5f, 0}));
    // The first call adds the offset, 10 + 1.5 and 10 - 0.5, and uses it up. The second call
    // therefore returns the position unchanged.
    EXPECT_EQ(changer()->GetStartPosition({10, 10, 0}), (engine::Vector3{11.5f, 9.5f, 0}));
    EXPECT_EQ(changer()->GetStartPosition({10, 10, 0}), (engine::Vector3{10, 10, 0}));

    // The offset has to be taken again because the calls above consumed it. The player has not
    // moved, so it is the same one.
    changer()->SetRelativePosition(door->GetComponent<fw::Marker>());
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    Frames(3);
    EXPECT_EQ(player()->transform().position(), (engine::Vector3{1 + 1.5f, 10 - 0.5f, 0}));
    changer()->SetRelativePosition(nullptr);
    EXPECT_EQ(changer()->relativePosition, (engine::Vector3{}));
}

TEST_F(SceneChangerTest, TheGameSavesAndRestoresThePreviousSceneOnlyWhenItIsInTheBuild) {
    StartGame();
    fw::SceneChanger* c = changer();
    c->LoadMainData({kCellar, "Cellar"});
    EXPECT_EQ(c->SaveMainData().index, kCellar);
    EXPECT_EQ(c->SaveMainData().name, "Cellar");
    fwtest::LogCapture log;
    // A name, when given, decides: index 1 is a real scene, yet "Attic" is refused. With an empty
    // name the index is checked, and 12 is past the end of the table.
    c->LoadMainData({1, "Attic"});
    c->LoadMainData({12, ""});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("'Attic' was not found"));
    EXPECT_EQ(c->PreviousSceneIndex(), kCellar);
    EXPECT_EQ(c->PreviousSceneName(), "Cellar");
}

TEST_F(SceneChangerTest, ScheduledDeletionKillsARunningListAndDestroysAtTheEndOfTheFrame) {
    StartGame();
    engine::Object* holder = world().CreateObject("Busy");
    auto* list = holder->AddComponent<fw::Cutscene>();
    auto pause = std::make_unique<fw::ActionPause>();
    // Five seconds is far longer than the test runs, so the list is still busy when its deletion
    // is scheduled.
    pause->timeToPause = 5;
    list->actions.push_back(std::move(pause));
    Frames(1);
    list->Interact();
    ASSERT_TRUE(list->AreActionsRunning());
    fwtest::LogCapture log;
    // The handle can be tested after the object is destroyed, when the raw pointer would dangle.
    engine::Handle<engine::Object> handle(holder);
    fw::KickStarter::sceneChangerPort().ScheduleForDeletion(*holder);
    EXPECT_TRUE(
        log.Contains("The ActionList 'Busy' is being removed from the scene while running!  Killing it",
                     engine::LogLevel::Warning));
    // The list is killed at once, but its object lives until the frame ends, so the handle is
    // still valid here.
    EXPECT_TRUE(handle);
    Frames(1);
    EXPECT_FALSE(handle);
}

TEST_F(SceneChangerTest, GettingTheProgressWithoutAsynchronousLoadingWarns) {
    StartGame();
    fwtest::LogCapture log;
    // The settings are left as they are, with asynchronous loading off, so the call warns and
    // returns zero.
    EXPECT_EQ(changer()->GetLoadingProgress(), 0.0f);
    EXPECT_TRUE(log.Contains("Cannot get the loading progress because asynchronous loading is not enabled",
                             engine::LogLevel::Warning));
}

}  // namespace
