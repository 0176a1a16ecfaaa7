/*
 * Runs the action steps that set, check, copy and switch on variables, and checks the values they
 * leave, the output they choose and the warnings they log. Tests put variables into the manager
 * with AddGlobal, call Transfer to bring them to run time, and from then on read and change them
 * through Global. Local and component variables sit on scene objects and need no transfer. Steps
 * that change a value mostly run inside a Cutscene, while checks and switches are called directly,
 * with AssignValues before the question is asked. The last tests read steps from JSON.
 */
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/variables/steps/action_check_var_is_int.h"
#include "fw/variables/steps/action_comp_var.h"
#include "fw/variables/steps/action_var_check.h"
#include "fw/variables/steps/action_var_copy.h"
#include "fw/variables/steps/action_var_list_set.h"
#include "fw/variables/steps/action_var_popup.h"
#include "fw/variables/steps/action_var_preset.h"
#include "fw/variables/steps/action_var_sequence.h"
#include "fw/variables/steps/action_var_set.h"
#include "fw/variables/steps/variable_classes.h"
#include "variables_fixture.h"

namespace {

using fw::GVar;
using fw::SetVarMethod;
using fw::VariableLocation;
using fw::VariableType;
using vartest::EventLog;
using vartest::MakeVar;

// Adds a fixed random seed and two helpers that place a step in a list of its own.
class StepsTest : public vartest::VariablesTest {
  protected:
    void SetUp() override {
        VariablesTest::SetUp();
        // With the same seed for each test, the random draws repeat from run to run and do not
        // depend on which tests ran before.
        fw::ActionListAssetManager::SetRandomSeed(99);
    }

    // A scene list holding `step` alone.
    template <class S>
    S* InList(std::unique_ptr<S> step, fw::Cutscene** listOut = nullptr) {
        // The list takes ownership of the step, so the plain pointer is kept before the move. It
        // stays usable for as long as the list holds the step, and tests use it to alter the step
        // between runs.
        S* raw = step.get();
        step->SetOutput(fw::ActionEnd(true));
        auto* list = world().CreateObject("List")->AddComponent<fw::Cutscene>();
        list->actions.push_back(std::move(step));
        if (listOut) *listOut = list;
        return raw;
    }

    // Makes global variable 1 of the given type and a list with one step that sets it. The caller
    // still has to fill in the value on the returned step.
    fw::ActionVarSet* Setter(VariableType type, SetVarMethod method, fw::Cutscene** list) {
        // The labels are given whatever the type is, so that a test can later turn the variable
        // into a pop-up, as RandomValues does.
        AddGlobal(type, 1).popUps = {"a", "b", "c"};
        Transfer();
        auto step = std::make_unique<fw::ActionVarSet>();
        step->target.variableID = 1;
        step->setVarMethod = method;
        return InList(std::move(step), list);
    }
};

// Runs one set step per row of a table, so a new type or method needs only a new row.
TEST_F(StepsTest, SetByTypeAndMethod) {
    struct Case {
        const char* name;
        VariableType type;
        SetVarMethod method;
        // configure fills in the step, start prepares the manager's variable before the transfer,
        // and holds judges the runtime variable after the run.
        std::function<void(fw::ActionVarSet&)> configure;
        std::function<void(GVar&)> start;
        std::function<bool(const GVar&)> holds;
    };
    fwtest::LogCapture logs;
    auto none = [](GVar&) {};
    // The less obvious results: an increase by 10 from one below the largest int stops at the
    // largest int. -7 / 2 is -3.5 and is cut towards zero, to -3. 1 / 0 is not finite and stores
    // 0, so the old 9 is not kept. 7 % 2.5 leaves 2, as 2.5 fits twice. A pop-up at 1 raised by 5
    // is held at 2, the last of its three labels.
    const Case cases[] = {
        {"integer entered", VariableType::Integer, SetVarMethod::SetValue, [](auto& s) { s.intValue = 5; },
         none, [](const GVar& v) { return v.val == 5; }},
        {"integer increased", VariableType::Integer, SetVarMethod::IncreaseByValue,
         [](auto& s) { s.intValue = 3; }, [](GVar& v) { v.val = 2; },
         [](const GVar& v) { return v.val == 5; }},
        {"integer increase saturates", VariableType::Integer, SetVarMethod::IncreaseByValue,
         [](auto& s) { s.intValue = 10; }, [](GVar& v) { v.val = std::numeric_limits<int>::max() - 1; },
         [](const GVar& v) { return v.val == std::numeric_limits<int>::max(); }},
        {"integer formula with tokens", VariableType::Integer, SetVarMethod::Formula,
         [](auto& s) { s.formula = "[var:1] * 2 + 7 / 2"; }, [](GVar& v) { v.val = 4; },
         [](const GVar& v) { return v.val == 11; }},  // 8 + 3.5, truncated
        {"integer formula negative", VariableType::Integer, SetVarMethod::Formula,
         [](auto& s) { s.formula = "-7 / 2"; }, none, [](const GVar& v) { return v.val == -3; }},
        {"integer formula not finite", VariableType::Integer, SetVarMethod::Formula,
         [](auto& s) { s.formula = "1 / 0"; }, [](GVar& v) { v.val = 9; },
         [](const GVar& v) { return v.val == 0; }},
        {"float formula", VariableType::Float, SetVarMethod::Formula, [](auto& s) { s.formula = "7 % 2.5"; },
         none, [](const GVar& v) { return v.floatVal == 2.0f; }},
        {"float increased", VariableType::Float, SetVarMethod::IncreaseByValue,
         [](auto& s) { s.floatValue = 0.5f; }, [](GVar& v) { v.floatVal = 1; },
         [](const GVar& v) { return v.floatVal == 1.5f; }},
        {"pop-up increased and clamped", VariableType::PopUp, SetVarMethod::IncreaseByValue,
         [](auto& s) { s.intValue = 5; }, [](GVar& v) { v.val = 1; },
         [](const GVar& v) { return v.val == 2; }},
        {"boolean", VariableType::Boolean, SetVarMethod::SetValue,
         [](auto& s) { s.boolValue = fw::BoolValue::True; }, none, [](const GVar& v) { return v.val == 1; }},
        {"text with tokens", VariableType::String, SetVarMethod::SetValue,
         [](auto& s) { s.stringValue = "[var:2]!"; }, none,
         [](const GVar& v) { return v.textVal == "Ann!"; }},
        {"text combined", VariableType::String, SetVarMethod::SetValue,
         [](auto& s) {
             // Text has its own method field beside setVarMethod. The step's text goes after the
             // old one: "a" and "b" give "ab".
             s.setVarMethodString = fw::SetVarMethodString::CombinedWithOtherString;
             s.stringValue = "b";
         },
         [](GVar& v) { v.textVal = "a"; }, [](const GVar& v) { return v.textVal == "ab"; }},
        {"vector increased", VariableType::Vector3, SetVarMethod::SetValue,
         [](auto& s) {
             // Vectors have their own method field too. The row leaves setVarMethod at SetValue,
             // yet the vector is added to: (1, 2, 3) plus (1, 1, 1) is (2, 3, 4).
             s.setVarMethodVector = fw::SetVarMethodVector::IncreaseByValue;
             s.vector3Value = {1, 1, 1};
         },
         [](GVar& v) {
             v.vector3Val = {1, 2, 3};
         },
         [](const GVar& v) { return v.vector3Val == engine::Vector3(2, 3, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables are built anew for each row, so no value or type carries over from the row
        // before.
        manager->vars.clear();
        // Variable 2 serves the row that sets "[var:2]!", which has to become "Ann!".
        AddGlobal(VariableType::String, 2).textVal = "Ann";
        GVar& v = AddGlobal(c.type, 1);
        v.popUps = {"a", "b", "c"};
        c.start(v);
        // Must come after start: values put into the manager later than this would not be in the
        // runtime copy that the step changes.
        Transfer();
        auto step = std::make_unique<fw::ActionVarSet>();
        step->target.variableID = 1;
        step->setVarMethod = c.method;
        c.configure(*step);
        fw::Cutscene* list = nullptr;
        InList(std::move(step), &list);
        list->Interact();
        EXPECT_TRUE(c.holds(Global(1)));
        // Removes the list, and the step it owns, before the next row makes another one.
        world().DestroyImmediate(list->object());
    }
}

// Checks the order of events when a linked variable is set.
TEST_F(StepsTest, SetUploadsAndAnnouncesTheChange) {
    fw::Cutscene* list = nullptr;
    fw::ActionVarSet* set = Setter(VariableType::Integer, SetVarMethod::SetValue, &list);
    // Without a link to a custom script there would be no download or upload to observe. The
    // runtime copy is changed here, since Setter has already done the transfer.
    Global(1).link = fw::VarLink::CustomScript;
    set->intValue = 3;
    auto* sceneRegister = gameEngine->GetComponent<fw::ActionListManager>();
    EventLog log;
    list->Interact();
    std::vector<std::string> events;
    for (const auto& e : log.entries) events.push_back(e.event);
    // The order matters: the current value is fetched from the linked side first, then changed,
    // and the result is sent back last.
    EXPECT_EQ(events, (std::vector<std::string>{"download", "change", "upload"}));
    EXPECT_TRUE(sceneRegister->playCutsceneOnVarChange);

    // A missing variable changes nothing.
    set->target.variableID = 42;
    // Clears the events of the first run, so the count below covers only the run with the unknown
    // ID 42.
    log.Clear();
    list->Interact();
    EXPECT_EQ(log.Count("change"), 0);
}

// The given integer is a bound that is itself never drawn: 4 allows 0 to 3, and -3 allows -2 to 0.
TEST_F(StepsTest, RandomValues) {
    fw::Cutscene* list = nullptr;
    fw::ActionVarSet* set = Setter(VariableType::Integer, SetVarMethod::SetAsRandom, &list);
    // Both bounds leave 0 as the one possible value.
    for (int bound : {0, 1}) {
        set->intValue = bound;
        for (int i = 0; i < 20; ++i) {
            // Starting from 7 shows that the step really wrote the 0.
            Global(1).val = 7;
            list->Interact();
            EXPECT_EQ(Global(1).val, 0);
        }
    }
    std::set<int> seen;
    set->intValue = 4;
    // With even draws, the chance that 200 of them miss one of four values is about 4 times 0.75
    // to the power of 200, far too small to matter.
    for (int i = 0; i < 200; ++i) {
        list->Interact();
        seen.insert(Global(1).val);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    seen.clear();
    set->intValue = -3;
    for (int i = 0; i < 200; ++i) {
        list->Interact();
        seen.insert(Global(1).val);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0}));

    // A pop-up picks one of its labels.
    Global(1).type = VariableType::PopUp;
    // The bound on the step is still -3, but a pop-up ignores it and draws from its three labels,
    // so the values are 0 to 2.
    seen.clear();
    for (int i = 0; i < 200; ++i) {
        list->Interact();
        seen.insert(Global(1).val);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

    Global(1).type = VariableType::Float;
    set->floatValue = 2;
    for (int i = 0; i < 200; ++i) {
        list->Interact();
        // For floats both ends are accepted, unlike the integer bound above.
        EXPECT_GE(Global(1).floatVal, 0.0f);
        EXPECT_LE(Global(1).floatVal, 2.0f);
    }
}

// An increase that is skipped after it has already run must not count twice. Skipping starts from
// the backup: 10 + 5 is 15 again, where adding to the current value would give 20.
TEST_F(StepsTest, SkippedIncreaseAddsOnceFromTheBackup) {
    fw::Cutscene* list = nullptr;
    fw::ActionVarSet* set = Setter(VariableType::Integer, SetVarMethod::IncreaseByValue, &list);
    set->intValue = 5;
    Global(1).val = 10;
    Global(1).BackupValue();  // taken before the skippable cutscene
    list->Interact();
    EXPECT_EQ(Global(1).val, 15);
    list->Skip();  // the player skips: the step is applied again, from the backup
    EXPECT_EQ(Global(1).val, 15);
    // The backup moves along with the result, so another increase skipped after this one would
    // build on 15 and not on 10.
    EXPECT_EQ(Global(1).backupVal, 15);

    Global(1).type = VariableType::Float;
    Global(1).floatVal = 1;
    set->floatValue = 0.5f;
    Global(1).BackupValue();
    // The same for floats: 1 + 0.5 stays 1.5 after the skip instead of growing to 2.
    list->Interact();
    list->Skip();
    EXPECT_EQ(Global(1).floatVal, 1.5f);
}

// Two list parameters take the place of what the step was given: parameter 0 names the variable to
// set and parameter 1 supplies the value.
TEST_F(StepsTest, ParametersReplaceTheVariableAndTheValue) {
    AddGlobal(VariableType::Integer, 1);
    AddGlobal(VariableType::Integer, 2);
    Transfer();
    auto step = std::make_unique<fw::ActionVarSet>();
    step->target.variableID = 1;
    step->target.parameterID = 0;
    step->setParameterID = 1;
    // This value has to lose against the 8 of parameter 1.
    step->intValue = 3;
    fw::Cutscene* list = nullptr;
    InList(std::move(step), &list);
    list->useParameters = true;
    list->parameters.resize(2);
    list->parameters[0].ID = 0;
    list->parameters[0].parameterType = fw::ParameterType::GlobalVariable;
    // For a parameter of this type the integer is the ID of a global variable, so the step is sent
    // to variable 2 and variable 1 keeps its 0.
    list->parameters[0].intValue = 2;
    list->parameters[1].ID = 1;
    list->parameters[1].parameterType = fw::ParameterType::Integer;
    list->parameters[1].intValue = 8;
    list->Interact();
    EXPECT_EQ(Global(1).val, 0);
    EXPECT_EQ(Global(2).val, 8);
    // The authored reference is not changed by the parameter.
    auto* set = static_cast<fw::ActionVarSet*>(list->actions[0].get());
    // If the step overwrote its own reference, a later run with other parameters or none would
    // start from the wrong variable.
    EXPECT_EQ(set->target.variableID, 1);
}

// The same step reaches local variables through its location, and component variables through the
// constant ID of the object that carries them.
TEST_F(StepsTest, LocalAndComponentVariables) {
    AddLocal(VariableType::Integer, 4);
    engine::Object* chest = MakeObject("Chest", 31);
    auto* variables = chest->AddComponent<fw::Variables>();
    variables->vars.push_back(MakeVar(VariableType::Integer, 0));

    auto local = std::make_unique<fw::ActionVarSet>();
    local->target.location = VariableLocation::Local;
    local->target.variableID = 4;
    local->intValue = 6;
    fw::Cutscene* localList = nullptr;
    InList(std::move(local), &localList);
    localList->Interact();
    EXPECT_EQ(locals->localVars[0].val, 6);

    auto component = std::make_unique<fw::ActionVarSet>();
    component->target.location = VariableLocation::Component;
    // Only the object is named. The variable ID stays at its default, which finds the variable
    // with ID 0 on Chest.
    component->target.variablesConstantID = 31;
    component->intValue = 9;
    fw::Cutscene* componentList = nullptr;
    InList(std::move(component), &componentList);
    componentList->Interact();
    EXPECT_EQ(variables->vars[0].val, 9);
}

// Values that come from outside the step: an animator parameter first, then the text of a menu
// element.
TEST_F(StepsTest, SetFromAnAnimatorOrAMenu) {
    engine::Object* rig = MakeObject("Rig");
    auto* animator = rig->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters.push_back({"Steps", engine::AnimatorControllerParameterType::Int, 0, 12, false});
    animator->SetController(controller);

    fw::Cutscene* list = nullptr;
    fw::ActionVarSet* set = Setter(VariableType::Integer, SetVarMethod::IncreaseByValue, &list);
    // This choice overrides the IncreaseByValue given to Setter, so 100 becomes 12 and not 112.
    set->setVarMethodIntBool = fw::SetVarMethodIntBool::SetAsAnimatorParameter;
    set->animator.Bind(rig);
    set->parameterName = "Steps";
    Global(1).val = 100;
    list->Interact();
    EXPECT_EQ(Global(1).val, 12);  // the animator's value is set, not added
    set->animator.SetConstantID(0);
    list->Interact();
    // With no animator to read from, the variable is set to 0 and does not keep the earlier 12.
    EXPECT_EQ(Global(1).val, 0);

    fw::Cutscene* textList = nullptr;
    // Replaces the integer variable 1 by a text variable with the same ID. The transfer then
    // brings the new set to run time.
    manager->vars.clear();
    AddGlobal(VariableType::String, 1);
    Transfer();
    auto text = std::make_unique<fw::ActionVarSet>();
    text->target.variableID = 1;
    text->setVarMethodString = fw::SetVarMethodString::SetAsMenuElementText;
    text->menuName = "Pause";
    text->elementName = "NameBox";
    fw::ActionVarSet* textStep = InList(std::move(text), &textList);
    // Without such a menu element the text becomes empty, with a warning.
    Global(1).textVal = "kept";
    fwtest::LogCapture logs;
    textStep->elementName = "Missing";
    textList->Interact();
    EXPECT_EQ(Global(1).textVal, "");
    EXPECT_TRUE(
        logs.Contains("Could not find MenuInput 'Missing' in Menu 'Pause'", engine::LogLevel::Warning));
}

// Checks one condition per row, again from a table. Each row runs on fresh variables and tests
// both the answer and the output that follows from it.
TEST_F(StepsTest, CheckConditions) {
    engine::Object* door = MakeObject("Door", 5);
    // A second object with the same constant ID as the door, used to show that scene objects are
    // compared by ID and not by address.
    engine::Object* doorCopy = MakeObject("Door copy", 5);
    engine::Object* wall = MakeObject("Wall");
    struct Case {
        const char* name;
        VariableType type;
        std::function<void(GVar&)> value;
        std::function<void(fw::ActionVarCheck&)> condition;
        bool holds;
    };
    using C = fw::ActionVarCheck;
    // Floats near 1000 lie about 0.00006 apart, so 1000.0005 is a different number and the row
    // passes only because the comparison has a tolerance. For text, "[var:9]" is replaced first,
    // giving "hello 42", and only checkCase = false lets that equal "HELLO 42".
    const Case cases[] = {
        {"int less", VariableType::Integer, [](GVar& v) { v.val = 2; },
         [](C& c) { c.intValue = 3, c.intCondition = fw::IntCondition::LessThan; }, true},
        {"int more", VariableType::Integer, [](GVar& v) { v.val = 2; },
         [](C& c) { c.intValue = 3, c.intCondition = fw::IntCondition::MoreThan; }, false},
        {"pop-up not equal", VariableType::PopUp, [](GVar& v) { v.val = 1; },
         [](C& c) { c.intValue = 2, c.intCondition = fw::IntCondition::NotEqualTo; }, true},
        {"float about equal", VariableType::Float, [](GVar& v) { v.floatVal = 1000.0f; },
         [](C& c) { c.floatValue = 1000.0005f; }, true},
        {"float not equal", VariableType::Float, [](GVar& v) { v.floatVal = 1.0f; },
         [](C& c) { c.floatValue = 1.1f, c.intCondition = fw::IntCondition::NotEqualTo; }, true},
        {"bool", VariableType::Boolean, [](GVar& v) { v.val = 1; },
         [](C& c) { c.boolValue = fw::BoolValue::False, c.boolCondition = fw::BoolCondition::NotEqualTo; },
         true},
        {"text ignoring case, with tokens", VariableType::String, [](GVar& v) { v.textVal = "HELLO 42"; },
         [](C& c) { c.stringValue = "hello [var:9]", c.checkCase = false; }, true},
        {"text with case", VariableType::String, [](GVar& v) { v.textVal = "HELLO"; },
         [](C& c) { c.stringValue = "hello"; }, false},
        {"vector equal", VariableType::Vector3,
         [](GVar& v) {
             v.vector3Val = {1, 2, 3};
         },
         [](C& c) {
             // Differs slightly from 3 even as a float, so vectors too are compared with a
             // tolerance.
             c.vector3Value = {1, 2, 3.000001f};
         },
         true},
        {"vector longer", VariableType::Vector3,
         [](GVar& v) {
             // The length of (3, 4, 0) is 5, just above the 4.9 it is compared with.
             v.vector3Val = {3, 4, 0};
         },
         [](C& c) { c.floatValue = 4.9f, c.vectorCondition = fw::VectorCondition::MagnitudeGreaterThan; },
         true},
        {"object by constant ID", VariableType::SceneObject, [&](GVar& v) { v.SetSceneObjectValue(door); },
         [&](C& c) { c.sceneObjectValue.Bind(doorCopy); }, true},
        {"objects differ", VariableType::SceneObject, [&](GVar& v) { v.SetSceneObjectValue(door); },
         [&](C& c) { c.sceneObjectValue.Bind(wall), c.boolCondition = fw::BoolCondition::NotEqualTo; }, true},
        {"same constant ID is not unequal", VariableType::SceneObject,
         [&](GVar& v) { v.SetSceneObjectValue(door); },
         [&](C& c) { c.sceneObjectValue.Bind(doorCopy), c.boolCondition = fw::BoolCondition::NotEqualTo; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->vars.clear();
        c.value(AddGlobal(c.type, 1));
        // Read by the token "[var:9]" in the text row.
        AddGlobal(VariableType::Integer, 9).val = 42;
        Transfer();
        fw::ActionVarCheck check;
        check.target.variableID = 1;
        c.condition(check);
        // Has to come before the condition is asked, as the step gets its values ready here. There
        // is no list, so null stands for no parameters.
        check.AssignValues(nullptr);
        EXPECT_EQ(check.CheckCondition(), c.holds);
        // Output 0 is taken when the condition holds and output 1 when it does not.
        EXPECT_EQ(check.GetNextOutputIndex(), c.holds ? 0 : 1);
    }
}

// Compares a variable with another variable in place of a fixed value, then covers two cases that
// cannot be compared.
TEST_F(StepsTest, CheckAgainstAnotherVariable) {
    AddGlobal(VariableType::Integer, 1).val = 4;
    AddGlobal(VariableType::String, 2);
    AddLocal(VariableType::Integer, 3).val = 5;
    Transfer();
    fwtest::LogCapture logs;

    fw::ActionVarCheck check;
    check.target.variableID = 1;
    check.getVarMethod = fw::GetVarMethod::LocalVariable;
    check.compare.variableID = 3;
    check.intCondition = fw::IntCondition::LessThan;
    check.AssignValues(nullptr);
    // Global variable 1 holds 4 and local variable 3 holds 5, so "less than" is true.
    EXPECT_TRUE(check.CheckCondition());

    // getVarMethod decides where the compare ID is looked up. Now it is among the globals, where 2
    // is a text and does not match the integer.
    check.getVarMethod = fw::GetVarMethod::GlobalVariable;
    check.compare.variableID = 2;
    check.AssignValues(nullptr);
    EXPECT_FALSE(check.CheckCondition());
    EXPECT_TRUE(logs.Contains("Cannot compare Var1 and Var2 as they are not the same type!",
                              engine::LogLevel::Warning));

    check.target.variableID = 77;
    // Needed again after each change of the target or compare ID, or the check would go on with
    // what was prepared before.
    check.AssignValues(nullptr);
    // A target that is not found counts as a condition that does not hold, so the list would go on
    // at output 1.
    EXPECT_FALSE(check.CheckCondition());
    EXPECT_TRUE(
        logs.Contains("Cannot check state of variable since it cannot be found!", engine::LogLevel::Warning));
}

// A sequence step gives its next output on each run. It counts either by itself or in an integer
// variable.
TEST_F(StepsTest, SequenceTakesItsOutputsInTurn) {
    // Plays the part of a list: prepare, then ask once per run. Asking moves the sequence on, so
    // an extra call would skip an output.
    auto outputs = [](fw::ActionVarSequence& step, int runs) {
        std::vector<int> seen;
        for (int i = 0; i < runs; ++i) {
            step.AssignValues(nullptr);
            seen.push_back(step.GetNextOutputIndex());
        }
        return seen;
    };
    fw::ActionVarSequence own;
    own.numSockets = 3;
    // Without a loop the sequence stays on its last output, 2.
    EXPECT_EQ(outputs(own, 5), (std::vector<int>{0, 1, 2, 2, 2}));
    fw::ActionVarSequence looping;
    looping.numSockets = 3;
    looping.doLoop = true;
    // With a loop it wraps round: after 2 comes 0.
    EXPECT_EQ(outputs(looping, 5), (std::vector<int>{0, 1, 2, 0, 1}));

    AddGlobal(VariableType::Integer, 1);
    AddGlobal(VariableType::String, 2);
    Transfer();
    fw::ActionVarSequence saved;
    saved.numSockets = 3;
    saved.saveToVariable = true;
    saved.target.variableID = 1;
    EXPECT_EQ(outputs(saved, 4), (std::vector<int>{0, 1, 2, 2}));
    // The variable holds the index for the next run. It goes 1, 2, 3 and then stays at 3, one past
    // the last output, which is why the fourth run gives 2 again.
    EXPECT_EQ(Global(1).val, 3);
    saved.doLoop = true;
    Global(1).val = 9;  // past the end
    // A stored index beyond the outputs starts again from 0 when looping, and the next run goes on
    // to 1.
    EXPECT_EQ(outputs(saved, 2), (std::vector<int>{0, 1}));

    fwtest::LogCapture logs;
    saved.target.variableID = 2;
    // -1 means that no output was chosen. The text variable exists but cannot hold a count.
    EXPECT_EQ(outputs(saved, 1), (std::vector<int>{-1}));
    EXPECT_TRUE(logs.Contains(
        "'Variable: Run sequence' Action is referencing a Variable that does not exist or is not "
        "an Integer!",
        engine::LogLevel::Warning));
    saved.numSockets = 0;
    // With no outputs at all there is nothing to choose from, and this is reported with a warning
    // of its own.
    EXPECT_EQ(outputs(saved, 1), (std::vector<int>{-1}));
    EXPECT_TRUE(logs.Contains("Could not compute Random check because no values were possible!",
                              engine::LogLevel::Warning));
}

// The value of the pop-up variable is used directly as the number of the output.
TEST_F(StepsTest, PopUpSwitchFollowsTheIndex) {
    AddGlobal(VariableType::PopUp, 1).popUps = {"a", "b", "c"};
    AddGlobal(VariableType::Integer, 2);
    Transfer();
    // Set after the transfer, on the runtime copy. 2 is the last label and also the last of the
    // three outputs.
    Global(1).val = 2;
    fw::ActionVarPopup step;
    step.numSockets = 3;
    step.target.variableID = 1;
    step.AssignValues(nullptr);
    EXPECT_EQ(step.GetNextOutputIndex(), 2);

    fwtest::LogCapture logs;
    step.target.variableID = 2;
    step.AssignValues(nullptr);
    // A plain integer is refused even though its value could serve as an index.
    EXPECT_EQ(step.GetNextOutputIndex(), -1);
    EXPECT_TRUE(logs.Contains("Variable: Pop Up switch Action is referencing a Variable that is not a PopUp!",
                              engine::LogLevel::Warning));
    step.target.variableID = 5;
    step.AssignValues(nullptr);
    EXPECT_EQ(step.GetNextOutputIndex(), -1);
    EXPECT_TRUE(logs.Contains("Variable: Pop Up switch Action is referencing a Variable that does not exist!",
                              engine::LogLevel::Warning));
}

// Copies between variables of different type and place, then applies a preset.
TEST_F(StepsTest, CopyAndPresets) {
    AddGlobal(VariableType::Float, 1).floatVal = 2.75f;
    AddGlobal(VariableType::Integer, 2).val = 3;
    fw::VarPreset preset;
    preset.ID = 4;
    preset.presetValues.resize(1);
    preset.presetValues[0].id = 2;
    preset.presetValues[0].val = 30;
    manager->varPresets.push_back(preset);
    Transfer();
    // Can follow the transfer, since local variables do not pass through the manager.
    AddLocal(VariableType::Integer, 7);

    auto copy = std::make_unique<fw::ActionVarCopy>();
    copy->oldVariable.variableID = 1;
    copy->newVariable.location = VariableLocation::Local;
    copy->newVariable.variableID = 7;
    fw::Cutscene* copyList = nullptr;
    fw::ActionVarCopy* copyStep = InList(std::move(copy), &copyList);
    copyList->Interact();
    // Copying the float 2.75 into an integer drops the fraction and gives 2. Rounding would give
    // 3.
    EXPECT_EQ(locals->localVars[0].val, 2);

    fwtest::LogCapture logs;
    // Changes the step already in the list, through the pointer that InList returned. An unknown
    // source is reported with a warning.
    copyStep->oldVariable.variableID = 99;
    copyList->Interact();
    EXPECT_TRUE(logs.Contains("Cannot copy variable since it cannot be found!", engine::LogLevel::Warning));

    auto apply = std::make_unique<fw::ActionVarPreset>();
    // Presets are found by ID and not by position: this one has ID 4 but is the first in the list.
    // It takes variable 2 from 3 to 30.
    apply->presetID = 4;
    fw::Cutscene* presetList = nullptr;
    InList(std::move(apply), &presetList);
    presetList->Interact();
    EXPECT_EQ(Global(2).val, 30);
}

// These steps are run on their own, without a list. Later parts rely on what earlier ones left in
// the variables, so their order matters.
TEST_F(StepsTest, TheGamesOwnVariableSteps) {
    engine::Object* chest = MakeObject("Chest", 8);
    auto* variables = chest->AddComponent<fw::Variables>();
    variables->vars.push_back(MakeVar(VariableType::Integer, 3, "Coins"));
    variables->vars.back().val = 2;
    AddGlobal(VariableType::String, 1);
    // This global points at Chest through its constant ID. The component steps below follow it to
    // find the Variables component they work on.
    AddGlobal(VariableType::SceneObject, 2).sceneObjectVal.SetConstantID(8);
    AddGlobal(VariableType::String, 3).textVal = " -12 ";
    Transfer();

    fw::ActionVarListSet list;
    list.variableID = 1;
    list.listLength = 3;
    list.emptyValue = "0";
    list.Run();
    // Writes the empty value three times with commas between.
    EXPECT_EQ(Global(1).textVal, "0,0,0");
    list.listLength = 0;
    list.Run();
    // A length of 0 leaves the text as it was and does not empty it.
    EXPECT_EQ(Global(1).textVal, "0,0,0");

    fw::ActionCheckCompVar check;
    check.varID = 2;
    // varID names the global that points at the object, and varID2 the variable on that object,
    // here Coins with the value 2.
    check.varID2 = 3;
    check.checkValue = 2;
    EXPECT_TRUE(check.CheckCondition());
    // From here on Coins is found by its label, so varID2 no longer decides.
    check.checkVar = fw::CheckVarBy::byName;
    check.varName = "Coins";
    check.checkValue = 5;
    EXPECT_FALSE(check.CheckCondition());

    fw::ActionSetCompVar set;
    set.varID = 2;
    set.checkVar = fw::CheckVarBy::byName;
    set.varName = "Coins";
    set.newValue = 5;
    set.Run();
    // The check still asks for 5. It failed while Coins was 2 and passes now, which shows that the
    // set step changed that same variable.
    EXPECT_TRUE(check.CheckCondition());

    fw::ActionCheckVarIsInt isInt;
    isInt.varID = 3;
    // " -12 " counts as an integer: a sign and spaces around the number are accepted.
    EXPECT_TRUE(isInt.CheckCondition());
    isInt.varID = 1;
    EXPECT_FALSE(isInt.CheckCondition());  // "0,0,0"
}

// The cap on list lengths holds in two places: reading content refuses a longer list with an
// error, while running a step cuts it down.
TEST_F(StepsTest, ListLengthsAreCapped) {
    fw::ClassRegistry classes;
    fw::RegisterActionClasses(classes);
    fw::RegisterVariableClasses(classes);
    struct Case {
        // Kept as text because it is pasted into the JSON below.
        const char* length;
        bool accepted;
    };
    // The cap itself, one above it, and a length that would need gigabytes of text.
    for (Case c : {Case{"10000", true}, Case{"10001", false}, Case{"2000000000", false}}) {
        SCOPED_TRACE(c.length);
        fw::ContentErrors errors;
        nlohmann::json doc;
        ASSERT_TRUE(fw::ParseContentJson(
            std::string(R"({"class": "ActionVarListSet", "listLength": )") + c.length + "}", "step.json", {},
            errors, doc));
        fw::ReadContext context{classes, errors, "step.json"};
        // The step that was read is not needed. Only the errors collected on the way matter.
        fw::ReadObject<fw::Action>(doc, context);
        EXPECT_EQ(errors.list().empty(), c.accepted);
        if (!c.accepted) {
            ASSERT_FALSE(errors.list().empty());
            EXPECT_NE(errors.list().front().ToString().find("a list length of at most 10000"),
                      std::string::npos);
        }
    }

    // A length set in code is cut to the cap.
    AddGlobal(VariableType::String, 1);
    Transfer();
    fw::ActionVarListSet list;
    list.variableID = 1;
    list.listLength = 2000000000;
    list.emptyValue = "0";
    list.Run();
    // n single characters and n - 1 commas make 2n - 1 characters, as "0,0,0" has 5 for a length
    // of 3.
    EXPECT_EQ(Global(1).textVal.size(), 2u * fw::ActionVarListSet::kMaxListLength - 1);
}

// Reads a step from JSON and runs it, to show that the fields reach the step and that it works
// without further setup in code.
TEST_F(StepsTest, StepsLoadFromContent) {
    // A registry of its own, so the test depends only on the two registrations that follow and not
    // on what others put into the global one.
    fw::ClassRegistry classes;
    fw::RegisterActionClasses(classes);
    fw::RegisterVariableClasses(classes);
    fw::ContentErrors errors;
    nlohmann::json doc;
    ASSERT_TRUE(fw::ParseContentJson(R"({
        "class": "ActionVarSet", "location": "Local", "variableID": 3,
        "setVarMethod": "Formula", "formula": "2 * 21",
        "endings": [{"resultAction": "Stop"}]
    })",
                                     "step.json", {}, errors, doc));
    fw::ReadContext context{classes, errors, "step.json"};
    // The "class" field decides which kind of step is made. The result comes back as the base
    // type, so the cast below proves the choice was right.
    std::unique_ptr<fw::Action> step = fw::ReadObject<fw::Action>(doc, context);
    ASSERT_TRUE(errors.list().empty()) << errors.list().front().ToString();
    auto* set = dynamic_cast<fw::ActionVarSet*>(step.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->target.location, VariableLocation::Local);
    EXPECT_EQ(set->setVarMethod, SetVarMethod::Formula);

    // The local variable is added only after the step was read: the step holds just its ID and
    // looks the variable up when it runs.
    AddLocal(VariableType::Integer, 3);
    auto* list = world().CreateObject("List")->AddComponent<fw::Cutscene>();
    // The list owns the step from here on. InList is not used, because it would replace the ending
    // that came from the content.
    list->actions.push_back(std::move(step));
    list->Interact();
    // The formula 2 * 21 gives 42.
    EXPECT_EQ(locals->localVars[0].val, 42);
}

}  // namespace
