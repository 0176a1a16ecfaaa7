/*
 * Pins down how a GVar stores, shows, converts, copies and links its value. Tests build variables
 * with MakeVar, change them through setters or by writing fields directly, then read the fields
 * back. Where events matter, an EventLog is created just before the action, so its counts start at
 * zero and cover that action alone. Writing a field directly skips the clamping and the change
 * event of the setters, which is how the tests set up states a setter would refuse. Tests about
 * live globals first add an authored variable and call Transfer, which makes the run-time copy
 * that Global returns.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "fw/content/json_writer.h"

#include "fw/variables/var_preset.h"
#include "variables_fixture.h"

namespace {

using fw::GVar;
using fw::VariableLocation;
using fw::VariableType;
using vartest::EventLog;
using vartest::MakeVar;

class GVarTest : public vartest::VariablesTest {};

// One row of the setter table. `change` and `same` run in that order on one variable, and
// `holdsValue` is asked after both, so it has to describe the value left by `change` even when
// `same` passes a slightly different one.
struct SetterCase {
    const char* name;
    VariableType type;
    std::function<void(GVar&)> change;            // a real change
    std::function<void(GVar&)> same;              // the same value again, or one within tolerance
    std::function<bool(const GVar&)> holdsValue;  // the stored value after `change`
};

TEST_F(GVarTest, SettersRaiseOneEventPerRealChange) {
    engine::Object* door = MakeObject("Door");
    // The payload is never looked at; the asset cases compare names, so a shared int is enough.
    auto sound = std::make_shared<const int>(1);
    fw::AssetObject clip("Creak", sound);

    // The tolerance rows use numbers that really are different floats: 1000.0005f lies about eight
    // float steps above 1000. The setter therefore has to compare with a tolerance, as plain
    // equality would raise a second event.
    const SetterCase cases[] = {
        {"Boolean", VariableType::Boolean, [](GVar& v) { v.SetBooleanValue(true); },
         [](GVar& v) { v.SetBooleanValue(true); }, [](const GVar& v) { return v.val == 1; }},
        {"Integer", VariableType::Integer, [](GVar& v) { v.SetIntegerValue(-4); },
         [](GVar& v) { v.SetIntegerValue(-4); }, [](const GVar& v) { return v.val == -4; }},
        {"Float within tolerance", VariableType::Float, [](GVar& v) { v.SetFloatValue(1000.0f); },
         [](GVar& v) { v.SetFloatValue(1000.0005f); }, [](const GVar& v) { return v.floatVal == 1000.0f; }},
        {"String", VariableType::String, [](GVar& v) { v.SetTextValue("a|b:c"); },
         [](GVar& v) { v.SetTextValue("a|b:c"); }, [](const GVar& v) { return v.textVal == "a|b:c"; }},
        {"Vector3 within tolerance", VariableType::Vector3,
         [](GVar& v) {
             v.SetVector3Value({1, 2, 3});
         },
         [](GVar& v) {
             // About four float steps above 3, so the vectors differ bit for bit yet count as the
             // same value.
             v.SetVector3Value({1, 2, 3.000001f});
         },
         [](const GVar& v) { return v.vector3Val == engine::Vector3(1, 2, 3); }},
        {"PopUp clamped above", VariableType::PopUp, [](GVar& v) { v.SetIntegerValue(7); },
         [](GVar& v) { v.SetIntegerValue(7); }, [](const GVar& v) { return v.val == 2; }},
        {"SceneObject", VariableType::SceneObject, [door](GVar& v) { v.SetSceneObjectValue(door); },
         [door](GVar& v) { v.SetSceneObjectValue(door); },
         [door](const GVar& v) { return v.SceneObjectValue() == door && v.textVal == "Door"; }},
        {"AssetObject", VariableType::AssetObject, [clip](GVar& v) { v.SetAssetObjectValue(clip); },
         [clip](GVar& v) { v.SetAssetObjectValue(clip); },
         [](const GVar& v) { return v.textVal == "Creak" && v.AssetObjectValue().name == "Creak"; }},
    };

    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        GVar v = MakeVar(c.type, 1);
        // Set for every type but used by the pop-up row: three labels make 2 the highest index, so
        // 7 is stored as 2. Passing 7 again has to be clamped before it is compared with the
        // stored 2, or it would look like a change.
        v.popUps = {"a", "b", "c"};
        EventLog log;
        c.change(v);
        EXPECT_TRUE(c.holdsValue(v));
        ASSERT_EQ(log.Count("change"), 1);
        // The event carries the address of the variable itself, not of a copy.
        EXPECT_EQ(log.entries[0].variable, &v);
        c.same(v);
        EXPECT_EQ(log.Count("change"), 1);
        // A value within tolerance is dropped rather than stored quietly: the float is still
        // exactly 1000.
        EXPECT_TRUE(c.holdsValue(v));
    }
}

TEST_F(GVarTest, PopUpIndexIsClampedToItsLabels) {
    // The constructor takes the IDs already in use; with none, the new list gets ID 1, which
    // `shared` refers to below.
    manager->popUpLabelData.push_back(fw::PopUpLabelData({}, {"x", "y"}));  // shared list ID 1
    GVar own = MakeVar(VariableType::PopUp, 1);
    own.popUps = {"a", "b", "c"};
    GVar shared = MakeVar(VariableType::PopUp, 2);
    shared.popUpID = 1;
    // Four labels here would allow index 3. The shared list has two, so 9 ends as 1, which shows
    // that the shared list wins over the variable's own labels.
    shared.popUps = {"ignored", "ignored", "ignored", "ignored"};
    GVar none = MakeVar(VariableType::PopUp, 3);

    // Moves off 0 first, so that the clamp of -1 to 0 is a visible change.
    own.SetIntegerValue(2);
    own.SetIntegerValue(-1);
    EXPECT_EQ(own.val, 0);
    shared.SetIntegerValue(9);
    EXPECT_EQ(shared.val, 1);
    EXPECT_EQ(shared.GetValue(), "y");
    // Without labels there is no valid index, and the value falls back to 0.
    none.SetIntegerValue(4);
    EXPECT_EQ(none.val, 0);
    // A Boolean stores what it is given as an integer, so copies keep it.
    GVar flag = MakeVar(VariableType::Boolean, 4);
    flag.SetIntegerValue(5);
    EXPECT_EQ(flag.val, 5);
    // Only the stored value 1 reads as true; 5 is kept but reads as false.
    EXPECT_FALSE(flag.BooleanValue());
}

TEST_F(GVarTest, NewAndCopiedVariables) {
    // The argument lists the IDs in use. The new ID is 3, and the default label counts from one,
    // hence "Variable 4".
    GVar made(std::vector<int>{0, 1, 2});
    EXPECT_EQ(made.id, 3);
    EXPECT_EQ(made.label, "Variable 4");
    EXPECT_EQ(made.type, VariableType::Boolean);
    EXPECT_TRUE(made.canTranslate);
    EXPECT_EQ(made.textValLineID, -1);
    EXPECT_EQ(made.popUpsLineID, -1);
    EXPECT_EQ(made.sceneObjectSaveReferences, fw::ObjectParameterReferences::ReferenceSceneInstance);
    // Unsorted arrays get a free ID too.
    EXPECT_EQ(fw::AssignUniqueID({0, 2, 1}), 3);
    // A single pass that starts at 0 and steps on at each match would see 1, then 0, and stop at
    // 1, which is taken. The search has to go on until the candidate is absent from the whole
    // array, giving 2.
    EXPECT_EQ(fw::AssignUniqueID({1, 0}), 2);
    EXPECT_EQ(fw::PopUpLabelData({2, 1}).id, 3);

    engine::Object* lamp = MakeObject("Lamp");
    GVar original = MakeVar(VariableType::SceneObject, 5);
    original.val = 7;
    original.floatVal = 2.5f;
    // Binds the object directly because SetSceneObjectValue would also write its name to textVal,
    // and the stale text has to survive until the copy is made.
    original.sceneObjectVal.Bind(lamp);
    original.textVal = "stale";
    GVar copy(original);
    // The copy fills its backups from the original's current numbers, even though the type is
    // SceneObject and these numbers are not its value.
    EXPECT_EQ(copy.backupVal, 7);
    EXPECT_EQ(copy.backupFloatVal, 2.5f);
    // The text is taken from the bound object's name, not from the original's "stale".
    EXPECT_EQ(copy.textVal, "Lamp");
    EXPECT_EQ(copy.SceneObjectValue(), lamp);

    GVar number = MakeVar(VariableType::Integer, 6);
    number.val = 3;
    // The backup has to be taken before the change: it holds 3 while the value goes to 9, and
    // restoring brings 3 back.
    number.BackupValue();
    number.SetIntegerValue(9);
    number.RestoreBackupValue();
    EXPECT_EQ(number.val, 3);
}

TEST_F(GVarTest, DisplayTextByType) {
    engine::Object* key = MakeObject("Brass key");
    struct Case {
        GVar v;
        std::string shown;
    };
    // `set` writes fields directly, so the table can hold values that a setter would clamp, such
    // as a pop-up index past its labels.
    auto with = [](VariableType type, auto set) {
        GVar v = MakeVar(type, 1);
        set(v);
        return v;
    };
    std::vector<Case> cases;
    cases.push_back({with(VariableType::Boolean, [](GVar& v) { v.val = 1; }), "True"});
    // As with BooleanValue, a stored 2 is not true, although it is not zero.
    cases.push_back({with(VariableType::Boolean, [](GVar& v) { v.val = 2; }), "False"});
    cases.push_back({with(VariableType::Integer, [](GVar& v) { v.val = -3; }), "-3"});
    // The text is the short form 0.1, not the longer decimal expansion of the nearest float.
    cases.push_back({with(VariableType::Float, [](GVar& v) { v.floatVal = 0.1f; }), "0.1"});
    cases.push_back({with(VariableType::Vector3,
                          [](GVar& v) {
                              v.vector3Val = {1, 2.5f, -3};
                          }),
                     "(1, 2.5, -3)"});
    cases.push_back({with(VariableType::String, [](GVar& v) { v.textVal = "hello"; }), "hello"});
    cases.push_back({with(VariableType::PopUp,
                          [](GVar& v) {
                              v.popUps = {"red", "green"}, v.val = 1;
                          }),
                     "green"});
    // Index 4 with a single label shows as empty text instead of reading past the list.
    cases.push_back({with(VariableType::PopUp, [](GVar& v) { v.popUps = {"red"}, v.val = 4; }), ""});
    cases.push_back(
        {with(VariableType::SceneObject, [key](GVar& v) { v.sceneObjectVal.Bind(key); }), "Brass key"});
    cases.push_back({with(VariableType::SceneObject, [](GVar&) {}), ""});
    for (Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(c.v.GetValue(), c.shown);
    }
}

TEST_F(GVarTest, CopyFromVariableConvertsBetweenTypes) {
    auto source = [](VariableType type, auto set) {
        GVar v = MakeVar(type, 9);
        set(v);
        return v;
    };
    struct Case {
        const char* name;
        GVar from;
        VariableType to;
        std::function<bool(const GVar&)> holds;
    };
    std::vector<Case> cases;
    cases.push_back({"float from text", source(VariableType::String, [](GVar& v) { v.textVal = "2.5"; }),
                     VariableType::Float, [](const GVar& v) { return v.floatVal == 2.5f; }});
    cases.push_back({"float from bad text", source(VariableType::String, [](GVar& v) { v.textVal = "two"; }),
                     VariableType::Float, [](const GVar& v) { return v.floatVal == 0.0f; }});
    cases.push_back({"float from integer", source(VariableType::Integer, [](GVar& v) { v.val = -3; }),
                     VariableType::Float, [](const GVar& v) { return v.floatVal == -3.0f; }});
    // Conversion drops the fraction toward zero: -2.7 becomes -2, where rounding down would give
    // -3.
    cases.push_back({"integer from float", source(VariableType::Float, [](GVar& v) { v.floatVal = -2.7f; }),
                     VariableType::Integer, [](const GVar& v) { return v.val == -2; }});
    // Casting 1e30 straight to int is undefined behaviour in C++, so the conversion has to limit
    // the value to the int range first.
    cases.push_back({"integer from huge float",
                     source(VariableType::Float, [](GVar& v) { v.floatVal = 1e30f; }), VariableType::Integer,
                     [](const GVar& v) { return v.val == std::numeric_limits<int>::max(); }});
    cases.push_back({"integer from text", source(VariableType::String, [](GVar& v) { v.textVal = "7.9"; }),
                     VariableType::Integer, [](const GVar& v) { return v.val == 7; }});
    // The integer is copied as it is, not reduced to 0 or 1, so copying it on to an Integer loses
    // nothing.
    cases.push_back({"boolean keeps the integer", source(VariableType::Integer, [](GVar& v) { v.val = 5; }),
                     VariableType::Boolean, [](const GVar& v) { return v.val == 5; }});
    cases.push_back({"text from pop-up",
                     source(VariableType::PopUp,
                            [](GVar& v) {
                                v.popUps = {"a", "b"}, v.val = 1;
                            }),
                     VariableType::String, [](const GVar& v) { return v.textVal == "b"; }});
    cases.push_back({"text from float", source(VariableType::Float, [](GVar& v) { v.floatVal = 0.25f; }),
                     VariableType::String, [](const GVar& v) { return v.textVal == "0.25"; }});
    cases.push_back({"vector",
                     source(VariableType::Vector3,
                            [](GVar& v) {
                                v.vector3Val = {1, 2, 3};
                            }),
                     VariableType::Vector3,
                     [](const GVar& v) { return v.vector3Val == engine::Vector3(1, 2, 3); }});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        GVar target = MakeVar(c.to, 1);
        // Start values that no row expects. Without them the bad-text row, which ends at 0, could
        // pass with nothing written and would raise no change event.
        target.val = 42;
        target.floatVal = 42;
        target.vector3Val = {9, 9, 9};
        EventLog log;
        target.CopyFromVariable(c.from, VariableLocation::Local);
        EXPECT_TRUE(c.holds(target));
        EXPECT_EQ(log.Count("change"), 1);
    }

    // A pop-up target clamps; a global source is refreshed from its link first.
    GVar global = MakeVar(VariableType::Integer, 2);
    // This variable is not a live global; the location passed to CopyFromVariable makes it count
    // as one. The download event has to come before the value is read, so that a listener can
    // refresh it. No listener changes it here, so 8 is copied and clamped to 2, the last of three
    // labels.
    global.link = fw::VarLink::CustomScript;
    global.val = 8;
    GVar choice = MakeVar(VariableType::PopUp, 3);
    choice.popUps = {"a", "b", "c"};
    EventLog log;
    choice.CopyFromVariable(global, VariableLocation::Global);
    EXPECT_EQ(choice.val, 2);
    ASSERT_GE(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].event, "download");
    EXPECT_EQ(log.entries[0].variable, &global);
}

TEST_F(GVarTest, LinksToOutsideData) {
    auto* component = MakeObject("Chest")->AddComponent<fw::Variables>();

    GVar scripted = MakeVar(VariableType::Integer, 1);
    scripted.link = fw::VarLink::CustomScript;
    GVar options = MakeVar(VariableType::Integer, 2);
    options.link = fw::VarLink::OptionsData;
    GVar machine = MakeVar(VariableType::Integer, 3);
    machine.link = fw::VarLink::StateMachineVariable;

    // Seven calls follow and two events are expected. The custom script link raises one for the
    // global upload and one for the component download, but none for a local variable. The options
    // and state machine links raise neither kind.
    EventLog log;
    scripted.Upload(VariableLocation::Global, component);
    scripted.Download(VariableLocation::Component, component);
    scripted.Upload(VariableLocation::Local, component);
    options.Download(VariableLocation::Global);
    options.Upload(VariableLocation::Global);
    machine.Upload(VariableLocation::Global);
    machine.Download(VariableLocation::Global);

    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].event, "upload");
    EXPECT_EQ(log.entries[0].variables, nullptr);  // globals pass no component
    EXPECT_EQ(log.entries[1].event, "download");
    EXPECT_EQ(log.entries[1].variables, component);
}

TEST_F(GVarTest, ACopyKeepsEveryStoredField) {
    // Every authored field off its default: the copy writes out the same, and the run-time texts
    // come along too.
    GVar original = MakeVar(VariableType::Integer, 9);
    original.label = "Counter";
    original.val = 4;
    original.floatVal = 1.5f;
    original.textVal = "text";
    original.sceneObjectSaveReferences = fw::ObjectParameterReferences::ReferenceTemplate;
    original.popUps = {"a", "b"};
    original.vector3Val = {1, 2, 3};
    original.link = fw::VarLink::CustomScript;
    original.pmVar = "pm";
    original.updateLinkOnStart = true;
    original.canTranslate = false;
    original.popUpID = 2;
    original.textValLineID = 11;
    original.popUpsLineID = 12;
    original.runtimeTranslations = {"texte"};
    GVar copy(original);
    // Comparing the written JSON covers the serialised fields in one step. A new field should also
    // be given a non-default value above, or a copy that forgets it would still match.
    EXPECT_EQ(fw::WriteJson(copy), fw::WriteJson(original));
    EXPECT_EQ(copy.runtimeTranslations, original.runtimeTranslations);
    EXPECT_EQ(copy.backupVal, 4);
    EXPECT_EQ(copy.backupFloatVal, 1.5f);
    // Assignment is separate from copy construction, so it gets its own check on an object that
    // already exists.
    GVar assigned;
    assigned = original;
    EXPECT_EQ(fw::WriteJson(assigned), fw::WriteJson(original));
}

TEST_F(GVarTest, IsGlobalVariableMeansThisVeryObject) {
    AddGlobal(VariableType::Integer, 1);
    // Transfer makes the run-time globals from the manager's authored list. Three variables then
    // share ID 1: the live one, `copy` and the authored one. The live one alone counts as global,
    // so the test cannot be a lookup by ID.
    Transfer();
    EXPECT_TRUE(Global(1).IsGlobalVariable());
    GVar copy(Global(1));
    EXPECT_FALSE(copy.IsGlobalVariable());
    EXPECT_FALSE(manager->vars[0].IsGlobalVariable());
}

}  // namespace
