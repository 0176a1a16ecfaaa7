// Globals, locals, component variables, presets and the speech log.
#include <gtest/gtest.h>

#include "fw/variables/var_preset.h"
#include "variables_fixture.h"

namespace {

using fw::GlobalVariables;
using fw::LocalVariables;
using fw::VariableLocation;
using fw::VariableType;
using vartest::EventLog;
using vartest::MakeVar;

// Adds nothing to the variables fixture and gives the container tests their own suite name.
class ContainersTest : public vartest::VariablesTest {};

TEST_F(ContainersTest, GlobalHelpersWarnAndGiveNeutralValuesForUnknownIDs) {
    AddGlobal(VariableType::Integer, 1, "Coins").val = 3;
    AddGlobal(VariableType::PopUp, 2).popUps = {"north", "south"};
    // Globals are added first and then transferred, because the helpers below work on the runtime
    // copy.
    Transfer();
    fwtest::LogCapture logs;

    EXPECT_EQ(GlobalVariables::GetIntegerValue(1), 3);
    EXPECT_EQ(GlobalVariables::GetVariable("Coins"), &Global(1));
    // Pop-up values are indices from zero, so 1 selects the second label, "south".
    GlobalVariables::SetPopupValue(2, 1);
    EXPECT_EQ(GlobalVariables::GetPopupValue(2), "south");
    // Shows that the known IDs were quiet, so the warning found below must come from an unknown
    // one.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);

    // Each typed getter answers an unknown ID with the neutral value of its type, so callers need
    // no null check. The lookups that return a pointer give nullptr instead.
    EXPECT_EQ(GlobalVariables::GetIntegerValue(7), 0);
    EXPECT_TRUE(logs.Contains("Variable with ID=7 not found!", engine::LogLevel::Warning));
    EXPECT_FALSE(GlobalVariables::GetBooleanValue(7));
    EXPECT_EQ(GlobalVariables::GetFloatValue(7), 0.0f);
    EXPECT_EQ(GlobalVariables::GetVector3Value(7), engine::Vector3());
    EXPECT_EQ(GlobalVariables::GetStringValue(7), "");
    EXPECT_EQ(GlobalVariables::GetPopupValue(7), "");
    GlobalVariables::SetIntegerValue(7, 1);  // nothing happens
    EXPECT_EQ(GlobalVariables::GetVariable(7), nullptr);
    EXPECT_EQ(GlobalVariables::GetVariable("Nope"), nullptr);
}

TEST_F(ContainersTest, GlobalHelpersSynchroniseWithLinks) {
    AddGlobal(VariableType::Integer, 1).link = fw::VarLink::CustomScript;
    Transfer();
    EventLog log;
    // The first call changes the value and uploads it to the link. The second changes it without
    // an upload, and the two reads after it cause one download between them.
    GlobalVariables::SetIntegerValue(1, 5);
    GlobalVariables::SetIntegerValue(1, 6, /*synchronise=*/false);
    GlobalVariables::GetIntegerValue(1);
    GlobalVariables::GetVariable(1);
    // Comparing the whole list of names also catches an extra event or one in the wrong order,
    // which separate counts would miss.
    std::vector<std::string> events;
    for (const auto& e : log.entries) events.push_back(e.event);
    EXPECT_EQ(events, (std::vector<std::string>{"change", "upload", "change", "download"}));
}

TEST_F(ContainersTest, LocalHelpersHandleMissingVariables) {
    AddLocal(VariableType::Float, 1).floatVal = 0.5f;
    AddLocal(VariableType::String, 2, "Name").textVal = "Bo";
    fwtest::LogCapture logs;

    EXPECT_EQ(LocalVariables::GetFloatValue(1), 0.5f);
    EXPECT_EQ(LocalVariables::GetStringValue(2), "Bo");
    // The lookup returns the stored variable itself and not a copy, so the addresses must match.
    EXPECT_EQ(LocalVariables::GetVariable("Name"), &locals->localVars[1]);
    LocalVariables::SetStringValue(2, "Cy");
    EXPECT_EQ(locals->localVars[1].textVal, "Cy");
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);

    EXPECT_EQ(LocalVariables::GetIntegerValue(9), 0);
    EXPECT_EQ(LocalVariables::GetStringValue(9), "");
    EXPECT_EQ(LocalVariables::GetVector3Value(9), engine::Vector3());
    LocalVariables::SetBooleanValue(9, true);
    EXPECT_TRUE(logs.Contains("Variable with ID=9 not found!", engine::LogLevel::Warning));

    // Another scene's component can be named explicitly; without any component nothing breaks.
    auto* other = MakeObject("Other scene")->AddComponent<LocalVariables>();
    other->localVars.push_back(MakeVar(VariableType::Integer, 1));
    // ID 1 exists in both components, as a Float in the default one and an Integer here. The extra
    // argument decides which of them is written.
    LocalVariables::SetIntegerValue(1, 4, other);
    EXPECT_EQ(other->localVars[0].val, 4);
    // With the game engine object gone there is no default component: the list is null and the
    // typed getter falls back to zero.
    world().DestroyImmediate(gameEngine);
    EXPECT_EQ(LocalVariables::GetAllVars(), nullptr);
    EXPECT_EQ(LocalVariables::GetIntegerValue(1), 0);
}

TEST_F(ContainersTest, ComponentVariablesDownloadWhenRead) {
    engine::Object* chest = MakeObject("Chest");
    auto* variables = chest->AddComponent<fw::Variables>();
    variables->vars.push_back(MakeVar(VariableType::Integer, 0, "Gold"));
    variables->vars.back().link = fw::VarLink::CustomScript;
    variables->vars.push_back(MakeVar(VariableType::String, 1, "Owner"));
    variables->vars.back().link = fw::VarLink::CustomScript;
    // Set on the second variable alone, so the two take opposite directions at start: Gold sends
    // its value out and Owner fetches one.
    variables->vars.back().updateLinkOnStart = true;

    EventLog log;
    Frames(1);  // Start: upload, or download with updateLinkOnStart
    // The entries follow the order of `vars`, which is why they can be checked by index.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].event, "upload");
    EXPECT_EQ(log.entries[0].variables, variables);
    EXPECT_EQ(log.entries[1].event, "download");

    // Drops the events from Start, so that the count below covers the three reads alone.
    log.Clear();
    EXPECT_EQ(variables->GetVariable("Gold"), &variables->vars[0]);
    // ID 0 exists but is an Integer, so asking for a String finds nothing. The count below still
    // reaches three, one for each of the three reads.
    EXPECT_EQ(variables->GetVariable(0, VariableType::String), nullptr);
    EXPECT_EQ(variables->GetVariable(1, VariableType::String), &variables->vars[1]);
    EXPECT_EQ(log.Count("download"), 3);

    // Values restored from a save are not overwritten from the links at start.
    auto* restored = MakeObject("Restored")->AddComponent<fw::Variables>();
    restored->vars.push_back(MakeVar(VariableType::Integer, 0));
    restored->vars.back().link = fw::VarLink::CustomScript;
    // Has to be set before the first frame, because Start is where the links would be used.
    restored->loadedSavedData = true;
    log.Clear();
    Frames(1);
    // Neither a download nor an upload took place. It also shows that the chest's variables, which
    // started a frame earlier, do not start again.
    EXPECT_EQ(log.entries.size(), 0u);
}

TEST_F(ContainersTest, PresetsCaptureAndRestoreValues) {
    std::vector<fw::GVar> vars;
    vars.push_back(MakeVar(VariableType::Integer, 0));
    vars.back().val = 5;
    vars.push_back(MakeVar(VariableType::String, 1));
    vars.back().textVal = "start";
    // The second argument lists the IDs already in use. With 0 and 1 taken, the new preset gets 2.
    fw::VarPreset preset(vars, {0, 1});
    EXPECT_EQ(preset.ID, 2);
    EXPECT_EQ(preset.label, "New preset");
    ASSERT_EQ(preset.presetValues.size(), 2u);
    EXPECT_EQ(preset.presetValues[1].textVal, "start");

    fw::GVar added = MakeVar(VariableType::Float, 4);
    added.floatVal = 1.5f;
    // The variable has no entry yet, so one is added holding its current value. The result refers
    // to an element of presetValues, so it must not be kept across a call that may add another.
    fw::PresetValue& made = preset.GetPresetValue(added);
    EXPECT_EQ(made.floatVal, 1.5f);
    EXPECT_EQ(preset.presetValues.size(), 3u);
    // A second request finds the entry at index 2 again instead of adding a fourth.
    EXPECT_EQ(&preset.GetPresetValue(added), &preset.presetValues[2]);
}

TEST_F(ContainersTest, GlobalPresetsSkipOptionLinkedWhenAsked) {
    AddGlobal(VariableType::Integer, 0).link = fw::VarLink::CustomScript;
    AddGlobal(VariableType::Integer, 1).link = fw::VarLink::OptionsData;
    AddGlobal(VariableType::Vector3, 2);
    fw::VarPreset preset;
    preset.ID = 3;
    // The entries are matched to variables by their `id`, so each one is given its ID by hand
    // along with its value.
    preset.presetValues.resize(3);
    preset.presetValues[0].id = 0;
    preset.presetValues[0].val = 10;
    preset.presetValues[1].id = 1;
    preset.presetValues[1].val = 11;
    preset.presetValues[2].id = 2;
    preset.presetValues[2].vector3Val = {1, 2, 3};
    manager->varPresets.push_back(preset);
    Transfer();

    EventLog log;
    // Variable 1 is linked to the options data and keeps its 0. Variables 0 and 2 are assigned,
    // and the single upload belongs to 0, since 2 has no link.
    runtime->AssignFromPreset(3, /*ignoreOptionLinked=*/true);
    EXPECT_EQ(Global(0).val, 10);
    EXPECT_EQ(Global(1).val, 0);
    EXPECT_EQ(Global(2).vector3Val, engine::Vector3(1, 2, 3));
    EXPECT_EQ(log.Count("upload"), 1);
    // The same preset without the exception now reaches variable 1 as well.
    runtime->AssignFromPreset(3, false);
    EXPECT_EQ(Global(1).val, 11);
    runtime->AssignFromPreset(99, false);  // no such preset: nothing
}

TEST_F(ContainersTest, LocalPresetsByID) {
    AddLocal(VariableType::Boolean, 0);
    AddLocal(VariableType::Integer, 1).val = 2;
    // The constructor captures the values as they are now, 0 and 2. The edit to the preset and the
    // later change to 9 make both variables differ from it, so the restore is visible in each.
    fw::VarPreset preset(locals->localVars, {});
    preset.presetValues[0].val = 1;
    // The preset is copied here, so edits to it must be made before this line.
    locals->varPresets.push_back(preset);
    locals->localVars[1].val = 9;
    LocalVariables::AssignFromPreset(preset.ID);
    EXPECT_TRUE(locals->localVars[0].BooleanValue());
    EXPECT_EQ(locals->localVars[1].val, 2);
}

TEST_F(ContainersTest, SpeechLogKeepsOneEntryPerLine) {
    runtime->AddToSpeechLog({"One", "Ann", 1, "One"});
    runtime->AddToSpeechLog({"Two", "Bo", 2, "Two"});
    // Line ID 1 is already logged, so the old entry is replaced and the new one goes to the end.
    // The order becomes 2, 1 and the size stays at two.
    runtime->AddToSpeechLog({"One again", "Ann", 1, "One again"});
    auto log = runtime->GetSpeechLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].lineID, 2);
    EXPECT_EQ(log[1].fullText, "One again");
    runtime->ClearSpeechLog();
    EXPECT_TRUE(runtime->GetSpeechLog().empty());
    EXPECT_EQ(log.size(), 2u);  // a copy
}

}  // namespace
