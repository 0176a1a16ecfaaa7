// Steps that start, test, stop, pause and resume other lists: ActionRunActionList,
// ActionCheckActionList, ActionStopActionList, ActionPauseActionList.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/steps/flow/action_check_action_list.h"
#include "fw/actions/steps/flow/action_pause_action_list.h"
#include "fw/actions/steps/flow/action_run_action_list.h"
#include "fw/actions/steps/flow/action_stop_action_list.h"

namespace fwtest {
namespace {

using fw::ActionEnd;
using fw::ActionListSource;

// Checks the steps by which one list runs, tests, kills, pauses or resumes another, for both scene
// lists and list assets. The pattern is a target whose single probe waits for a set time and a
// caller made of the step under test followed by a probe tagged "after". That tag in the log shows
// when the step let its list go on, and the registers show whether the target is running. A probe
// with a wait logs its tag when it starts and again when it finishes, so a complete run of a
// target appears twice.
class ListControlTest : public FlowTest {
  protected:
    // A list asset whose one step logs `tag` and finishes after `seconds`.
    std::shared_ptr<fw::ActionListAsset> WaitingAsset(const std::string& name, const std::string& tag,
                                                      float seconds, bool multiple = false) {
        Steps s;
        Probe(s, tag, 2, seconds)->SetOutput(Stop());
        auto asset = MakeAsset(name, std::move(s));
        asset->canRunMultipleInstances = multiple;
        return asset;
    }
    // The scene-list counterpart of WaitingAsset. The list is only built here; the test starts it
    // directly or through the step under test.
    fw::Cutscene* WaitingList(const std::string& name, const std::string& tag, float seconds) {
        Steps s;
        Probe(s, tag, 2, seconds)->SetOutput(Stop());
        return MakeList(name, std::move(s));
    }
    // A caller list: the step, then "after".
    template <class S>
    S* Caller(fw::Cutscene** out, const std::string& name = "Caller") {
        Steps s;
        // Add makes the step continue to the next one, which is what leads to "after". The raw
        // pointer stays usable once the steps are moved into the list, so tests can set the step's
        // fields before they start the caller.
        S* step = Add<S>(s);
        Probe(s, "after")->SetOutput(Stop());
        *out = MakeList(name, std::move(s));
        return step;
    }
    // Compares whole entries, so a probe that was skipped and logged as "after!" does not count as
    // "after".
    bool Logged(const std::string& tag) const { return std::find(log.begin(), log.end(), tag) != log.end(); }
};

// ---- ActionRunActionList ----

TEST_F(ListControlTest, RunWaitsUntilASingleInstanceAssetHasEnded) {
    auto asset = WaitingAsset("Solo", "W", 0.5f);
    // A run already under way is ended before the step starts the asset again.
    engine::Handle<fw::RuntimeActionList> earlier = fw::AdvGameLists::RunActionListAsset(asset);
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->listSource = ActionListSource::AssetFile;
    run->invActionList.Set("", asset);
    caller->Interact();
    // One W comes from the earlier run and one from the run the step has just started; "after" is
    // missing because the caller is waiting.
    EXPECT_EQ(Log(), "W W");
    Frames(1);
    EXPECT_FALSE(earlier);
    EXPECT_EQ(assetRegister->GetNumInstances(asset.get()), 1);

    Frames(10, 0.04);  // 0.42 s of game time: still running
    EXPECT_FALSE(Logged("after"));
    FramesUntil([&] { return Logged("after"); }, 60, 0.04);
    EXPECT_FALSE(assetRegister->IsListRunning(asset.get()));
    // The third W is the second call of the step's own run. The earlier run was ended during its
    // wait and never logs a second one.
    EXPECT_EQ(Log(), "W W W after");
}

TEST_F(ListControlTest, RunInParallelGoesOnBesideTheNewList) {
    auto asset = WaitingAsset("Solo", "W", 0.5f);
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->listSource = ActionListSource::AssetFile;
    run->invActionList.Set("", asset);
    run->runInParallel = true;
    caller->Interact();
    // Both entries appear within the Interact call, with no frame stepped: the step starts the
    // asset and goes on at once.
    EXPECT_EQ(Log(), "W after");
    EXPECT_TRUE(assetRegister->IsListRunning(asset.get()));
}

TEST_F(ListControlTest, RunOfAMultipleInstanceAssetWaitsForItsOwnRunOnly) {
    auto asset = WaitingAsset("Many", "W", 0.3f, true);
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->listSource = ActionListSource::AssetFile;
    run->invActionList.Set("", asset);
    caller->Interact();
    // Two frames of 0.1 s use up 0.2 s of the 0.3 s wait, so the step's own run is still going
    // when the second one starts and the two end at different times.
    Frames(2, 0.1);
    // Another run started later is still going when the step's own run ends.
    fw::AdvGameLists::RunActionListAsset(asset);
    EXPECT_EQ(assetRegister->GetNumInstances(asset.get()), 2);
    FramesUntil([&] { return Logged("after"); }, 60, 0.05);
    // If the step waited for the asset as a whole and not for its own run, "after" could not
    // appear while the later run is still going.
    EXPECT_TRUE(assetRegister->IsListRunning(asset.get()));
}

TEST_F(ListControlTest, RunOfASceneListWaitsForIt) {
    fw::Cutscene* target = WaitingList("Target", "T", 0.2f);
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->actionList.Bind(target->object());
    caller->Interact();
    EXPECT_TRUE(sceneRegister->IsListRunning(target));
    FramesUntil([&] { return Logged("after"); }, 60, 0.05);
    EXPECT_EQ(Log(), "T T after");
    EXPECT_FALSE(sceneRegister->IsListRunning(target));
}

TEST_F(ListControlTest, RunOfASceneListWaitsForItsDelayedStartToo) {
    // With a triggerTime the target has not started when the step first checks it.
    for (float triggerTime : {0.0f, 0.3f}) {
        SCOPED_TRACE(triggerTime);
        // Both passes share one world, so the log is emptied to let each be compared with the same
        // expected text.
        log.clear();
        fw::Cutscene* target = WaitingList("Target", "T", 0.2f);
        target->triggerTime = triggerTime;
        fw::Cutscene* caller = nullptr;
        auto* run = Caller<fw::ActionRunActionList>(&caller);
        run->actionList.Bind(target->object());
        caller->Interact();
        FramesUntil([&] { return Logged("after"); }, 60, 0.05);
        // In the delayed case a step that took "not started yet" for "already ended" would put
        // "after" in front of the first T.
        EXPECT_EQ(Log(), "T T after");
        EXPECT_FALSE(sceneRegister->IsListRunning(target));
        Frames(1);
    }
}

TEST_F(ListControlTest, AListThatTargetsItselfIsRefusedAndGoesOn) {
    struct Case {
        const char* name;
        bool asset;
        bool multiple;
        const char* warning;
    };
    // The third row matters because a multiple-instance asset runs copies of its steps: the copy
    // that runs is not the object set up here, yet it still has to recognise its own asset.
    for (Case c : {Case{"scene", false, false, "Could not find ActionList to run."},
                   Case{"asset", true, false, "Could not find ActionList asset to run"},
                   Case{"asset copies", true, true, "Could not find ActionList asset to run"}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world by ending the current one and setting up another. The order
        // leaves one set-up world for the framework's own TearDown at the end of the test.
        TearDown();
        SetUp();
        LogCapture capture;
        Steps s;
        auto* run = Add<fw::ActionRunActionList>(s);
        Probe(s, "after")->SetOutput(Stop());
        if (c.asset) {
            auto asset = MakeAsset("Self", std::move(s));
            asset->canRunMultipleInstances = c.multiple;
            run->listSource = ActionListSource::AssetFile;
            // The step can only be pointed at the asset once the asset exists, which is after the
            // steps have been moved into it. The raw pointer taken earlier makes this possible.
            run->invActionList.Set("", asset);
            fw::AdvGameLists::RunActionListAsset(asset);
            run->invActionList.Reset();  // no reference cycle outlives the test
        } else {
            auto* list = MakeList("Self", std::move(s));
            run->actionList.Bind(list->object());
            list->Interact();
        }
        EXPECT_TRUE(capture.Contains(c.warning, engine::LogLevel::Warning));
        // A refused step does not stop its list: it follows its normal output, so "after" is
        // logged once.
        EXPECT_EQ(Log(), "after");
        Frames(2);
        EXPECT_EQ(Log(), "after");  // not started again
    }
}

TEST_F(ListControlTest, ParametersAreSentByPositionAsTheModeSays) {
    struct Case {
        fw::RunMode mode;
        bool sent;
        bool started;
    };
    for (Case c :
         {Case{fw::RunMode::RunOnly, false, true}, Case{fw::RunMode::SetParametersAndRun, true, true},
          Case{fw::RunMode::SetParametersOnly, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TearDown();
        SetUp();
        fw::Cutscene* target = WaitingList("Target", "T", 0.1f);
        target->useParameters = true;
        fw::ActionParameter number(0), text(1);
        number.parameterType = fw::ParameterType::Integer;
        number.intValue = 1;
        text.parameterType = fw::ParameterType::String;
        text.stringValue = "old";
        target->parameters = {number, text};

        fw::Cutscene* caller = nullptr;
        auto* run = Caller<fw::ActionRunActionList>(&caller);
        run->actionList.Bind(target->object());
        run->runMode = c.mode;
        fw::ActionParameter five(number, false), copied(text, false);
        five.intValue = 5;
        run->localParameters = {five, copied};
        // Entries match the target's parameters by position. The first is -1, so the local value 5
        // is sent to the target's parameter 0. The second is 7, so the caller's own text replaces
        // "old" and the local copy of that text goes unused.
        run->parameterIDs = {-1, 7};  // the second value comes from the caller's parameter 7
        caller->useParameters = true;
        fw::ActionParameter own(7);
        own.parameterType = fw::ParameterType::String;
        own.stringValue = "from caller";
        caller->parameters = {own};

        caller->Interact();
        EXPECT_EQ(target->GetParameter(0)->intValue, c.sent ? 5 : 1);
        EXPECT_EQ(target->GetParameter(1)->stringValue, c.sent ? "from caller" : "old");
        // T is logged as soon as the target starts, so its presence shows whether this mode ran
        // the list or only set the parameters.
        EXPECT_EQ(Logged("T"), c.started);
        EXPECT_EQ(Logged("after"), !c.started);  // only "parameters only" goes on at once
    }
}

TEST_F(ListControlTest, AParameterCountMismatchIsWarnedAbout) {
    LogCapture capture;
    auto asset = WaitingAsset("Params", "W", 0.1f);
    asset->useParameters = true;
    fw::ActionParameter p(0);
    p.parameterType = fw::ParameterType::Integer;
    asset->parameters = {p, fw::ActionParameter(1)};
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->listSource = ActionListSource::AssetFile;
    run->invActionList.Set("", asset);
    run->runMode = fw::RunMode::SetParametersAndRun;
    fw::ActionParameter value(p, false);
    value.intValue = 9;
    // One value is sent to an asset that has two parameters, which is the mismatch the warning
    // reports.
    run->localParameters = {value};
    caller->Interact();
    EXPECT_TRUE(capture.Contains(
        "Parameter mismatch detected - please check the 'ActionList: Run' Action for its parameter values.",
        engine::LogLevel::Warning));
    // The mismatch does not cancel the transfer: the position present on both sides still receives
    // its value.
    EXPECT_EQ(asset->GetParameter(0)->intValue, 9);
}

TEST_F(ListControlTest, OlderDataThatSetParametersRunsInThatModeAndKeepsRunningInParallel) {
    fw::ActionRunActionList run;
    run.setParameters = true;
    run.runInParallel = true;
    run.Upgrade();
    EXPECT_EQ(run.runMode, fw::RunMode::SetParametersAndRun);
    EXPECT_TRUE(run.runInParallel);  // whether the caller waits is not a mode: it stays as authored
    // A mode chosen after the upgrade has to survive another call. If the old flag were applied
    // each time, RunOnly would turn back into SetParametersAndRun.
    run.runMode = fw::RunMode::RunOnly;
    run.Upgrade();  // once only
    EXPECT_EQ(run.runMode, fw::RunMode::RunOnly);
}

TEST_F(ListControlTest, SkippingTheCallerSkipsTheListItRuns) {
    fw::Cutscene* target = WaitingList("Target", "T", 5);
    fw::Cutscene* caller = nullptr;
    auto* run = Caller<fw::ActionRunActionList>(&caller);
    run->actionList.Bind(target->object());
    // The caller is skipped without having been started by Interact, and no frame is stepped, so
    // the target's wait of 5 s plays no part.
    caller->Skip();
    // The exclamation mark is how a probe logs being skipped. T stands first, so the target is
    // skipped to its end before the caller goes on.
    EXPECT_EQ(Log(), "T! after!");
}

// ---- ActionCheckActionList ----

TEST_F(ListControlTest, ACheckLoopedOntoItselfWaitsUntilTheListHasEnded) {
    fw::Cutscene* target = WaitingList("Target", "T", 0.3f);
    fw::Cutscene* caller = nullptr;
    auto* check = Caller<fw::ActionCheckActionList>(&caller);
    check->actionList.Bind(target->object());
    // The first output is taken when the condition is true and the second when it is false. Index
    // 0 is the check itself, so it repeats for as long as the target runs.
    check->SetOutputs(SkipTo(0), Next());  // running: check again
    // The target must start first; otherwise the check would find it not running and go on to
    // "after" at once.
    target->Interact();
    caller->Interact();
    // Five frames of 0.05 s make 0.25 s, just short of the target's wait of 0.3 s.
    Frames(5, 0.05);
    EXPECT_FALSE(Logged("after"));
    FramesUntil([&] { return Logged("after"); }, 60, 0.05);
    EXPECT_FALSE(sceneRegister->IsListRunning(target));
    EXPECT_GE(world().time().time, 0.3);
}

TEST_F(ListControlTest, ACheckOfAnAssetSeesAnyOfItsRuns) {
    auto asset = WaitingAsset("A", "W", 1);
    fw::ActionCheckActionList check;
    check.listSource = ActionListSource::AssetFile;
    check.actionListAsset.Set("", asset);
    // The check stands alone here, outside any list, so the test makes the calls itself, with
    // AssignValues before the condition is asked for.
    check.AssignValues(nullptr);
    EXPECT_FALSE(check.CheckCondition());
    fw::AdvGameLists::RunActionListAsset(asset);
    // The same prepared check now gives the other answer, so the condition looks at the running
    // lists each time it is called.
    EXPECT_TRUE(check.CheckCondition());
}

TEST_F(ListControlTest, WhileSkippingASkippableTargetCountsAsNotRunningAndNothingIsRecorded) {
    // The target waits 5 s and no frame is stepped, so it is running in every case below. A false
    // condition therefore comes from the flags and not from the target having ended.
    fw::Cutscene* target = WaitingList("Target", "T", 5);
    target->Interact();
    struct Case {
        bool targetSkippable;
        bool checkSelfSkipping;
        bool skipping;
        bool condition;
        bool records;
    };
    // The first three rows look at the target: it counts as running unless it is skippable and the
    // check is being skipped. The last two set checkSelfSkipping, and there the condition simply
    // says whether the check itself is being skipped. A result is recorded only in the third row,
    // where the target cannot be skipped and checkSelfSkipping is off.
    for (Case c : {Case{true, false, false, true, false}, Case{true, false, true, false, false},
                   Case{false, false, true, true, true}, Case{false, true, true, true, false},
                   Case{false, true, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.targetSkippable << c.checkSelfSkipping << c.skipping);
        target->isSkippable = c.targetSkippable;
        fw::ActionCheckActionList check;
        check.actionList.Bind(target->object());
        check.checkSelfSkipping = c.checkSelfSkipping;
        check.AssignValues(nullptr);
        // Skip and Run are the two ways a step is performed, and the condition read afterwards
        // depends on which of them was called.
        if (c.skipping) {
            check.Skip();
        } else {
            check.Run();
        }
        EXPECT_EQ(check.CheckCondition(), c.condition);
        check.SetLastResult(0);
        // SetLastResult(0) shows up as 0 when it was recorded; otherwise LastRunOutput still gives
        // -10.
        EXPECT_EQ(check.LastRunOutput(), c.records ? 0 : -10);
    }
}

// ---- ActionStopActionList ----

TEST_F(ListControlTest, KillEndsASceneList) {
    fw::Cutscene* target = WaitingList("Target", "T", 5);
    target->Interact();
    fw::Cutscene* caller = nullptr;
    auto* kill = Caller<fw::ActionStopActionList>(&caller);
    kill->actionList.Bind(target->object());
    caller->Interact();
    // Checked without stepping a frame, so the kill takes effect inside the caller's Interact
    // call.
    EXPECT_FALSE(sceneRegister->IsListRunning(target));
    EXPECT_TRUE(Logged("after"));
}

TEST_F(ListControlTest, KillingAnAssetSparesTheRunThatAsks) {
    // Each run of this asset first kills the asset's other runs, then waits.
    Steps s;
    auto* kill = Add<fw::ActionStopActionList>(s);
    Probe(s, "alive", 2, 5)->SetOutput(Stop());
    auto asset = MakeAsset("Rival", std::move(s));
    asset->canRunMultipleInstances = true;
    kill->listSource = ActionListSource::AssetFile;
    kill->killAllInstances = true;
    kill->invActionList.Set("", asset);

    // Starting the second run kills the first, and starting the third kills the second. Handles
    // are used because the host objects of the killed runs go away.
    engine::Handle<fw::RuntimeActionList> first = fw::AdvGameLists::RunActionListAsset(asset);
    engine::Handle<fw::RuntimeActionList> second = fw::AdvGameLists::RunActionListAsset(asset);
    engine::Handle<fw::RuntimeActionList> third = fw::AdvGameLists::RunActionListAsset(asset);
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(third);
    // If the step also ended the run it belongs to, no run would be left at this point.
    EXPECT_TRUE(third->IsRegisteredRunning());
    EXPECT_EQ(assetRegister->GetNumInstances(asset.get()), 1);
    // The last run would wait 5 s, so it is ended by hand, with a frame to settle before the
    // asset's reference to itself is dropped.
    third->Kill();
    Frames(1);
    kill->invActionList.Reset();  // no reference cycle outlives the test
}

// ---- ActionPauseActionList ----

TEST_F(ListControlTest, PauseWaitsForTheRunningStepToParkAndResumeGoesOnFromThere) {
    Steps t;
    Probe(t, "T1", 2, 0.2f);
    Probe(t, "T2")->SetOutput(Stop());
    auto* target = MakeList("Target", std::move(t));
    target->Interact();

    fw::Cutscene* pauser = nullptr;
    auto* pause = Caller<fw::ActionPauseActionList>(&pauser, "Pauser");
    pause->actionList.Bind(target->object());
    pause->willWait = true;
    pauser->Interact();
    EXPECT_FALSE(Logged("after"));
    FramesUntil([&] { return Logged("after"); }, 60, 0.05);
    // The pause does not cut T1 short: it makes its second call, the target parks before T2, and
    // only then does the waiting pauser go on.
    EXPECT_EQ(Log(), "T1 T1 after");
    // Two spare frames give T2 the chance to start by mistake. A parked list does not count as
    // running, although it can still be resumed.
    Frames(2);
    EXPECT_FALSE(sceneRegister->IsListRunning(target));

    log.clear();
    fw::Cutscene* resumer = nullptr;
    auto* resume = Caller<fw::ActionPauseActionList>(&resumer, "Resumer");
    resume->pauseResume = fw::PauseResume::Resume;
    resume->actionList.Bind(target->object());
    resumer->Interact();
    EXPECT_EQ(Log(), "T2 after");  // T1 is not run again: its output is followed
}

TEST_F(ListControlTest, PausingAndResumingAnAssetReachesEveryRun) {
    auto asset = WaitingAsset("Paused", "W", 0.2f);
    fw::AdvGameLists::RunActionListAsset(asset);
    fw::Cutscene* pauser = nullptr;
    auto* pause = Caller<fw::ActionPauseActionList>(&pauser, "Pauser");
    pause->listSource = ActionListSource::AssetFile;
    pause->actionListAsset.Set("", asset);
    pauser->Interact();
    EXPECT_TRUE(Logged("after"));  // without willWait the step does not wait
    // Ten frames of 0.05 s make 0.5 s, more than the 0.2 s wait, so the running step has finished
    // and the run has had time to park.
    Frames(10, 0.05);
    EXPECT_FALSE(assetRegister->IsListRunning(asset.get()));
    ASSERT_EQ(assetRegister->ActiveLists().size(), 1u);
    // The register keeps the entry of a parked run, and resumeIndices holds the place to go on
    // from; without them there would be nothing to resume.
    EXPECT_FALSE(assetRegister->ActiveLists()[0]->resumeIndices.empty());

    // The pauser list is used a second time with its step switched from pausing to resuming, so
    // the fields are set before it is started again.
    pause->pauseResume = fw::PauseResume::Resume;
    // W's own output stops the list, so a resume that only followed that output would log nothing
    // for the asset. With this flag the parked step itself starts again and its wait begins anew.
    pause->rerunPausedActions = true;
    log.clear();
    pauser->Interact();
    EXPECT_EQ(Log(), "W after");  // the parked step runs again
    EXPECT_TRUE(assetRegister->IsListRunning(asset.get()));
}

TEST_F(ListControlTest, AListCannotPauseItself) {
    struct Case {
        bool asset;
        const char* warning;
    };
    for (Case c :
         {Case{false, "An ActionList cannot Pause itself - it must be performed indirectly."},
          Case{true, "An ActionList Asset cannot Pause itself - it must be performed indirectly."}}) {
        SCOPED_TRACE(c.asset);
        TearDown();
        SetUp();
        LogCapture capture;
        Steps s;
        auto* pause = Add<fw::ActionPauseActionList>(s);
        // Waiting is switched on because it is the harder case: a list that waited for its own
        // pause to take effect would never get to "after".
        pause->willWait = true;
        Probe(s, "after")->SetOutput(Stop());
        if (c.asset) {
            auto asset = MakeAsset("Self", std::move(s));
            pause->listSource = ActionListSource::AssetFile;
            pause->actionListAsset.Set("", asset);
            fw::AdvGameLists::RunActionListAsset(asset);
            pause->actionListAsset.Reset();  // no reference cycle outlives the test
        } else {
            auto* list = MakeList("Self", std::move(s));
            pause->actionList.Bind(list->object());
            list->Interact();
        }
        EXPECT_TRUE(capture.Contains(c.warning, engine::LogLevel::Warning));
        // The step is passed over after its warning, and the list reaches its second step within
        // the starting call, with no frame stepped.
        EXPECT_EQ(Log(), "after");
    }
}

}  // namespace
}  // namespace fwtest
