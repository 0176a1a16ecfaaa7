// The main save records and the small texts inside them: defaults of new records, the player-record
// operations, the escapes and "|"-joined arrays, path nodes, and the joining of a save text.
#include <gtest/gtest.h>

#include "fw/persistence/save_data.h"
#include "fw/persistence/save_file.h"
#include "fw/persistence/save_text.h"
#include "sample_records.h"

namespace {

using fw::SaveText::GetDivider;

TEST(Records, NewRecordsHoldTheirDefaults) {
    fw::PlayerData p;
    EXPECT_EQ(p.currentScene, -1);
    EXPECT_EQ(p.previousScene, -1);
    EXPECT_EQ(p.activeDocumentID, -1);
    EXPECT_EQ(p.currentSceneName, "");
    EXPECT_TRUE(p.playerScriptData.empty());
    EXPECT_EQ(p.tempTeleportPlayerStartMethod, fw::TeleportPlayerStartMethod::SceneDefault);
    fw::TransformData t;
    EXPECT_EQ(t.parentPlayerID, -1);
    // The label counts from 1 while IDs count from 0, so ID 4 gives "Profile 5".
    fw::OptionsData o(4);
    EXPECT_EQ(o.label, "Profile 5");
    EXPECT_EQ(o.lastSaveID, -1);
    EXPECT_FLOAT_EQ(o.sfxVolume, 0.9f);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.6f);
    EXPECT_FLOAT_EQ(o.speechVolume, 1.0f);
    EXPECT_TRUE(fw::SaveData{}.playerData.empty());
}

TEST(Records, PlayerSceneHistoryShiftsOnlyOnChange) {
    fw::PlayerData p;
    p.UpdateCurrentAndShiftPrevious(2);
    // Repeating the current scene must change nothing. A shift here would make the previous scene
    // 2 and lose the real history.
    p.UpdateCurrentAndShiftPrevious(2);
    EXPECT_EQ(p.currentScene, 2);
    EXPECT_EQ(p.previousScene, -1);
    p.UpdateCurrentAndShiftPrevious(5);
    EXPECT_EQ(p.currentScene, 5);
    EXPECT_EQ(p.previousScene, 2);
    // Scene names have a history of their own beside the numbers, so these calls leave
    // currentScene at 5.
    p.UpdateCurrentAndShiftPrevious(std::string("Quay"));
    p.UpdateCurrentAndShiftPrevious(std::string("Cliff"));
    EXPECT_EQ(p.currentSceneName, "Cliff");
    EXPECT_EQ(p.previousSceneName, "Quay");

    fw::PlayerData other;
    other.currentScene = 9;
    other.currentSceneName = "Cave";
    other.playerLocX = 1, other.playerLocY = 2, other.playerLocZ = 3, other.playerRotY = 90;
    p.tempPlayerStart = 7;
    p.gameCamera = 4;
    p.playerWalkSpeed = 2;
    // Copying a position counts as a scene change: scene 9 and "Cave" become current, and 5 and
    // "Cliff" move to previous.
    p.CopyPosition(other);
    EXPECT_EQ(p.currentScene, 9);
    EXPECT_EQ(p.previousScene, 5);
    EXPECT_EQ(p.previousSceneName, "Cliff");
    EXPECT_EQ(p.PlayerPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(p.playerRotY, 90);
    EXPECT_EQ(p.tempPlayerStart, 0);
    EXPECT_EQ(p.gameCamera, 0);
    EXPECT_FLOAT_EQ(p.playerWalkSpeed, 2);  // not part of the position

    // A turn of 90 degrees about Y takes forward, (0, 0, 1), to (1, 0, 0). The tolerance allows
    // for rounding in the rotation.
    engine::Vector3 facing = p.PlayerRotation() * engine::Vector3::Forward();
    EXPECT_NEAR(facing.x, 1, 1e-5);
    EXPECT_NEAR(facing.z, 0, 1e-5);

    p.playerPathData = "1:2:3";
    p.playerActivePath = 3;
    p.lastPlayerActivePath = 4;
    p.playerTargetNode = 2;
    p.ClearPathData();
    EXPECT_EQ(p.playerPathData, "");
    EXPECT_EQ(p.playerActivePath, 0);
    EXPECT_EQ(p.lastPlayerActivePath, 0);
    // The target node is not path data, so clearing leaves it alone.
    EXPECT_EQ(p.playerTargetNode, 2);
}

// The order of undoing matters. ":PIPE*" is saved as "*COLON*PIPE*", where the second star could
// also open "*PIPE*". Restoring the colon first gives ":PIPE*" back, while restoring the pipe
// first would leave "*COLON|".
TEST(SaveText, EscapedTextComesBackExactly) {
    for (const std::string& text : fwtest::AwkwardTexts()) {
        // The escape words themselves, typed literally, are the one thing the convention cannot
        // tell apart from escapes.
        if (text.find("*PIPE*") != std::string::npos || text.find("*COLON*") != std::string::npos) continue;
        std::string escaped = fw::AdvGame::PrepareStringForSaving(text);
        EXPECT_EQ(escaped.find('|'), std::string::npos) << text;
        EXPECT_EQ(escaped.find(':'), std::string::npos) << text;
        EXPECT_EQ(fw::AdvGame::PrepareStringForLoading(escaped), text) << text;
    }
    // A label with ":" followed by "PIPE*" comes back too (undoing in the reverse order).
    EXPECT_EQ(fw::AdvGame::PrepareStringForLoading(fw::AdvGame::PrepareStringForSaving(":PIPE*")), ":PIPE*");

    fw::SaveFile slot;
    // SetLabel accepts escaped text and keeps the readable form, and GetSafeLabel escapes it again
    // when asked.
    slot.SetLabel("Chapter 2*COLON* The *PIPE* Tower");
    EXPECT_EQ(slot.label, "Chapter 2: The | Tower");
    EXPECT_EQ(slot.GetSafeLabel(), "Chapter 2*COLON* The *PIPE* Tower");
}

TEST(SaveText, ArraysAreReadLeniently) {
    EXPECT_TRUE(fw::SaveText::StringToBoolArray("").empty());
    // Only the exact text "False" reads as false. Unknown words, an empty field and the lower-case
    // "false" all give true.
    EXPECT_EQ(fw::SaveText::StringToBoolArray("True|False|x||false"),
              (std::vector<bool>{true, false, true, true, true}));
    // A field must be a whole number that fits an int, or it becomes 0: "3.5" is not cut to 3 and
    // 99999999999 is not wrapped. A leading space is accepted. Bad fields keep their place, so
    // later entries do not move.
    EXPECT_EQ(fw::SaveText::StringToIntArray("1|-2|x|3.5||99999999999| 4"),
              (std::vector<int>{1, -2, 0, 0, 0, 0, 4}));
    std::vector<float> floats = fw::SaveText::StringToFloatArray("0.5|junk|1e3");
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 0.0f, 1000.0f}));
    EXPECT_EQ(fw::SaveText::StringToStringArray("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(fw::SaveText::ArrayToString(std::vector<bool>{true, false}), "True|False");
    EXPECT_EQ(fw::SaveText::ArrayToString(std::vector<float>{0.1f, -2.0f}), "0.1|-2");
    EXPECT_EQ(fw::SaveText::ArrayToString(std::vector<int>{}), "");
}

TEST(SaveText, PathNodesRoundTripAndToleratesDamage) {
    std::vector<engine::Vector3> nodes = {{0, 0, 0}, {1.25f, -2, 3e-5f}, {0.1f, 0.2f, 0.3f}};
    std::string text = fw::SaveText::CreatePathData(nodes);
    EXPECT_EQ(text, "0:0:0|1.25:-2:3e-05|0.1:0.2:0.3");
    EXPECT_EQ(fw::SaveText::RestorePathData(text), nodes);
    EXPECT_TRUE(fw::SaveText::RestorePathData("").empty());
    // Missing or unreadable coordinates become 0, so "2" gives (2, 0, 0) and "::" gives the
    // origin. The number of nodes is kept.
    EXPECT_EQ(fw::SaveText::RestorePathData("1:x|2|::"),
              (std::vector<engine::Vector3>{{1, 0, 0}, {2, 0, 0}, {0, 0, 0}}));
}

TEST(SaveText, MergedTextSplitsAtItsOwnDivider) {
    // Double pipes inside either part are replaced from left to right, so "|||" becomes the escape
    // followed by one pipe. The first "||" left in the merged text is then the divider.
    std::string merged = fw::SaveText::MergeData("main||with|||pipes", "level||text");
    EXPECT_EQ(merged, "main*DOUBLEPIPE*with*DOUBLEPIPE*|pipes||level*DOUBLEPIPE*text");
    EXPECT_EQ(GetDivider(merged), merged.find("||"));
    EXPECT_EQ(fw::SaveText::MainPart(merged), "main||with|||pipes");
    EXPECT_EQ(fw::SaveText::ScenePart(merged), "level||text");
    // A text without a divider counts entirely as the main part.
    EXPECT_EQ(fw::SaveText::MainPart("no divider"), "no divider");
    EXPECT_EQ(fw::SaveText::ScenePart("no divider"), "");
}

TEST(SaveFile, UpdateKeysAndCopies) {
    fw::SaveFile none(3, 1, "L", "f", nullptr, "", 0);
    EXPECT_EQ(none.updatedTime, 0);
    // A time of zero or below means no update time, and the key is then 0.
    EXPECT_EQ(fw::SaveFile(3, 1, "L", "f", nullptr, "", -5).updatedTime, 0);
    fw::SaveFile older(3, 1, "L", "f", nullptr, "", 1000);
    fw::SaveFile newer(4, 1, "L", "f", nullptr, "", 2000);
    // The key gets smaller as the time gets later, so sorting by it in ascending order puts the
    // newest save first.
    EXPECT_GT(older.updatedTime, newer.updatedTime);
    EXPECT_GT(newer.updatedTime, 0);
    fw::SaveFile copy = older;
    EXPECT_EQ(copy.updatedTime, older.updatedTime);
    // Save ID 0 marks the autosave. The save with ID 3 is an ordinary one.
    EXPECT_TRUE(fw::SaveFile(0, 0, "", "", nullptr, "", 0).IsAutoSave());
    EXPECT_FALSE(older.IsAutoSave());
}

}  // namespace
