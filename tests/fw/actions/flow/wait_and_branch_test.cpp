// Waiting and branching: ActionPause, ActionPauseRandom, ActionParallel with ActionWaitMultiple, and
// ActionRandomCheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "flow_fixture.h"
#include "fw/actions/steps/flow/action_parallel.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/actions/steps/flow/action_pause_random.h"
#include "fw/actions/steps/flow/action_random_check.h"
#include "fw/actions/steps/flow/action_wait_multiple.h"

namespace fwtest {
namespace {

using fw::ActionEnd;

class WaitTest : public FlowTest {
  protected:
    // Runs frames of `dt` until the step tagged "next" has run; the game time it ran at.
    double TimeWhenNextRuns(double dt = 0.05) {
        FramesUntil([this] { return Log().find("next") != std::string::npos; }, 400, dt);
        return world().time().time;
    }
};

TEST_F(WaitTest, PauseWaitsItsGameTimeAndAlwaysTakesASecondCall) {
    struct Case {
        float timeToPause;
        double earliest;  // game time before which the next step must not have run
        double latest;
    };
    // -1 waits until the end of the frame; 0 waits no game time but is still called twice.
    for (Case c : {Case{-1, 0, 0.05}, Case{0, 0, 0.05}, Case{0.5f, 0.5, 0.55}}) {
        SCOPED_TRACE(c.timeToPause);
        TearDown();
        SetUp();
        Steps s;
        auto* pause = Add<fw::ActionPause>(s);
        pause->timeToPause = c.timeToPause;
        Probe(s, "next");
        auto* list = MakeList("Cut", std::move(s));
        list->Interact();
        EXPECT_EQ(Log(), "");
        EXPECT_TRUE(pause->isRunning);
        double at = TimeWhenNextRuns();
        EXPECT_GE(at, c.earliest - 1e-9);
        EXPECT_LE(at, c.latest + 1e-9);
        EXPECT_FALSE(pause->isRunning);
    }
}

TEST_F(WaitTest, AFloatParameterReplacesThePauseTime) {
    Steps s;
    auto* pause = Add<fw::ActionPause>(s);
    pause->timeToPause = 5;
    pause->parameterID = 0;
    Probe(s, "next");
    auto* list = MakeList("Cut", std::move(s));
    list->useParameters = true;
    fw::ActionParameter p(0);
    p.parameterType = fw::ParameterType::Float;
    p.floatValue = 0.25f;
    list->parameters.push_back(p);
    list->Interact();
    EXPECT_NEAR(TimeWhenNextRuns(), 0.25, 0.051);
}

TEST_F(WaitTest, RandomPausesStayWithinTheirRangeInEitherOrder) {
    struct Case {
        float a, b;
    };
    for (Case c : {Case{0.2f, 0.4f}, Case{0.4f, 0.2f}, Case{0.3f, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        for (std::uint32_t seed = 0; seed < 5; ++seed) {
            TearDown();
            SetUp();
            fw::ActionListAssetManager::SetRandomSeed(seed);
            Steps s;
            auto* pause = Add<fw::ActionPauseRandom>(s);
            pause->timeToPauseMin = c.a;
            pause->timeToPauseMax = c.b;
            Probe(s, "next");
            MakeList("Cut", std::move(s))->Interact();
            double at = TimeWhenNextRuns(0.01);
            EXPECT_GE(at, std::min(c.a, c.b) - 1e-6);
            EXPECT_LE(at, std::max(c.a, c.b) + 0.011);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        float v = fw::RandomBetween(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
    }
    EXPECT_EQ(fw::RandomBetween(2, 2), 2);
}

TEST_F(WaitTest, NegativeRandomPauseParametersBecomeZero) {
    Steps s;
    auto* pause = Add<fw::ActionPauseRandom>(s);
    pause->timeToPauseMin = 3;
    pause->timeToPauseMax = 4;
    pause->parameterIDMin = 0;
    pause->parameterIDMax = 1;
    Probe(s, "next");
    auto* list = MakeList("Cut", std::move(s));
    list->useParameters = true;
    for (int id : {0, 1}) {
        fw::ActionParameter p(id);
        p.parameterType = fw::ParameterType::Float;
        p.floatValue = -2;
        list->parameters.push_back(p);
    }
    list->Interact();
    EXPECT_EQ(Log(), "");
    EXPECT_LE(TimeWhenNextRuns(), 0.05 + 1e-9);
}

// ---- parallel branches joined by ActionWaitMultiple ----

class JoinTest : public FlowTest {
  protected:
    // Step 0 runs `branches` branches side by side; branch i waits 0.1 * (i + 1) s and leads to the
    // join (the last branch by standing before it, the others by jumping to it); then "after".
    fw::ActionWaitMultiple* BuildJoin(int branches, fw::Cutscene** out) {
        Steps s;
        auto* parallel = Add<fw::ActionParallel>(s);
        parallel->numSockets = branches;
        std::vector<ActionEnd> outs;
        for (int i = 0; i < branches; ++i) outs.push_back(SkipTo(1 + i));
        parallel->SetOutputs(outs);
        const int join = 1 + branches;
        for (int i = 0; i < branches; ++i) {
            ProbeStep* b = Probe(s, "b" + std::to_string(i), 2, 0.1f * static_cast<float>(i + 1));
            b->SetOutput(i + 1 == branches ? Next() : SkipTo(join));
        }
        auto* wait = Add<fw::ActionWaitMultiple>(s);
        Probe(s, "after")->SetOutput(Stop());
        *out = MakeList("Join", std::move(s));
        return wait;
    }
    int Count(const std::string& tag) const {
        return static_cast<int>(std::count(log.begin(), log.end(), tag));
    }
};

TEST_F(JoinTest, OnlyTheLastArrivingBranchGoesOnOnce) {
    for (int branches : {2, 3}) {
        SCOPED_TRACE(branches);
        TearDown();
        SetUp();
        fw::Cutscene* list = nullptr;
        BuildJoin(branches, &list);
        list->Interact();
        // Branch i finishes on its second call; until the last one has, nothing goes past the join.
        for (int i = 0; i + 1 < branches; ++i) {
            std::string tag = "b" + std::to_string(i);
            FramesUntil([&] { return Count(tag) == 2; }, 100, 0.02);
            Frames(1, 0.02);
            EXPECT_EQ(Count("after"), 0) << Log();
        }
        FramesUntil([&] { return Count("after") > 0; }, 100, 0.02);
        Frames(3, 0.02);
        EXPECT_EQ(Count("after"), 1) << Log();
        EXPECT_EQ(Count("b" + std::to_string(branches - 1)), 2);
        EXPECT_FALSE(sceneRegister->IsListRunning(list));
    }
}

TEST_F(JoinTest, ArrivalsBeyondTheCountStopUntilTheListIsResetAgain) {
    fw::Cutscene* list = nullptr;
    fw::ActionWaitMultiple* wait = BuildJoin(2, &list);
    list->ResetList();
    EXPECT_EQ(wait->triggersToWait, 2);
    std::vector<int> outputs;
    for (int i = 0; i < 3; ++i) {
        wait->Run();
        outputs.push_back(wait->GetNextOutputIndex());
    }
    EXPECT_EQ(outputs, (std::vector<int>{-1, 0, -1}));
    list->ResetList();
    EXPECT_EQ(wait->triggersToWait, 2);
}

TEST_F(JoinTest, StepsWithOldSingleOutputDataCountToo) {
    Steps s;
    ProbeStep* a = Probe(s, "a");
    a->endings.clear();
    a->endAction = fw::ResultAction::Skip;
    a->skipAction = 2;
    Probe(s, "b")->endings.clear();  // old data: Continue to the next step
    auto* wait = Add<fw::ActionWaitMultiple>(s);
    auto* list = MakeList("Old", std::move(s));
    list->ResetList();
    EXPECT_EQ(wait->triggersToWait, 2);
}

TEST_F(JoinTest, AsTheFirstStepItWarnsAndCountsNothing) {
    LogCapture capture;
    Steps s;
    auto* wait = Add<fw::ActionWaitMultiple>(s);
    Probe(s, "next");
    MakeList("Cut", std::move(s))->Interact();
    EXPECT_TRUE(capture.Contains(
        "This Action should not be first in an ActionList, as it will prevent others from running!",
        engine::LogLevel::Warning));
    EXPECT_EQ(Log(), "next");  // nothing counted, so the first arrival goes on
    EXPECT_EQ(wait->triggersToWait, 100);
}

// ---- random outputs ----

class RandomCheckTest : public FlowTest {
  protected:
    // A list whose first step picks among `n` outputs, each a probe tagged with its index.
    fw::ActionRandomCheck* BuildRandom(int n, fw::Cutscene** out) {
        Steps s;
        auto* check = Add<fw::ActionRandomCheck>(s);
        check->numSockets = n;
        std::vector<ActionEnd> outs;
        for (int i = 0; i < n; ++i) outs.push_back(SkipTo(1 + i));
        check->SetOutputs(outs);
        for (int i = 0; i < n; ++i) Probe(s, std::to_string(i))->SetOutput(Stop());
        *out = MakeList("Random", std::move(s));
        return check;
    }
    // Runs the list `times` times; the outputs it followed (-1 for none).
    std::vector<int> Draws(fw::Cutscene* list, int times) {
        std::vector<int> out;
        for (int i = 0; i < times; ++i) {
            log.clear();
            list->Interact();
            Frames(1);
            out.push_back(log.empty() ? -1 : std::stoi(log.front()));
        }
        return out;
    }
};

TEST_F(RandomCheckTest, WithoutRepeatsNoOutputFollowsItselfAndTheVariableKeepsTheLast) {
    AddGlobal(fw::VariableType::Integer, 4).val = 1;
    fw::Cutscene* list = nullptr;
    fw::ActionRandomCheck* check = BuildRandom(3, &list);
    check->disallowSuccessive = true;
    check->variable.variableID = 4;
    std::vector<int> draws = Draws(list, 60);
    EXPECT_NE(draws.front(), 1);  // the previous result, kept in the variable
    for (std::size_t i = 1; i < draws.size(); ++i) ASSERT_NE(draws[i], draws[i - 1]) << i;
    EXPECT_EQ(std::set<int>(draws.begin(), draws.end()), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(fw::GlobalVariables::GetVariable(4)->IntegerValue(), draws.back());
}

TEST_F(RandomCheckTest, WithoutAVariableTheStepRemembersTheLastResultItself) {
    fw::Cutscene* list = nullptr;
    fw::ActionRandomCheck* check = BuildRandom(2, &list);
    check->disallowSuccessive = true;
    check->saveToVariable = false;
    std::vector<int> draws = Draws(list, 10);
    for (std::size_t i = 1; i < draws.size(); ++i) ASSERT_NE(draws[i], draws[i - 1]);
    EXPECT_EQ(check->ownVarValue, draws.back());
}

TEST_F(RandomCheckTest, MissingVariablesAndMissingOutputsAreWarnedAbout) {
    LogCapture capture;
    fw::Cutscene* list = nullptr;
    fw::ActionRandomCheck* check = BuildRandom(2, &list);
    check->disallowSuccessive = true;
    check->variable.variableID = 99;
    std::vector<int> draws = Draws(list, 4);
    EXPECT_TRUE(capture.Contains("No Integer variable found!", engine::LogLevel::Warning));
    for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_NE(draws[i], draws[i - 1]);

    check->numSockets = 0;
    EXPECT_EQ(Draws(list, 1), std::vector<int>{-1});
    EXPECT_TRUE(capture.Contains("Could not compute Random check because no values were possible!",
                                 engine::LogLevel::Warning));
}

}  // namespace
}  // namespace fwtest
