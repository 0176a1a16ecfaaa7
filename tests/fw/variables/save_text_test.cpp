/*
 * Checks the text form in which variables and custom tokens are saved. Records are joined by '|'
 * and hold an ID and a value split by ':', with a line ID as a third part for translated strings.
 * CreateVariablesData writes them, UnloadVariablesData returns changed copies, ApplyVariablesData
 * changes a list in place, and AssignVariables loads the live globals. Most tests write or
 * hand-craft a text, read it into variables with matching IDs and types, and compare the result.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fw/variables/variables_save_text.h"
#include "variables_fixture.h"

namespace {

using fw::GVar;
using fw::VariableLocation;
using fw::VariableType;
using fw::VariablesSaveText::ApplyVariablesData;
using fw::VariablesSaveText::CreateVariablesData;
using fw::VariablesSaveText::UnloadVariablesData;
using vartest::EventLog;
using vartest::MakeVar;

class SaveTextTest : public vartest::VariablesTest {};

TEST_F(SaveTextTest, WritesTheDocumentedRecords) {
    std::vector<GVar> vars;
    vars.push_back(MakeVar(VariableType::Boolean, 0));
    vars.back().val = 1;
    vars.push_back(MakeVar(VariableType::Integer, 3));
    vars.back().val = -2;
    vars.push_back(MakeVar(VariableType::String, 5));
    vars.back().textVal = "a:b";
    vars.back().textValLineID = 12;
    // The colon inside the text becomes *COLON*, so the plain colon before 12 can only be a
    // separator. That last part is textValLineID.
    EXPECT_EQ(CreateVariablesData(vars, false, VariableLocation::Local), "0:1|3:-2|5:a*COLON*b:12");
    EXPECT_EQ(CreateVariablesData({}, false, VariableLocation::Local), "");
}

TEST_F(SaveTextTest, EveryTypeRoundTrips) {
    engine::Object* door = MakeObject("Door", 77);
    auto asset = std::make_shared<const int>(3);
    // Loading finds the asset by name, so it has to be registered before the text is read. The
    // name contains both separators, to be escaped like free text.
    fw::LoadableAssets::Register("Key|ring:1", asset);

    std::vector<GVar> saved;
    // The ID is the list's size before the push, so IDs equal positions and loaded[i] can be
    // compared with saved[i].
    auto add = [&](VariableType type, auto set) {
        saved.push_back(MakeVar(type, static_cast<int>(saved.size())));
        set(saved.back());
    };
    add(VariableType::Boolean, [](GVar& v) { v.val = 1; });
    // Its magnitude does not fit in an int, so reading the digits first and negating afterwards
    // would overflow.
    add(VariableType::Integer, [](GVar& v) { v.val = std::numeric_limits<int>::min(); });
    add(VariableType::Float, [](GVar& v) { v.floatVal = 0.1f; });
    // This and the next value sit at the ends of the normal float range, where too few written
    // digits or a narrow parser would show up.
    add(VariableType::Float, [](GVar& v) { v.floatVal = -1.17549435e-38f; });
    add(VariableType::Float, [](GVar& v) { v.floatVal = 3.4028235e38f; });
    add(VariableType::String, [](GVar& v) {
        v.textVal = "a|b:c* || ::*";
        v.textValLineID = 4;
    });
    add(VariableType::String, [](GVar& v) { v.textVal = ""; });
    add(VariableType::PopUp, [](GVar& v) {
        v.popUps = {"x", "y", "z"};
        v.val = 2;
    });
    add(VariableType::Vector3, [](GVar& v) { v.vector3Val = {0.1f, -2.5e-7f, 1e20f}; });
    add(VariableType::SceneObject, [&](GVar& v) { v.SetSceneObjectValue(door); });
    add(VariableType::AssetObject,
        [&](GVar& v) { v.SetAssetObjectValue(fw::AssetObject("Key|ring:1", asset)); });

    std::string text = CreateVariablesData(saved, false, VariableLocation::Component);
    // Free text cannot break the record structure.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), static_cast<long>(saved.size()) - 1);

    std::vector<GVar> blank;
    for (const GVar& v : saved) {
        blank.push_back(MakeVar(v.type, v.id));
        // Labels are not part of the text. Without them the loaded pop-up index 2 would be clamped
        // to 0.
        blank.back().popUps = v.popUps;
    }
    std::vector<GVar> loaded = UnloadVariablesData(text, false, &blank, false);
    ASSERT_EQ(loaded.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].val, saved[i].val);
        EXPECT_EQ(loaded[i].floatVal, saved[i].floatVal);  // exactly, not approximately
        EXPECT_EQ(loaded[i].textVal, saved[i].textVal);
        EXPECT_EQ(loaded[i].vector3Val, saved[i].vector3Val);
        EXPECT_EQ(loaded[i].SceneObjectValue(), saved[i].SceneObjectValue());
        EXPECT_EQ(loaded[i].AssetObjectValue(), saved[i].AssetObjectValue());
    }
    EXPECT_EQ(loaded[5].textValLineID, 4);
    // An empty string without a line ID has to read back as -1, not as 0 or as a skipped record.
    EXPECT_EQ(loaded[6].textValLineID, -1);
    // The originals were only read from.
    EXPECT_EQ(blank[0].val, 0);
    // The registry outlives this test, so it is emptied for the tests that follow.
    fw::LoadableAssets::UnregisterAll();
}

TEST_F(SaveTextTest, GlobalListsSplitOptionsFromTheMainSave) {
    std::vector<GVar> vars;
    vars.push_back(MakeVar(VariableType::Integer, 1));
    vars.push_back(MakeVar(VariableType::Integer, 2));
    vars.back().link = fw::VarLink::OptionsData;
    vars.push_back(MakeVar(VariableType::Integer, 3));
    vars.back().link = fw::VarLink::CustomScript;
    // For globals the flag picks one side: true writes those linked to options data, false writes
    // the rest, which includes the custom script link. For other locations the flag has no effect,
    // so the local list below is written whole.
    EXPECT_EQ(CreateVariablesData(vars, true, VariableLocation::Global), "2:0");
    EXPECT_EQ(CreateVariablesData(vars, false, VariableLocation::Global), "1:0|3:0");
    EXPECT_EQ(CreateVariablesData(vars, true, VariableLocation::Local), "1:0|2:0|3:0");

    // Reading applies only to variables whose options link matches.
    ApplyVariablesData("1:5|2:6|3:7", vars, /*fromOptions=*/true);
    EXPECT_EQ(vars[0].val, 0);
    EXPECT_EQ(vars[1].val, 6);
    EXPECT_EQ(vars[2].val, 0);
}

TEST_F(SaveTextTest, ReadingIsLenient) {
    std::vector<GVar> vars;
    vars.push_back(MakeVar(VariableType::Integer, 0));
    vars.back().val = 11;
    vars.push_back(MakeVar(VariableType::Integer, 1));
    vars.back().val = 12;
    vars.push_back(MakeVar(VariableType::Float, 2));
    vars.back().floatVal = 1.5f;
    vars.push_back(MakeVar(VariableType::Vector3, 3));
    vars.back().vector3Val = {1, 1, 1};
    vars.push_back(MakeVar(VariableType::Integer, 4));
    vars.back().val = 14;

    // Of the nine records, three reach a value: 1 goes from 12 to 0, 2 from 1.5 to 0 and the
    // vector from ones to zeros, hence three change events. The final "0" has an ID but no value,
    // so variable 0 keeps 11. "nan" counts as a bad number, so it cannot get into a float.
    EventLog log;
    // Records for IDs that do not exist, without a readable ID or without a value are skipped; bad
    // numbers read as 0; a vector needs exactly three parts; variable 4 has no record.
    ApplyVariablesData("99:5||garbage|:3|1:x|2:nan|3:1,2|0", vars, false);
    EXPECT_EQ(vars[0].val, 11);
    EXPECT_EQ(vars[1].val, 0);
    EXPECT_EQ(vars[2].floatVal, 0.0f);
    EXPECT_EQ(vars[3].vector3Val, engine::Vector3());
    EXPECT_EQ(vars[4].val, 14);
    EXPECT_EQ(log.Count("change"), 3);  // values go through the setters

    // Empty text and text made of separators and stars have to be accepted without touching the
    // values.
    ApplyVariablesData("", vars, false);
    ApplyVariablesData("|||:::***", vars, false);
    EXPECT_EQ(vars[4].val, 14);
    // With no list to copy from there is nothing to return, even for a well-formed record.
    EXPECT_TRUE(UnloadVariablesData("0:1", false, nullptr, false).empty());
}

TEST_F(SaveTextTest, ValuesTooCloseForAChangeEventAreStillRestoredExactly) {
    std::vector<GVar> vars;
    vars.push_back(MakeVar(VariableType::Float, 0));
    vars.push_back(MakeVar(VariableType::Vector3, 1));
    vars.push_back(MakeVar(VariableType::Float, 2));
    vars.back().floatVal = 1.0f;
    // These numbers lie within the setters' tolerance of the current values: 1e-30 next to 0, and
    // 1.0000001, the next float above 1. Going through the setter alone would drop them, so
    // loading has to store the exact value as well.
    ApplyVariablesData("0:1e-30|1:0,-2.5e-07,0|2:1.0000001", vars, false);
    EXPECT_EQ(vars[0].floatVal, 1e-30f);
    EXPECT_EQ(vars[1].vector3Val, engine::Vector3(0, -2.5e-7f, 0));
    EXPECT_EQ(vars[2].floatVal, 1.0000001f);
    // Written out and read back, the text is the same.
    std::string text = CreateVariablesData(vars, false, VariableLocation::Local);
    std::vector<GVar> blank = {MakeVar(VariableType::Float, 0), MakeVar(VariableType::Vector3, 1),
                               MakeVar(VariableType::Float, 2)};
    EXPECT_EQ(
        CreateVariablesData(UnloadVariablesData(text, false, &blank, false), false, VariableLocation::Local),
        text);
}

TEST_F(SaveTextTest, SceneObjectsAreSavedByConstantIDOrName) {
    fwtest::LogCapture logs;
    // The door has constant ID 40, while the other two objects have none.
    engine::Object* door = MakeObject("Door", 40);
    engine::Object* loose = MakeObject("Loose stone");
    engine::Object* lampTemplate = MakeObject("Lamp");

    std::vector<GVar> vars;
    vars.push_back(MakeVar(VariableType::SceneObject, 0));
    vars.back().SetSceneObjectValue(door);
    vars.push_back(MakeVar(VariableType::SceneObject, 1, "Stone"));
    vars.back().SetSceneObjectValue(loose);
    vars.push_back(MakeVar(VariableType::SceneObject, 2));
    vars.back().sceneObjectSaveReferences = fw::ObjectParameterReferences::ReferenceTemplate;
    vars.back().SetSceneObjectValue(lampTemplate);
    vars.push_back(MakeVar(VariableType::SceneObject, 3));

    // Variable 0 writes the constant ID. Variable 1 has an object without one, so its value is
    // empty and a warning names the variable, the object and the location. Variable 2 refers to a
    // template and writes its name. Variable 3 has no object.
    EXPECT_EQ(CreateVariablesData(vars, false, VariableLocation::Local), "0:40|1:|2:Lamp|3:");
    EXPECT_TRUE(logs.Contains("'Stone'", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("'Loose stone' has no Constant ID value", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("Local", engine::LogLevel::Warning));

    // Cleared so that the checks after loading cannot match warnings from saving.
    logs.Clear();
    // Gives variable 3 an object, so that the empty record has something to clear.
    vars[3].SetSceneObjectValue(door);
    ApplyVariablesData("0:41|2:Lamp|3:", vars, false);
    EXPECT_EQ(vars[0].SceneObjectValue(), door);  // not found: unchanged
    EXPECT_TRUE(logs.Contains("Constant ID 41", engine::LogLevel::Warning));
    // Templates are found by name once loadable templates exist; until then the value stays.
    EXPECT_EQ(vars[2].SceneObjectValue(), lampTemplate);
    EXPECT_EQ(vars[3].SceneObjectValue(), nullptr);  // saved without an object

    // The live globals save and restore objects by name.
    AddGlobal(VariableType::SceneObject, 5);
    Transfer();
    Global(5).SetSceneObjectValue(lampTemplate);
    std::string text = CreateVariablesData(runtime->globalVars, false, VariableLocation::Global);
    // The lamp has no constant ID, yet a live global falls back to the name where the local
    // variable above wrote nothing.
    EXPECT_EQ(text, "5:Lamp");
    ApplyVariablesData("5:Chandelier", runtime->globalVars, false);
    EXPECT_TRUE(logs.Contains("'Chandelier'", engine::LogLevel::Warning));
}

TEST_F(SaveTextTest, AGlobalHoldingASceneObjectFindsItAgainOnceItsSceneIsBuilt) {
    fwtest::LogCapture logs;
    AddGlobal(VariableType::SceneObject, 5);
    Transfer();
    engine::Object* door = MakeObject("Door", 40);
    Global(5).SetSceneObjectValue(door);
    std::string text = CreateVariablesData(runtime->globalVars, false, VariableLocation::Global);
    EXPECT_EQ(text, "5:40");

    // The game is loaded before the door's scene exists: the value waits for it.
    world().DestroyImmediate(door);
    // Drops the global's own reference, so that whatever it returns later has to come from the
    // loaded text.
    Global(5).SetSceneObjectValue(nullptr);
    ApplyVariablesData(text, runtime->globalVars, false);
    EXPECT_EQ(Global(5).SceneObjectValue(), nullptr);
    // An absent object is not an error at this point, because its scene may be built later.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);
    // A different object with the same constant ID 40: the saved ID decides the match, not the old
    // pointer.
    engine::Object* rebuilt = MakeObject("Door", 40);
    EXPECT_EQ(Global(5).SceneObjectValue(), rebuilt);
}

TEST_F(SaveTextTest, AssignVariablesLoadsTheLiveGlobals) {
    AddGlobal(VariableType::Integer, 1).link = fw::VarLink::CustomScript;
    AddGlobal(VariableType::String, 2);
    Transfer();
    // Puts a line in the log so that the empty log below shows that loading cleared it.
    runtime->AddToSpeechLog({"Hi", "Ann", 3, "Hi"});
    EventLog log;
    // *PIPE* stands for a bar inside a value, as a plain one would end the record and cut the text
    // to "x".
    fw::VariablesSaveText::AssignVariables("1:9|2:x*PIPE*y", false);
    EXPECT_EQ(Global(1).val, 9);
    EXPECT_EQ(Global(2).textVal, "x|y");
    EXPECT_TRUE(runtime->GetSpeechLog().empty());
    EXPECT_EQ(log.Count("upload"), 1);  // every global is uploaded; only the scripted one reaches out
}

TEST_F(SaveTextTest, CustomTokensRoundTrip) {
    runtime->SetCustomToken(1, "a:b|c");
    runtime->SetCustomToken(2, "");
    // Setting ID 1 again removes the old entry and appends the new one, so the text lists 2 before
    // 1. The empty replacement for 2 is still written, as "2:".
    runtime->SetCustomToken(1, "again");  // replaces, and moves to the end
    std::string text = runtime->GetCustomTokensAsString();
    EXPECT_EQ(text, "2:|1:again");
    runtime->SetCustomToken(3, "x:y|z");
    text = runtime->GetCustomTokensAsString();

    // Empty data leaves the three tokens in place instead of clearing them.
    runtime->AssignCustomTokensFromString("");  // nothing for empty data
    EXPECT_EQ(runtime->customTokens.size(), 3u);
    // Cleared first, so that the tokens checked below can only come from the text.
    runtime->ClearCustomTokens();
    runtime->AssignCustomTokensFromString(text);
    ASSERT_EQ(runtime->customTokens.size(), 3u);
    // Order survives the round trip: 2, 1, then 3.
    EXPECT_EQ(runtime->customTokens[2].ID, 3);
    EXPECT_EQ(runtime->customTokens[2].replacementText, "x:y|z");
}

}  // namespace
