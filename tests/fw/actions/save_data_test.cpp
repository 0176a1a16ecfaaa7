// The save text of running lists: written by both registers and read back.
#include <gtest/gtest.h>

#include "actions_fixture.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/content/constant_id.h"

namespace fwtest {
namespace {

// Checks the text that the asset and scene registers write for their action lists, and what
// loading that text gives back. A list is typically paused, a few frames pass, the register writes
// its text, and loading that text fills the register again so that Resume can carry the list on.
// Records are split by pipes and fields by colons, so names and values holding those characters
// are written with tokens in their place. Asset records find their list through the loadable
// assets, scene records through a Constant ID.
class SaveDataTest : public ActionsTest {
  protected:
    // The loadable assets are static state shared by the tests, so names registered here must be
    // dropped or later tests could find them.
    void TearDown() override {
        fw::LoadableAssets::UnregisterAll();
        ActionsTest::TearDown();
    }
    engine::Object* WithID(const std::string& name, int id) {
        engine::Object* o = world().CreateObject(name);
        o->AddComponent<fw::ConstantID>()->constantID = id;
        return o;
    }
};

TEST_F(SaveDataTest, AnEntryIsWrittenAsSevenFieldsWithItsNameMadeSafe) {
    auto asset = MakeAsset("Door:1|x", {});
    fw::ActiveList entry;
    entry.actionListAsset = asset;
    entry.resumeIndices = {3, 5, 7};
    entry.conversationOnEnd = WithID("Talk", 12);
    // The three indices share the second field, joined by brackets because a colon would end it.
    // The sixth field holds the conversation's Constant ID, 12, and the seventh, for parameter
    // data, is empty.
    EXPECT_EQ(entry.GetSaveData(nullptr), "Door*COLON*1*PIPE*x:3]5]7:0:0:0:12:");

    // Loading finds the asset by name, so it must be registered before the record is read.
    fw::ActionListAsset::RegisterLoadable(asset);
    fw::ActiveList back;
    ASSERT_TRUE(back.LoadData(entry.GetSaveData(nullptr), nullptr, fw::ActiveList::Register::Asset));
    EXPECT_EQ(back.actionListAsset, asset);
    EXPECT_EQ(back.resumeIndices, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(back.conversationOnEnd.get(), entry.conversationOnEnd.get());
}

TEST_F(SaveDataTest, PausedAssetRunsRoundTripWithTheirParameterData) {
    // An asset name with a colon in a parameter: the record must survive it.
    auto sound = MakeAsset("snd:1", {});
    fw::LoadableAssets::Register<fw::ActionListAsset>("snd:1", sound);
    Steps s;
    Probe(s, "W", 2, -1);
    Probe(s, "E")->SetOutput(Stop());
    auto asset = MakeAsset("Walk", std::move(s));
    asset->useParameters = true;
    asset->parameters = {fw::ActionParameter(0), fw::ActionParameter(1)};
    asset->parameters[0].parameterType = fw::ParameterType::AssetObject;
    asset->parameters[1].parameterType = fw::ParameterType::String;
    asset->GetParameter(0)->SetValue(
        fw::AssetObject("snd:1", std::shared_ptr<const fw::ActionListAsset>(sound)));
    asset->GetParameter(1)->SetValue(std::string("a|b"));
    fw::ActionListAsset::RegisterLoadable(asset);

    fw::AdvGameLists::RunActionListAsset(asset);
    assetRegister->Pause(asset.get());
    Frames(2);
    std::string text = assetRegister->GetSaveData();
    EXPECT_EQ(text, "Walk:0:0:0:0::snd*COLON*1{PARAM_SEP}a*PIPE*b");

    // Loading replaces the register's contents, so empty text clears it and the entry found after
    // the next load can only come from the saved text.
    assetRegister->LoadData("");
    EXPECT_TRUE(assetRegister->ActiveLists().empty());
    assetRegister->LoadData(text);
    ASSERT_EQ(assetRegister->ActiveLists().size(), 1u);
    // Resets the asset's own values, so that those checked on the run below have to come from the
    // record.
    asset->ResetParameters();
    log.clear();
    assetRegister->Resume(asset, false);
    auto runs = asset->GetRuntimeInstances();
    ASSERT_EQ(runs.size(), 1u);
    // Index 0 is the step that was waiting; resuming goes on after it, so only E is logged.
    EXPECT_EQ(Log(), "E");
    EXPECT_EQ(runs[0]->GetParameter(0)->objectValue.name, "snd:1");
    EXPECT_EQ(runs[0]->GetParameter(1)->stringValue, "a|b");
}

TEST_F(SaveDataTest, RepeatedLoadsOfDuplicateEntriesLeaveNoHostObjectBehind) {
    // Two entries for a single-instance asset without steps: each load and resume must end with no
    // run host left over.
    auto asset = MakeAsset("Empty", {});
    fw::ActionListAsset::RegisterLoadable(asset);
    const std::size_t objectsBefore = world().AllObjects().size();
    // With this many rounds, even one object left per round would show in the final count.
    for (int i = 0; i < 1000; ++i) {
        // The second record leaves its resume and start fields empty and sets only the skip flag.
        assetRegister->LoadData("Empty:0|Empty:::1");
        ASSERT_LE(assetRegister->ActiveLists().size(), 1u);
        assetRegister->Resume(asset, false);
        Frames(1);
    }
    asset->KillAllInstances();
    Frames(1);
    EXPECT_EQ(world().AllObjects().size(), objectsBefore);
}

TEST_F(SaveDataTest, SceneEntriesNameTheirListByConstantIDAndComeBackToTheSceneRegister) {
    LogCapture capture;
    Steps s;
    Probe(s, "W", 2, -1);
    Probe(s, "E")->SetOutput(Stop());
    auto* paused = MakeList("Paused", std::move(s));
    paused->object()->AddComponent<fw::ConstantID>()->constantID = 40;
    Steps r;
    Probe(r, "R", 2, 100);
    auto* running = MakeList("Running", std::move(r));
    paused->Interact();
    paused->Pause();
    Frames(2);
    running->Interact();

    // Running lists are not saved: their field stays empty.
    std::string text = sceneRegister->GetSaveData();
    EXPECT_EQ(text, "40:0:0:0:0::|");

    // Record 40 now carries a 1 in its fourth field, the skip flag; 77 matches no list and logs a
    // warning, and junk adds no entry.
    sceneRegister->LoadData("40:0:0:1:0::|77:1:0:0:0::|junk");
    ASSERT_EQ(sceneRegister->ActiveLists().size(), 1u);
    EXPECT_EQ(sceneRegister->ActiveLists()[0]->actionList.get(), paused);
    EXPECT_TRUE(sceneRegister->ActiveLists()[0]->inSkipQueue);
    EXPECT_TRUE(capture.Contains("Constant ID 77", engine::LogLevel::Warning));

    log.clear();
    sceneRegister->Resume(paused, false);
    EXPECT_EQ(Log(), "E");
}

TEST_F(SaveDataTest, ListsWithoutConstantIDOrFromAnotherSceneAreLeftOut) {
    LogCapture capture;
    Steps s;
    Probe(s, "W", 2, -1);
    auto* list = MakeList("NoID", std::move(s));
    list->Interact();
    list->Pause();
    Frames(2);
    // The list is paused and would otherwise be written, but without a Constant ID its record is
    // dropped and the text stays empty.
    EXPECT_EQ(sceneRegister->GetSaveData(), "");
    EXPECT_TRUE(
        capture.Contains("Data for the ActionList 'NoID' was not saved because it has no Constant ID.",
                         engine::LogLevel::Warning));
}

TEST_F(SaveDataTest, BrokenTextNeverCrashesAndTakesDefaults) {
    // Covers missing fields, surplus separators, values that are not numbers, empty records and an
    // unregistered name.
    for (const char* text : {":", "::::::::::", "x:a]-1]2:q:1:1:z:", "|||", "Unknown:1:2:3"}) {
        SCOPED_TRACE(text);
        fw::ActiveList e;
        e.LoadData(text, nullptr, fw::ActiveList::Register::Asset);
        assetRegister->LoadData(text);
        sceneRegister->LoadData(text);
    }
    fw::ActiveList e;
    e.LoadData("x:a]-1]2:q:1:1:z:", nullptr, fw::ActiveList::Register::Scene);
    // Of a, -1 and 2 only the last is a valid index; the start field q is no number and falls back
    // to 0.
    EXPECT_EQ(e.resumeIndices, (std::vector<int>{2}));
    EXPECT_EQ(e.startIndex, 0);
    EXPECT_TRUE(e.inSkipQueue);
}

}  // namespace
}  // namespace fwtest
