// The scene steps in the scenes fixture game: switching (and preloading), switching back, adding
// and removing scenes, and testing the scene and its attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/scenes/scene_settings.h"
#include "fw/scenes/steps/action_scene.h"
#include "fw/scenes/steps/action_scene_add.h"
#include "fw/scenes/steps/action_scene_check.h"
#include "fw/scenes/steps/action_scene_check_attribute.h"
#include "fw/scenes/steps/action_scene_switch_previous.h"
#include "fw/scenes/sub_scene.h"
#include "scenes_test_support.h"

namespace {

using scenestest::kCellar;
using scenestest::kGarden;
using scenestest::kHall;

// Runs the scene steps against the fixture game and looks at what they leave behind: the active
// scene, the open sub-scenes, the preloaded index and the warnings logged. RunStep drives a step
// that may wait over several frames, while Check asks a condition step once. The scene changer
// carries out a change over later frames, so a test passes a few frames before it looks at the new
// scene. Where a test goes through several settings, it rebuilds the fixture and changes them
// before StartGame.
class SceneStepsTest : public scenestest::ScenesGameTest {
  protected:
    // Runs a step as the runner does, until it stops waiting (at most `limit` runs, a frame apart).
    int RunStep(fw::Action& step, int limit = 100) {
        step.AssignValues(nullptr);
        // Cleared so that the first Run starts the step rather than continuing a wait.
        step.isRunning = false;
        int runs = 0;
        do {
            step.Run();
            ++runs;
            // A frame passes only while the step still waits, so a step that ends at once returns
            // 1 with no frame run.
            if (step.isRunning) Frames(1);
        } while (step.isRunning && runs < limit);
        // The first run is counted too. A step that never stops waiting returns `limit`, so the
        // loop cannot hang the test.
        return runs;
    }
    bool Check(fw::ActionCheck& step) {
        step.AssignValues(nullptr);
        return step.CheckCondition();
    }
};

TEST_F(SceneStepsTest, SwitchChangesSceneByIndexOrNameWhicheverWayScenesAreNamed) {
    for (fw::ChooseSceneBy savesBy : {fw::ChooseSceneBy::Number, fw::ChooseSceneBy::Name}) {
        SCOPED_TRACE(static_cast<int>(savesBy));
        // The framework has already run SetUp once before the body, so each pass first takes that
        // game down and then builds a fresh one. Without this the second pass would start from the
        // scene and settings the first one left.
        TearDown();
        SetUp();
        ChangeSettings([&](fw::SettingsManager& s) { s.referenceScenesInSave = savesBy; });
        StartGame();
        auto toHall = fw::ActionScene::CreateNew_Switch(kHall);
        EXPECT_EQ(toHall->NumSockets(), 0);  // a change ends the list
        RunStep(*toHall);
        EXPECT_FALSE(changer()->IsLoading());  // already there

        // The step made here lives until the end of the whole statement, so it outlasts the
        // RunStep call that uses it.
        RunStep(*fw::ActionScene::CreateNew_Switch("Garden"));
        Frames(3);
        EXPECT_EQ(activeName(), "Garden");
        RunStep(*fw::ActionScene::CreateNew_Switch(kCellar));
        Frames(3);
        EXPECT_EQ(activeName(), "Cellar");

        // The capture begins after the successful switches, and the misspelt name must leave the
        // changer idle instead of starting a load.
        fwtest::LogCapture log;
        RunStep(*fw::ActionScene::CreateNew_Switch("Atic"));
        EXPECT_FALSE(changer()->IsLoading());
        EXPECT_TRUE(log.Contains("'Atic' was not found", engine::LogLevel::Warning));
    }
}

TEST_F(SceneStepsTest, PreloadingNeedsAsynchronousLoadingWithoutTheLoadingScreen) {
    struct Case {
        bool async;
        bool loadingScreen;
        // Null when the combination allows preloading and no warning is expected.
        const char* warning;
        // The preloadSceneIndex expected afterwards, with -1 for nothing preloaded.
        int preloaded;
    };
    const std::vector<Case> cases = {
        {false, false,
         "To pre-load scenes, 'Load scenes asynchronously?' must be enabled in the Settings Manager.", -1},
        {true, true, "Scenes cannot be preloaded when loading scenes are used in the Settings Manager.", -1},
        {true, false, nullptr, kGarden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preloaded);
        TearDown();
        SetUp();
        ChangeSettings([&](fw::SettingsManager& s) {
            s.useAsyncLoading = c.async;
            s.useLoadingScreen = c.loadingScreen;
        });
        StartGame();
        auto step = fw::ActionScene::CreateNew_PreloadOnly("Garden");
        // Preloading leaves the player in the current scene, so the list can go on through one
        // socket, unlike a switch, which has none.
        EXPECT_EQ(step->NumSockets(), 1);
        fwtest::LogCapture log;
        RunStep(*step);
        Frames(5);
        EXPECT_EQ(changer()->preloadSceneIndex, c.preloaded);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
        }
        // Counting the warnings as well as searching for the text also catches a second,
        // unexpected one.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warning ? 1 : 0);
        EXPECT_EQ(activeName(), "Hall");
    }
}

TEST_F(SceneStepsTest, SwitchPreviousGoesBackAndWarnsInTheFirstScene) {
    StartGame();
    {
        // The inner scope ends the capture before the scene changes that follow.
        fwtest::LogCapture log;
        RunStep(*fw::ActionSceneSwitchPrevious::CreateNew());
        EXPECT_TRUE(
            log.Contains("Cannot load previous scene as there is no data stored - is this the first scene "
                         "in the game?",
                         engine::LogLevel::Warning));
        EXPECT_FALSE(changer()->IsLoading());
    }
    // Leaving the Hall for the Cellar is what gives the step a previous scene to return to.
    ASSERT_TRUE(changer()->ChangeScene(kCellar, true));
    Frames(3);
    RunStep(*fw::ActionSceneSwitchPrevious::CreateNew());
    Frames(3);
    EXPECT_EQ(activeName(), "Hall");
    // Coming back from the Cellar, at the Hall's start for it.
    EXPECT_EQ(fw::KickStarter::player()->transform().position(), (engine::Vector3{0, 30, 0}));
}

TEST_F(SceneStepsTest, CheckTestsTheCurrentOrPreviousScene) {
    StartGame();
    using fw::SceneToCheck;
    {
        // The game's first scene has no previous scene: warned, and not met either way.
        fwtest::LogCapture log;
        EXPECT_FALSE(Check(*fw::ActionSceneCheck::CreateNew(kHall, SceneToCheck::Previous)));
        EXPECT_TRUE(
            log.Contains("The Previous scene's Build Index is currently -1 - is this the game's first scene?",
                         engine::LogLevel::Warning));
        // The previous name is empty here, so a plain comparison with \"\" would hold. The check
        // must still say no, because there is no previous scene; the same step is met further
        // down, once there is one.
        EXPECT_FALSE(Check(*fw::ActionSceneCheck::CreateNew("", SceneToCheck::Previous)));
        EXPECT_TRUE(
            log.Contains("The Previous scene's name is currently empty - is this the game's first scene?",
                         engine::LogLevel::Warning));
    }
    ASSERT_TRUE(changer()->ChangeScene(kGarden, true));
    Frames(3);

    struct Case {
        std::unique_ptr<fw::ActionSceneCheck> step;
        bool met;
    };
    // Each case owns its step through a unique_ptr and so cannot be copied, which rules out a
    // braced list of cases; they are moved in one by one.
    std::vector<Case> cases;
    cases.push_back({fw::ActionSceneCheck::CreateNew(kGarden), true});
    cases.push_back({fw::ActionSceneCheck::CreateNew(kHall), false});
    cases.push_back({fw::ActionSceneCheck::CreateNew("Garden"), true});
    cases.push_back({fw::ActionSceneCheck::CreateNew(kHall, SceneToCheck::Previous), true});
    cases.push_back({fw::ActionSceneCheck::CreateNew("Hall", SceneToCheck::Previous), true});
    cases.push_back({fw::ActionSceneCheck::CreateNew("Cellar", SceneToCheck::Previous), false});
    cases.push_back({fw::ActionSceneCheck::CreateNew("", SceneToCheck::Previous), true});  // there is one
    auto notHall = fw::ActionSceneCheck::CreateNew(kHall);
    // The comparison is a field of the step set after creation: the Garden is 1 and the Hall 0, so
    // \"not equal\" is met.
    notHall->intCondition = fw::SceneCheckCondition::NotEqualTo;
    cases.push_back({std::move(notHall), true});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Check(*cases[i].step), cases[i].met);
    }
}

TEST_F(SceneStepsTest, AddWaitsForTheSceneAndRunsItsStartListRemoveWaitsForItToClose) {
    StartGame();
    auto add = fw::ActionSceneAdd::CreateNew_Add(kGarden);
    const int runs = RunStep(*add);
    // More than one run shows that the step waited for the scene; fewer than maxIterations shows
    // that it ended because the scene arrived and not because it gave up.
    EXPECT_GT(runs, 1);
    EXPECT_LT(runs, fw::ActionSceneAdd::maxIterations);
    ASSERT_NE(changer()->GetSubScene(kGarden), nullptr);

    // Already open: with both start-list options, the step runs the list at once and ends.
    auto again = fw::ActionSceneAdd::CreateNew_Add(kGarden, true);
    again->runCutsceneIfAlreadyOpen = true;
    EXPECT_EQ(RunStep(*again), 1);

    auto remove = fw::ActionSceneAdd::CreateNew_Remove("Garden");
    // Closing also takes until a later frame, so the step has to wait at least once before the
    // scene is gone.
    EXPECT_GT(RunStep(*remove), 1);
    EXPECT_EQ(changer()->GetSubScene(kGarden), nullptr);
    EXPECT_EQ(world().sceneCount(), 1);
    // Nothing to remove: no wait.
    EXPECT_EQ(RunStep(*fw::ActionSceneAdd::CreateNew_Remove(kCellar)), 1);
}

TEST_F(SceneStepsTest, AddGivesUpAfterFiftyRunsWhenTheSceneNeverArrives) {
    StartGame();
    auto add = fw::ActionSceneAdd::CreateNew_Add(kCellar);
    // Driven by hand because RunStep would let a frame pass between runs, and the scene would then
    // load.
    add->AssignValues(nullptr);
    add->Run();
    ASSERT_TRUE(add->isRunning);
    // The runner calls again at the end of each frame; no frame passes here, so the scene never loads.
    int runs = 1;
    // The bound of 200 only keeps a step that fails to give up from looping forever.
    while (add->isRunning && runs < 200) {
        add->Run();
        ++runs;
    }
    // The first Run starts the add, and the maxIterations runs after it are spent waiting.
    EXPECT_EQ(runs, 1 + fw::ActionSceneAdd::maxIterations);
    EXPECT_FALSE(add->awaitingCallback);
}

TEST_F(SceneStepsTest, CheckAttributeComparesTheScenesAttributeByItsType) {
    StartGame(kGarden);  // outdoors, light level 3, title "Garden Room", damp 0.25
    using fw::ActionSceneCheckAttribute;
    using fw::IntCondition;
    struct Case {
        const char* name;
        std::unique_ptr<ActionSceneCheckAttribute> step;
        bool met;
    };
    std::vector<Case> cases;
    cases.push_back({"bool equal", ActionSceneCheckAttribute::CreateNew(0, true), true});
    cases.push_back({"bool not equal",
                     ActionSceneCheckAttribute::CreateNew(0, true, fw::BoolCondition::NotEqualTo), false});
    cases.push_back({"int equal", ActionSceneCheckAttribute::CreateNew(1, 3), true});
    cases.push_back(
        {"int more than", ActionSceneCheckAttribute::CreateNew(1, 2, IntCondition::MoreThan), true});
    cases.push_back(
        {"int less than", ActionSceneCheckAttribute::CreateNew(1, 3, IntCondition::LessThan), false});
    // The text is wrapped in std::string because a bare literal converts to bool more readily than
    // to a string.
    cases.push_back(
        {"string, any case", ActionSceneCheckAttribute::CreateNew(2, std::string("garden room")), true});
    cases.push_back({"string, case sensitive",
                     ActionSceneCheckAttribute::CreateNew(2, std::string("garden room"), true), false});
    auto damp = ActionSceneCheckAttribute::CreateNew(3, 0);
    // The number passed at creation is an integer, so the value to compare goes in floatValue. The
    // attribute's own type decides which value is used, and 0.25 is exact in binary, so equality
    // is reliable.
    damp->floatValue = 0.25f;
    cases.push_back({"float equal", std::move(damp), true});
    // The scene has no attribute 9, and the answer is no even though the value compared with is 0.
    cases.push_back({"missing attribute", ActionSceneCheckAttribute::CreateNew(9, 0), false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(*c.step), c.met);
    }
}

}  // namespace
