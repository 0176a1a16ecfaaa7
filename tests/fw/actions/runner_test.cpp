// The runner: the run contract, endings, delayed start, iterative chains, skipping, the skip queue,
// pausing and resuming.
#include <gtest/gtest.h>

#include "actions_fixture.h"
#include "fw/actions/action_templates.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/steps/flow/action_random_check.h"

namespace fwtest {
namespace {

using fw::ActionEnd;

class RunnerTest : public ActionsTest {};

TEST_F(RunnerTest, InstantStepsRunInTheStartingCallAndTheListEndsAtTheEndOfTheFrame) {
    Steps s;
    Probe(s, "A");
    Probe(s, "B");
    Probe(s, "C");
    auto* list = MakeList("Cut", std::move(s));
    list->Interact();
    EXPECT_EQ(Log(), "A B C");
    EXPECT_TRUE(sceneRegister->IsListRunning(list));
    Frames(1);
    EXPECT_FALSE(sceneRegister->IsListRegistered(list));
}

TEST_F(RunnerTest, WaitValuesFollowTheContract) {
    struct Case {
        float value;
        bool setRunning;
        bool finishesAtOnce;
    };
    // Without isRunning any value finishes; with it, only zero (within float tolerance) does.
    for (Case c :
         {Case{0.5f, false, true}, Case{0.0000001f, false, true}, Case{-1, false, true}, Case{0, true, true},
          Case{-0.0f, true, true}, Case{0.5f, true, false}, Case{-1, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.value << " running=" << c.setRunning);
        log.clear();
        Steps s;
        auto step = std::make_unique<FixedStep>();
        step->value = c.value;
        step->setRunning = c.setRunning;
        step->SetOutput(ActionEnd(false));
        s.push_back(std::move(step));
        Probe(s, "next");
        auto* list = MakeList("Cut", std::move(s));
        list->Interact();
        EXPECT_EQ(Log() == "next", c.finishesAtOnce);
        list->Kill();
    }
}

TEST_F(RunnerTest, AWaitingStepIsCalledAgainAfterItsGameTimeOrAtTheEndOfTheFrame) {
    Steps s;
    Probe(s, "A", 2, 0.5f);
    Probe(s, "B", 2, -1);
    Probe(s, "C");
    auto* list = MakeList("Cut", std::move(s));
    list->Interact();
    EXPECT_EQ(Log(), "A");
    Frames(3, 0.125);
    EXPECT_EQ(Log(), "A");
    Frames(1, 0.125);  // game time 0.5: A finishes, B starts and is called again at the frame's end
    EXPECT_EQ(Log(), "A A B B C");
}

TEST_F(RunnerTest, ActionTemplateFinishesOnItsSecondCall) {
    fw::ActionTemplate t;
    EXPECT_EQ(t.Run(), -1);
    EXPECT_TRUE(t.isRunning);
    EXPECT_EQ(t.Run(), 0);
    EXPECT_FALSE(t.isRunning);
}

// ---- endings ----

struct EndingCase {
    const char* name;
    std::vector<ActionEnd> endings;
    int output;             // forced output index of step A (-100: the base choice)
    const char* logAtOnce;  // after Interact
    int recorded;           // A's lastRunOutput
};

class EndingTest : public RunnerTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, FollowsTheChosenOutput) {
    const EndingCase& c = GetParam();
    Steps s;
    ProbeStep* a = Probe(s, "A");
    a->sockets = std::max<int>(1, static_cast<int>(c.endings.size()));
    a->endings = c.endings;
    a->output = c.output;
    a->skipAction = -99;  // already upgraded: empty endings stay empty
    Probe(s, "B")->SetOutput(Stop());
    Probe(s, "C")->SetOutput(Stop());
    auto* list = MakeList("Cut", std::move(s));
    list->Interact();
    EXPECT_EQ(Log(), c.logAtOnce);
    EXPECT_EQ(a->lastRunOutput, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         testing::Values(EndingCase{"Continue", {Next()}, -100, "A B", 0},
                                         EndingCase{"Stop", {Stop()}, -100, "A", 0},
                                         EndingCase{"SkipToOther", {SkipTo(2)}, -100, "A C", 0},
                                         EndingCase{"SecondOutput", {Stop(), SkipTo(2)}, 1, "A C", 1},
                                         EndingCase{"OutputOutOfRange", {Next(), Next(), Next()}, 3, "A", -1},
                                         EndingCase{"NoEndings", {}, -100, "A", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, AJumpToTheStepItselfWaitsFiftyMilliseconds) {
    Steps s;
    ProbeStep* a = Probe(s, "A");
    a->sockets = 2;
    a->endings = {SkipTo(0), Next()};
    a->outputs = {0};  // first run: jump to itself; then go on
    a->output = 1;
    Probe(s, "B")->SetOutput(Stop());
    auto* list = MakeList("Cut", std::move(s));
    list->Interact();
    EXPECT_EQ(Log(), "A");
    Frames(2, 0.02);
    EXPECT_EQ(Log(), "A");
    Frames(2, 0.02);
    EXPECT_EQ(Log(), "A A B");
    EXPECT_GE(world().time().time, 0.05 - 1e-9);
}

TEST_F(RunnerTest, ARunCutsceneEndingStartsTheLinkedListInTheSameCall) {
    Steps other;
    Probe(other, "X");
    auto* second = MakeList("Second", std::move(other));
    Steps s;
    Probe(s, "A")->SetOutput(ActionEnd(second));
    auto* first = MakeList("First", std::move(s));
    first->Interact();
    EXPECT_EQ(Log(), "A X");
    EXPECT_TRUE(sceneRegister->IsListRunning(second));
}

TEST_F(RunnerTest, ARunCutsceneEndingToItselfRestartsTheList) {
    Steps s;
    Probe(s, "A", 2, -1);
    auto* list = MakeList("Loop", std::move(s));
    static_cast<ProbeStep*>(list->actions[0].get())->SetOutput(ActionEnd(list));
    list->Interact();
    Frames(2);
    EXPECT_EQ(Log(), "A A A A A");
    EXPECT_TRUE(sceneRegister->IsListRunning(list));

    // With a trigger time the restart goes through a kill and a delayed start.
    log.clear();
    list->triggerTime = 1;
    Frames(1);
    EXPECT_FALSE(sceneRegister->IsListRunning(list));
    FramesUntil([&] { return log.size() >= 2; }, 200, 0.1);
    EXPECT_GE(world().time().time, 1.0);
}

TEST_F(RunnerTest, TriggerTimeDelaysOnlyAStartFromTheFirstStep) {
    Steps s;
    Probe(s, "A")->SetOutput(Stop());
    Probe(s, "B")->SetOutput(Stop());
    auto* list = MakeList("Cut", std::move(s));
    list->triggerTime = 2;
    list->Interact();
    EXPECT_EQ(Log(), "");
    Frames(15, 0.125);
    EXPECT_EQ(Log(), "");
    Frames(1, 0.125);
    EXPECT_EQ(Log(), "A");
    list->Interact(1, true);
    EXPECT_EQ(Log(), "A B");
}

TEST_F(RunnerTest, DisabledStepsArePassedOver) {
    Steps s;
    Probe(s, "A");
    Probe(s, "B")->isEnabled = false;
    Probe(s, "C");
    MakeList("Cut", std::move(s))->Interact();
    EXPECT_EQ(Log(), "A C");
}

// A chain of instant steps runs iteratively: neither a long list nor a long loop deepens the stack.
class CountCheck : public fw::ActionCheck {
  public:
    FW_ACTION_CLONE(CountCheck)
    int* counter = nullptr;
    int limit = 0;
    bool CheckCondition() override { return *counter < limit; }
};

TEST_F(RunnerTest, LongInstantChainsAndLoopsCompleteWithinOneCall) {
    int count = 0;
    Steps s;
    for (int i = 0; i < 200000; ++i) {
        auto step = std::make_unique<ProbeStep>();
        step->counter = &count;
        step->SetOutput(Next());
        s.push_back(std::move(step));
    }
    MakeList("Long", std::move(s))->Interact();
    EXPECT_EQ(count, 200000);

    count = 0;
    Steps loop;
    auto body = std::make_unique<ProbeStep>();
    body->counter = &count;
    body->SetOutput(Next());
    loop.push_back(std::move(body));
    auto check = std::make_unique<CountCheck>();
    check->counter = &count;
    check->limit = 300000;
    check->SetOutputs(SkipTo(0), Stop());
    loop.push_back(std::move(check));
    MakeList("Loop", std::move(loop))->Interact();
    EXPECT_EQ(count, 300000);
}

TEST_F(RunnerTest, ParallelBranchesRunDepthFirstInOutputOrder) {
    Steps s;
    auto par = std::make_unique<ParallelStep>();
    par->endings = {SkipTo(1), SkipTo(3)};
    s.push_back(std::move(par));
    Probe(s, "A1");
    Probe(s, "A2")->SetOutput(Stop());
    Probe(s, "B1");
    Probe(s, "B2")->SetOutput(Stop());
    MakeList("Par", std::move(s))->Interact();
    EXPECT_EQ(Log(), "A1 A2 B1 B2");
}

TEST_F(RunnerTest, ParallelOutputsAreFollowedInTheirOrderWhateverTheyDo) {
    // The second output starts another list (scene or asset) or stops; the first output's branch
    // still runs to its end before it.
    enum class Second { SceneList, AssetList, Stop };
    for (Second second : {Second::SceneList, Second::AssetList, Second::Stop}) {
        SCOPED_TRACE(static_cast<int>(second));
        log.clear();
        Steps other;
        Probe(other, "B")->SetOutput(Stop());
        Steps s;
        auto par = std::make_unique<ParallelStep>();
        ActionEnd first = SkipTo(1);
        ActionEnd then = Stop();
        std::shared_ptr<fw::ActionListAsset> asset;
        if (second == Second::SceneList) then = ActionEnd(MakeList("Other", std::move(other)));
        if (second == Second::AssetList) {
            asset = MakeAsset("OtherAsset", std::move(other));
            then = ActionEnd(asset);
        }
        par->endings = {first, then};
        s.push_back(std::move(par));
        Probe(s, "A");
        Probe(s, "A2")->SetOutput(Stop());
        MakeList("Par", std::move(s))->Interact();
        EXPECT_EQ(Log(), second == Second::Stop ? "A A2" : "A A2 B");
        Frames(2);
    }
}

// ---- game state ----

TEST_F(RunnerTest, ABlockingListMakesTheStateCutsceneUntilItEnds) {
    auto* state = fw::KickStarter::stateHandler();
    ASSERT_NE(state, nullptr);
    Steps s;
    Probe(s, "W", 2, 1.0f);
    auto* list = MakeList("Cut", std::move(s));
    list->Interact();
    EXPECT_EQ(state->gameState(), fw::GameState::Cutscene);
    Frames(70);
    EXPECT_EQ(state->gameState(), fw::GameState::Normal);

    list->actionListType = fw::ActionListType::RunInBackground;
    list->Interact();
    EXPECT_EQ(state->gameState(), fw::GameState::Normal);
}

TEST_F(RunnerTest, DeactivatingTheObjectOfARunningBlockingListEndsItsRun) {
    auto* state = fw::KickStarter::stateHandler();
    ASSERT_NE(state, nullptr);
    for (bool fromAsset : {false, true}) {
        SCOPED_TRACE(fromAsset ? "asset" : "scene");
        Steps s;
        Probe(s, "W", 2, 10.0f);
        engine::Object* host = nullptr;
        std::shared_ptr<fw::ActionListAsset> asset;
        if (fromAsset) {
            asset = MakeAsset("Blocking", std::move(s));
            fw::RuntimeActionList* run = fw::AdvGameLists::RunActionListAsset(asset);
            ASSERT_NE(run, nullptr);
            host = run->object();
            ASSERT_TRUE(assetRegister->IsListRunning(asset.get()));
        } else {
            auto* list = MakeList("Cut", std::move(s));
            list->Interact();
            host = list->object();
        }
        ASSERT_EQ(state->gameState(), fw::GameState::Cutscene);

        host->SetActive(false);
        EXPECT_TRUE(sceneRegister->ActiveLists().empty());
        if (fromAsset) {
            EXPECT_TRUE(assetRegister->ActiveLists().empty());
        }
        Frames(2);
        EXPECT_EQ(state->gameState(), fw::GameState::Normal);
        if (!fromAsset) {
            host->SetActive(true);
            Frames(1);
            EXPECT_EQ(state->gameState(), fw::GameState::Normal);
            world().Destroy(host);
        }
    }
}

// ---- skipping ----

TEST_F(RunnerTest, SkippingReplaysTheRecordedOutputOfAPartlyPlayedList) {
    bool flag = false;
    Steps s;
    auto check = std::make_unique<FlagCheck>();
    check->flag = &flag;
    check->SetOutputs(Next(), SkipTo(2));
    s.push_back(std::move(check));
    Probe(s, "T")->SetOutput(Stop());
    Probe(s, "W", 2, 5);
    Probe(s, "F")->SetOutput(Stop());
    MakeList("Cut", std::move(s))->Interact();
    EXPECT_EQ(Log(), "W");

    flag = true;  // the check would now choose the other branch
    sceneRegister->EndCutscene();
    EXPECT_EQ(Log(), "W W! F!");
}

TEST_F(RunnerTest, AReplayedOutputDoesNotAskTheStepAgain) {
    // The first step chose output 1 (to the waiting step); skipping replays that choice. Asking the
    // step again would use up its next scripted output, or make the random check record a draw
    // other than the branch taken (it never draws the same output twice in a row).
    for (bool randomCheck : {false, true}) {
        SCOPED_TRACE(randomCheck ? "random check" : "probe");
        log.clear();
        Steps s;
        ProbeStep* probe = nullptr;
        fw::ActionRandomCheck* random = nullptr;
        if (randomCheck) {
            auto check = std::make_unique<fw::ActionRandomCheck>();
            check->disallowSuccessive = true;
            check->saveToVariable = false;
            random = check.get();
            s.push_back(std::move(check));
        } else {
            probe = Probe(s, "Q");
            probe->sockets = 2;
            probe->outputs = {1, 0};
        }
        s[0]->SetOutputs({SkipTo(1), SkipTo(2)});
        Probe(s, "T")->SetOutput(Stop());
        Probe(s, "W", 2, 5);
        Probe(s, "F")->SetOutput(Stop());
        auto* list = MakeList("Cut", std::move(s));
        list->Interact();
        if (random && Log() != "W") {  // the draw went the other way: rerun until it takes output 1
            int tries = 0;
            while (Log() != "W" && ++tries < 50) {
                list->Kill();
                log.clear();
                list->Interact();
            }
        }
        ASSERT_EQ(Log().substr(Log().size() - 1), "W");
        sceneRegister->EndCutscene();
        EXPECT_EQ(Log().substr(Log().size() - 5), "W! F!");
        if (probe) {
            EXPECT_EQ(probe->outputs, std::vector<int>{0});
        } else {
            EXPECT_EQ(random->ownVarValue, 1);
        }
        Frames(1);
    }
}

TEST_F(RunnerTest, SkippingALoopEndsAfterThreeTimesTheStepCount) {
    LogCapture capture;
    int count = 0;
    Steps s;
    Probe(s, "A")->counter = &count;
    ProbeStep* b = Probe(s, "B");
    b->counter = &count;
    b->SetOutput(SkipTo(0));
    auto* list = MakeList("Looper", std::move(s));
    list->Skip();
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(capture.Contains(
        "7 Looping ActionList 'Looper' detected while skipping - ending prematurely to avoid a StackOverflow "
        "exception.",
        engine::LogLevel::Warning));
    Frames(1);
    EXPECT_FALSE(sceneRegister->IsListRegistered(list));
}

TEST_F(RunnerTest, ThePlayersSkipActsOnTheQueueAcrossBlockingLists) {
    auto make = [&](const std::string& name) {
        Steps s;
        Probe(s, name + "W", 2, 10);
        Probe(s, name + "E")->SetOutput(Stop());
        return MakeList(name, std::move(s));
    };
    auto* first = make("L1");
    auto* second = make("L2");
    auto* unskippable = make("L3");
    auto* unqueued = make("L4");
    unskippable->isSkippable = false;
    first->Interact();
    second->Interact();       // joins the queue
    unskippable->Interact();  // cannot be queued
    unqueued->Interact(0, false);
    ASSERT_TRUE(sceneRegister->IsInSkippableCutscene());
    log.clear();

    sceneRegister->EndCutscene();
    EXPECT_EQ(Log(), "L1W! L1E! L2W! L2E!");
    EXPECT_TRUE(sceneRegister->IsListRunning(unskippable));
    EXPECT_FALSE(sceneRegister->IsListRunning(unqueued));
}

TEST_F(RunnerTest, OnlyTheLastBlockingListToEndClearsTheSkipQueue) {
    Steps a;
    Probe(a, "A", 2, 0.2f);
    Steps b;
    Probe(b, "B", 2, 2.0f);
    auto* shortList = MakeList("Short", std::move(a));
    auto* longList = MakeList("Long", std::move(b));
    shortList->Interact();
    longList->Interact();
    Frames(20, 0.05);
    // The short list has ended, but its queued entry stays while the cutscene goes on.
    EXPECT_FALSE(sceneRegister->IsListRunning(shortList));
    EXPECT_TRUE(sceneRegister->IsListRegistered(shortList));
    Frames(30, 0.05);
    EXPECT_TRUE(sceneRegister->ActiveLists().empty());
}

// ---- pausing ----

class PauseTest : public RunnerTest, public testing::WithParamInterface<bool> {};

TEST_P(PauseTest, ParkedBranchesResumeAtTheirSteps) {
    const bool rerun = GetParam();
    Steps s;
    auto par = std::make_unique<ParallelStep>();
    par->endings = {SkipTo(1), SkipTo(3)};
    s.push_back(std::move(par));
    Probe(s, "A", 2, -1);
    Probe(s, "A2")->SetOutput(Stop());
    Probe(s, "B", 2, -1);
    Probe(s, "B2")->SetOutput(Stop());
    auto* list = MakeList("Par", std::move(s));
    list->Interact();
    list->Pause();
    Frames(3);
    EXPECT_EQ(Log(), "A B A B");
    EXPECT_FALSE(sceneRegister->IsListRunning(list));
    ASSERT_TRUE(sceneRegister->IsListRegistered(list));
    EXPECT_EQ(sceneRegister->ActiveLists()[0]->resumeIndices, (std::vector<int>{1, 3}));

    log.clear();
    sceneRegister->Resume(list, rerun);
    if (rerun) {
        Frames(1);
        EXPECT_EQ(Log(), "A B A A2 B B2");
    } else {
        EXPECT_EQ(Log(), "A2 B2");
    }
}

INSTANTIATE_TEST_SUITE_P(Rerun, PauseTest, testing::Bool());

}  // namespace
}  // namespace fwtest
