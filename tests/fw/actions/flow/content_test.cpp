// The flow-control steps as authored content: every class loads by name with its fields, carries
// its title, category and description, and a loaded list runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow_fixture.h"
#include "fw/actions/steps/flow/action_access_list.h"
#include "fw/actions/steps/flow/action_event.h"
#include "fw/actions/steps/flow/action_run_action_list.h"
#include "fw/actions/steps/flow/action_send_message.h"
#include "fw/actions/steps/flow/action_system_lock.h"
#include "fw/content/game_folder.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"

namespace fwtest {
namespace {

// Loads one JSON list that holds the flow steps and checks it first as data, then by running it.
// Load turns a fixture path into a named ActionListAsset, using the global class registry that the
// fixture's SetUp has filled. The first test compares the loaded steps by position with a table of
// class names and labels, then casts chosen steps to check their fields. The second starts the
// same list and follows its progress through captured log messages while frames advance.
class FlowContentTest : public FlowTest {
  protected:
    // Uses EXPECT checks because the fatal ASSERT forms need a function returning void. Only a
    // folder that fails to open gives null; after a later failure the caller still gets an asset,
    // perhaps an empty one, with the test already marked as failed.
    std::shared_ptr<fw::ActionListAsset> Load(const std::string& path) {
        std::string why;
        auto folder = fw::GameFolder::Open(std::string(FW_FIXTURES_DIR) + "/flow_lists", why);
        EXPECT_TRUE(folder) << why;
        if (!folder) return nullptr;
        auto real = folder->Resolve(path, why);
        EXPECT_TRUE(real) << why;
        std::string text;
        // The test on real comes first so that an unresolved path is never dereferenced.
        EXPECT_TRUE(real && fw::GameFolder::ReadFile(*real, 1 << 20, text, why)) << why;
        fw::ContentErrors errors;
        nlohmann::json json;
        EXPECT_TRUE(fw::ParseContentJson(text, path, {}, errors, json)) << errors.ToString();
        auto asset = std::make_shared<fw::ActionListAsset>();
        fw::ReadContext context{fw::ClassRegistry::Global(), errors, path};
        fw::ReadInto(json, *asset, context);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        asset->name = fw::ActionListAsset::NameFromPath(path);
        return asset;
    }
};

TEST_F(FlowContentTest, EveryStepLoadsByClassNameWithItsLabels) {
    auto asset = Load("lists/EveryFlowStep.json");
    ASSERT_TRUE(asset);
    struct Expected {
        const char* className;
        const char* label;  // "Category: Title"
    };
    // Rows stand in the order of the steps in the JSON file. The casts further down use the same
    // positions counted from zero, such as 7 for ActionRunActionList and 15 for ActionAccessList,
    // so a row added in the middle shifts them too.
    const std::vector<Expected> expected = {
        {"ActionComment", "ActionList: Comment"},
        {"ActionPause", "Engine: Wait"},
        {"ActionComment", "ActionList: Comment"},
        {"ActionPauseRandom", "Engine: Wait Random"},
        {"ActionParallel", "ActionList: Run in parallel"},
        {"ActionWaitMultiple", "ActionList: Wait for preceding"},
        {"ActionRandomCheck", "Variable: Check random number"},
        {"ActionRunActionList", "ActionList: Run"},
        {"ActionCheckActionList", "ActionList: Check running"},
        {"ActionStopActionList", "ActionList: Kill"},
        {"ActionPauseActionList", "ActionList: Pause or resume"},
        {"ActionSystemLock", "Engine: Manage systems"},
        {"ActionEvent", "Object: Call event"},
        {"ActionSendMessage", "Object: Send message"},
        {"ActionRunCSbyNamebyVar", "ActionList: Run Cutscene by name"},
        {"ActionAccessList", "Variable: Work with list"},
        {"ActionListCheck", "Variable: Check List"},
    };
    // Fatal on purpose: the loop indexes both sequences with the same counter and would run past
    // the end of a shorter list.
    ASSERT_EQ(asset->actions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        ASSERT_TRUE(asset->actions[i]);
        EXPECT_EQ(asset->actions[i]->ClassName(), expected[i].className);
        EXPECT_EQ(asset->actions[i]->TypeLabel(), expected[i].label);
        EXPECT_FALSE(asset->actions[i]->Description().empty());
        // Created by name as the runner's own factory does.
        EXPECT_TRUE(fw::Action::CreateNew(expected[i].className));
    }

    // A dynamic_cast gives null when the step at this position has another class, so each cast is
    // asserted before its fields are read.
    auto* run = dynamic_cast<fw::ActionRunActionList*>(asset->actions[7].get());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->runMode, fw::RunMode::SetParametersAndRun);
    EXPECT_EQ(run->jumpToAction, 1);
    ASSERT_EQ(run->localParameters.size(), 1u);
    EXPECT_EQ(run->localParameters[0].intValue, 3);
    auto* lock = dynamic_cast<fw::ActionSystemLock*>(asset->actions[11].get());
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->newMovementMethod, fw::MovementMethod::Direct);
    EXPECT_EQ(lock->cursorLock, fw::LockType::Disabled);
    EXPECT_EQ(lock->menuLock, fw::LockType::NoChange);
    auto* event = dynamic_cast<fw::ActionEvent*>(asset->actions[12].get());
    ASSERT_TRUE(event);
    ASSERT_EQ(event->skipEvent.size(), 1u);
    // The target is checked by the constant ID stored in the content, so no scene object has to
    // exist for it.
    EXPECT_EQ(event->skipEvent[0].target.constantID(), 12);
    EXPECT_EQ(event->skipEvent[0].value, 2);
    auto* send = dynamic_cast<fw::ActionSendMessage*>(asset->actions[13].get());
    ASSERT_TRUE(send);
    EXPECT_EQ(send->messageToSend, fw::MessageToSend::Custom);
    auto* access = dynamic_cast<fw::ActionAccessList*>(asset->actions[15].get());
    ASSERT_TRUE(access);
    EXPECT_EQ(access->typeVar, fw::TypeVar::local);
    EXPECT_EQ(access->typeVarToSet, fw::TypeVarToSet::global);
}

TEST_F(FlowContentTest, ALoadedListRunsItsFlowSteps) {
    auto asset = Load("lists/EveryFlowStep.json");
    ASSERT_TRUE(asset);
    // The capture must exist before Interact, because the first message is logged during that
    // call.
    LogCapture capture;
    asset->Interact();
    EXPECT_TRUE(capture.Contains("Starting"));
    // The list has a wait between its two comment steps, so straight after the start only the
    // first comment may have been logged.
    EXPECT_FALSE(capture.Contains("Waited"));
    FramesUntil([&] { return capture.Contains("Waited"); }, 60, 0.05);
    // Only a lower bound is checked. With frames of 0.05 s, reaching 0.25 s takes about five of
    // them, and the exact frame in which the message appears does not matter.
    EXPECT_GE(world().time().time, 0.25);
    // The message comes from a step early in the list, so the steps behind it get two more frames
    // before the list must have ended.
    Frames(2);
    EXPECT_FALSE(assetRegister->IsListRunning(asset.get()));
}

}  // namespace
}  // namespace fwtest
