// List assets: runs from content, host objects, shared or copied steps, instances.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "actions_fixture.h"
#include "engine/texture.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/authored_asset_object.h"
#include "fw/content/asset_cache.h"
#include "fw/content/content_classes.h"
#include "fw/content/game_folder.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/content/json_writer.h"

namespace fwtest {
namespace {

// Runs list assets through the asset register and checks which step objects a run uses, how runs
// are named and counted, and what ending them leaves behind. Lists come from JSON fixtures, read
// directly or through an AssetCache, or from probe steps that write their tags to the fixture's
// log. The usual order is to build the asset, set its flags, start runs, step frames, then inspect
// the register and the log. A single-instance asset runs its own steps, while a multiple-instance
// asset runs copies of them.
class AssetsTest : public ActionsTest {};

TEST_F(AssetsTest, AListAssetFromContentRunsItsStepsByClassName) {
    std::string why;
    auto folder = fw::GameFolder::Open(std::string(FW_FIXTURES_DIR) + "/actions_lists", why);
    ASSERT_TRUE(folder) << why;
    auto path = folder->Resolve("lists/OpenGate.json", why);
    ASSERT_TRUE(path) << why;
    std::string text;
    ASSERT_TRUE(fw::GameFolder::ReadFile(*path, 1 << 20, text, why));
    fw::ContentErrors errors;
    nlohmann::json json;
    ASSERT_TRUE(fw::ParseContentJson(text, "lists/OpenGate.json", {}, errors, json)) << errors.ToString();
    auto asset = std::make_shared<fw::ActionListAsset>();
    fw::ReadContext context{fw::ClassRegistry::Global(), errors, "lists/OpenGate.json"};
    fw::ReadInto(json, *asset, context);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    // Reading the JSON directly leaves the naming to the test. It has to happen before Interact,
    // because the run takes its name from the asset: lists/OpenGate.json gives OpenGate.
    asset->name = fw::ActionListAsset::NameFromPath("lists/OpenGate.json");

    fw::RuntimeActionList* run = asset->Interact();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->name(), "OpenGate");
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Cutscene);
    Frames(1);  // the template step finishes on its second call, at the end of the frame
    // Read before the next frame, after which the list is expected to have ended; the raw run
    // pointer is not used past these two checks.
    EXPECT_EQ(run->GetParameter(0)->intValue, 7);
    EXPECT_EQ(run->GetParameter(1)->intValue, 1);
    Frames(1);
    EXPECT_FALSE(assetRegister->IsListRunning(asset.get()));
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Normal);
}

TEST_F(AssetsTest, AssetsHeldByValueAreAuthoredByKindAndWrittenBack) {
    std::string why;
    auto folder = fw::GameFolder::Open(std::string(FW_FIXTURES_DIR) + "/actions_lists", why);
    ASSERT_TRUE(folder) << why;
    fw::ClassRegistry classes;
    fw::RegisterContentClasses(classes);  // the picture loader
    fw::RegisterActionClasses(classes);
    // The folder is moved into the cache, so it must not be used after this. The cache is declared
    // after the registry it was given and is therefore destroyed before it.
    fw::AssetCache cache(std::move(*folder), classes);
    fw::ContentErrors errors;
    auto asset = std::static_pointer_cast<fw::ActionListAsset>(cache.RequestJsonAsset(
        "lists/ChoosePicture.json", fw::TypeOf<fw::ActionListAsset>(), {"test", ""}, errors));
    // Nothing is read out of the asset until the pending loads are done, since its parameter
    // refers to a second list file. Both calls report into the same error object, so one check
    // covers them.
    cache.LoadPending(errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    asset->name = "ChoosePicture";

    // A parameter's default names another list asset, which is loaded and named after its file.
    const fw::AssetObject& next = asset->DefaultParameters()[0].objectValue;
    auto nextList = next.As<fw::ActionListAsset>();
    ASSERT_TRUE(nextList);
    EXPECT_EQ(next.name, "OpenGate");
    EXPECT_EQ(nextList->name, "OpenGate");
    EXPECT_EQ(next.path, "lists/OpenGate.json");
    EXPECT_EQ(nextList->actions.size(), 4u);

    // The set step puts its picture into a parameter and the check finds the same picture there.
    fw::RuntimeActionList* run = asset->Interact();  // its steps are instant: done at once
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->GetParameter(1)->objectValue.As<engine::Texture>());
    EXPECT_EQ(run->GetParameter(1)->objectValue.name, "gate");
    EXPECT_EQ(run->GetParameter(2)->intValue, 1);

    // Written back in the same form; a value made in code keeps its name through a write.
    nlohmann::json written = fw::WriteJson(*asset, classes);
    EXPECT_EQ(written["parameters"][0]["objectValue"]["actionList"], "lists/OpenGate.json");
    EXPECT_TRUE(written["parameters"][0]["objectValue"]["texture"].is_null());
    EXPECT_EQ(written["actions"][0]["assetObjectValue"]["texture"], "pictures/gate.png");
    fw::ActionParameter made(5);
    // The value is called Made while the list it holds is called OpenGate, so the check below can
    // tell whether writing replaced the value's name with the asset's.
    made.SetValue(fw::AssetObject("Made", nextList));
    fw::WriteJson(made, classes);
    EXPECT_EQ(made.objectValue.name, "Made");
}

TEST_F(AssetsTest, AnAssetValueNamingTwoKindsIsRefused) {
    fw::ContentErrors errors;
    nlohmann::json json = nlohmann::json::parse(
        R"({"ID": 0, "parameterType": "AssetObject",
            "objectValue": {"texture": "pictures/gate.png", "audioClip": "sounds/gate.ogg"}})");
    fw::ActionParameter parameter;
    // The path only labels this context: the JSON comes from the literal above, not from a file.
    fw::ReadContext context{fw::ClassRegistry::Global(), errors, "lists/Bad.json"};
    fw::ReadInto(json, parameter, context);
    EXPECT_NE(errors.ToString().find("at most one of actionList, texture and audioClip"), std::string::npos)
        << errors.ToString();
}

TEST_F(AssetsTest, SingleInstanceAssetsShareStepsAndRestartTheRun) {
    Steps s;
    ProbeStep* step = Probe(s, "W", 2, 10);
    auto asset = MakeAsset("Solo", std::move(s));
    // A handle is kept for the first run because starting the asset again destroys that run's host
    // object, which would leave a raw pointer dangling.
    engine::Handle<fw::RuntimeActionList> first = fw::AdvGameLists::RunActionListAsset(asset);
    EXPECT_EQ(first->ActionAt(0), step);
    auto* second = fw::AdvGameLists::RunActionListAsset(asset);
    EXPECT_EQ(second->name(), "Solo 1");
    Frames(1);
    EXPECT_FALSE(first);  // the earlier run's host object is gone
    EXPECT_EQ(assetRegister->GetNumInstances(asset.get()), 1);
}

TEST_F(AssetsTest, MultipleInstanceAssetsRunCopiesSideBySide) {
    Steps s;
    ProbeStep* step = Probe(s, "W", 2, 0.5f);
    Probe(s, "E")->SetOutput(Stop());
    auto asset = MakeAsset("Crowd", std::move(s));
    // The flag must be set before the first run, since it decides whether a run gets the asset's
    // own steps or copies.
    asset->canRunMultipleInstances = true;
    auto* a = fw::AdvGameLists::RunActionListAsset(asset);
    auto* b = fw::AdvGameLists::RunActionListAsset(asset);
    EXPECT_EQ(a->name(), "Crowd");
    EXPECT_EQ(b->name(), "Crowd 1");
    EXPECT_NE(a->ActionAt(0), step);
    EXPECT_NE(a->ActionAt(0), b->ActionAt(0));
    EXPECT_EQ(assetRegister->GetNumInstances(asset.get()), 2);
    FramesUntil([&] { return !assetRegister->IsListRunning(asset.get()); });
    // The first two W entries are the starts of a and b. When the wait is over, a logs its second
    // W and goes straight on to E, then b does the same, which gives W E W E.
    EXPECT_EQ(Log(), "W W W E W E");
}

TEST_F(AssetsTest, EndingAnAssetSparesTheListThatAsked) {
    LogCapture capture;
    Steps s;
    Probe(s, "W", 2, 10);
    auto asset = MakeAsset("Many", std::move(s));
    asset->canRunMultipleInstances = true;
    asset->actionListType = fw::ActionListType::RunInBackground;
    auto* a = fw::AdvGameLists::RunActionListAsset(asset);
    fw::AdvGameLists::RunActionListAsset(asset);
    asset->KillAllInstances();
    EXPECT_TRUE(capture.Contains("Ended 2 instances of the ActionList Asset 'Many'"));

    a = fw::AdvGameLists::RunActionListAsset(asset);
    fw::AdvGameLists::RunActionListAsset(asset);
    // The step passed here belongs to run a, which marks a as the list that asked. Of the two runs
    // only the other one is ended, hence a count of 1 and an asset that still counts as running.
    EXPECT_EQ(assetRegister->EndAssetList(asset.get(), a->ActionAt(0), true), 1);
    EXPECT_TRUE(assetRegister->IsListRunning(asset.get()));
}

TEST_F(AssetsTest, EndingAllInstancesEndsEachEntryOnce) {
    LogCapture capture;
    Steps s;
    Probe(s, "W", 2, 10);
    auto asset = MakeAsset("Queue", std::move(s));
    asset->canRunMultipleInstances = true;
    // The first run joins the skip queue, so its entry is kept when ended; the others leave.
    fw::AdvGameLists::RunActionListAsset(asset, 0, true);
    fw::AdvGameLists::RunActionListAsset(asset, 0, false);
    fw::AdvGameLists::RunActionListAsset(asset, 0, false);
    ASSERT_EQ(assetRegister->GetNumInstances(asset.get()), 3);
    ASSERT_TRUE(assetRegister->ActiveLists()[0]->inSkipQueue);
    ASSERT_FALSE(assetRegister->ActiveLists()[1]->inSkipQueue);

    // All three runs stop, but the expected result is 2, matching the two entries that leave the
    // list. The skip-queue entry stays, so ActiveLists still holds one item although nothing is
    // running: being listed is not the same as running.
    EXPECT_EQ(assetRegister->EndAssetList(asset.get(), nullptr, true), 2);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(assetRegister->ActiveLists().size(), 1u);
    EXPECT_FALSE(assetRegister->IsListRunning(asset.get()));
}

TEST_F(AssetsTest, WithoutTheAssetRegisterNothingRuns) {
    LogCapture capture;
    // The asset register goes away with this object, so the fixture's assetRegister pointer must
    // not be used in the rest of the test.
    world().DestroyImmediate(persistent);
    Steps s;
    Probe(s, "A");
    EXPECT_EQ(fw::AdvGameLists::RunActionListAsset(MakeAsset("X", std::move(s))), nullptr);
    EXPECT_TRUE(
        capture.Contains("Cannot run an ActionList asset file without the presence of the Action List Asset "
                         "Manager component - is this an FW scene?",
                         engine::LogLevel::Warning));
    // The null result alone would not show that the step was left alone; the empty log does.
    EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace fwtest
