// The parameter steps and the runner reach the real variables: copying a global into a parameter,
// random pop-up values, comparing variable parameters, values read from an animator, and the backup
// of the variables when the last blocking list ends.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "flow_fixture.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/content/constant_id.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"

namespace fwtest {
namespace {

using fw::ParameterType;

// Only the ID and type are filled in, so a test then sets just the fields that its type reads,
// such as intValue for an Integer or constantID as well for a ComponentVariable.
fw::ActionParameter Param(int id, ParameterType type) {
    fw::ActionParameter p;
    p.ID = id;
    p.parameterType = type;
    return p;
}

class ParameterVariablesTest : public FlowTest {
  protected:
    // A list whose only step sets its own parameter 0 of `type`.
    fw::ActionParamSet* OwnSetter(ParameterType type, fw::Cutscene** listOut) {
        Steps s;
        auto* set = Add<fw::ActionParamSet>(s);
        // With changeOwn the step writes to the list it sits in, which is why the tests read the
        // outcome from `list->parameters[0]`.
        set->changeOwn = true;
        set->parameterID = 0;
        set->SetOutput(Stop());
        // Callers go on configuring `set` after this move, so they rely on the step object staying
        // at the same address when the container that holds it changes hands.
        auto* list = MakeList("Setter", std::move(s));
        list->useParameters = true;
        // The ID given here must match the step's parameterID of 0, or the step would find no
        // parameter to write to.
        list->parameters = {Param(0, type)};
        *listOut = list;
        return set;
    }
};

TEST_F(ParameterVariablesTest, AParameterCopiesAGlobalVariable) {
    AddGlobal(fw::VariableType::Integer, 4).val = 9;
    AddGlobal(fw::VariableType::String, 5, "moor");
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::Integer, &list);
    set->setParamMethod = fw::SetParamMethod::CopiedFromGlobalVariable;
    set->globalVariableID = 4;
    list->Interact();
    EXPECT_EQ(list->parameters[0].intValue, 9);

    // The same list and step run again with the parameter retyped, so the field to write has to be
    // chosen from the type during the run: first 9 lands in intValue, then "moor" in stringValue.
    list->parameters[0].parameterType = ParameterType::String;
    set->globalVariableID = 5;
    list->Interact();
    EXPECT_EQ(list->parameters[0].stringValue, "moor");
}

TEST_F(ParameterVariablesTest, ARandomPopUpTakesEachOfItsPresetsValues) {
    auto manager = std::make_shared<fw::VariablesManagerFields>();
    manager->popUpLabelData.push_back(fw::PopUpLabelData({}, {"north", "east", "south"}));
    // The pop-up's values and labels are found through the installed manager, so it has to be in
    // place before the list runs. It is shared state, so the last line of the test takes it out
    // again.
    fw::variables_core::SetManager(manager);
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::PopUp, &list);
    // The ID is read back from the stored preset rather than written as a number, so the parameter
    // refers to this preset whatever ID it has.
    list->parameters[0].popUpID = manager->popUpLabelData[0].id;
    set->setParamMethod = fw::SetParamMethod::Random;
    std::set<int> seen;
    // A hundred draws make a false failure negligible: the chance that one given value out of
    // three never comes up is (2/3)^100, about 2.5e-18.
    for (int i = 0; i < 100; ++i) {
        // Since -1 is not a valid index, a run that fails to write the parameter leaves -1 in
        // `seen` and breaks the comparison below.
        list->parameters[0].intValue = -1;
        list->Interact();
        seen.insert(list->parameters[0].intValue);
    }
    // Values are zero-based indexes into the three labels. Comparing whole sets catches a missing
    // index as well as one past the end, such as 3.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Its text is the label of its value.
    list->parameters[0].intValue = 2;
    EXPECT_EQ(list->parameters[0].GetValueAsString(), "south");
    fw::variables_core::SetManager(nullptr);
}

TEST_F(ParameterVariablesTest, AVariableParameterIsComparedWithAnExistingVariable) {
    AddGlobal(fw::VariableType::Integer, 6);
    std::vector<fw::ActionParameter> ps = {Param(0, ParameterType::GlobalVariable)};
    ps[0].intValue = 6;
    fw::ActionParamCheck check;
    check.parameterID = 0;
    check.compareVariableID = 6;
    // The step gets its parameter values here, before it is asked for an output. The call is
    // repeated below once compareVariableID has changed, so that the second answer is based on the
    // new ID.
    check.AssignValues(&ps);
    EXPECT_EQ(check.GetNextOutputIndex(), 0);
    check.compareVariableID = 7;  // no such variable
    check.AssignValues(&ps);
    // The parameter still names variable 6, so the comparison fails and the step takes output 1,
    // where a match took output 0.
    EXPECT_EQ(check.GetNextOutputIndex(), 1);
}

TEST_F(ParameterVariablesTest, VariableParametersNameTheirVariableWithTheComponentFoundByConstantID) {
    // The global holds 3 and the chest's variable holds 5, so a lookup in the wrong place shows up
    // as a wrong value.
    AddGlobal(fw::VariableType::Integer, 4).val = 3;
    engine::Object* chest = world().CreateObject("Chest");
    chest->AddComponent<fw::ConstantID>()->constantID = 77;
    auto* chestVariables = chest->AddComponent<fw::Variables>();
    fw::GVar gold;
    gold.type = fw::VariableType::Integer;
    gold.id = 2;
    gold.label = "Gold";
    gold.val = 5;
    chestVariables->vars = {gold};

    // As content writes them: the variable's ID, and for a component variable the constant ID of
    // the object whose variables component holds it.
    std::vector<fw::ActionParameter> ps = {Param(0, ParameterType::GlobalVariable),
                                           Param(1, ParameterType::ComponentVariable),
                                           Param(2, ParameterType::Integer)};
    ps[0].intValue = 4;
    ps[1].constantID = 77;
    ps[1].intValue = 2;
    // This is the same number as in ps[0], where it names global 4. Just the Integer type keeps it
    // from being taken as a variable ID.
    ps[2].intValue = 4;

    // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null would
    // crash the whole test program.
    ASSERT_NE(ps[0].GetVariable(), nullptr);
    EXPECT_EQ(ps[0].GetVariable()->val, 3);
    EXPECT_EQ(ps[1].VariablesComponent(), chestVariables);
    ASSERT_NE(ps[1].GetVariable(), nullptr);
    EXPECT_EQ(ps[1].GetVariable()->val, 5);
    EXPECT_EQ(ps[1].GetLabel(), "Gold");
    EXPECT_EQ(ps[2].GetVariable(), nullptr);  // an Integer names no variable

    fw::GVar own;
    // Three outcomes are told apart here: parameter 1 gives the variable it names, parameter 2
    // exists but names none and gives null, and ID 9 matches no parameter and gives back the
    // variable passed in.
    EXPECT_EQ(fw::Action::AssignVariable(&ps, 1, &own), ps[1].GetVariable());
    EXPECT_EQ(fw::Action::AssignVariable(&ps, 2, &own), nullptr);
    EXPECT_EQ(fw::Action::AssignVariable(&ps, 9, &own), &own);  // no such parameter: the step's own
    EXPECT_EQ(fw::Action::AssignVariablesComponent(&ps, 1, nullptr), chestVariables);
}

TEST_F(ParameterVariablesTest, AParameterIsReadFromAnAnimator) {
    engine::Object* horse = world().CreateObject("Horse");
    auto* animator = horse->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters = {{"Speed", engine::AnimatorControllerParameterType::Float},
                              {"Steps", engine::AnimatorControllerParameterType::Int},
                              {"Galloping", engine::AnimatorControllerParameterType::Bool}};
    // The controller declares the parameter names and types, so it is set before the calls that
    // give those parameters their values.
    animator->SetController(controller);
    animator->SetFloat("Speed", 2.5f);
    animator->SetInteger("Steps", 4);
    animator->SetBool("Galloping", true);

    struct Case {
        ParameterType type;
        const char* name;
    } cases[] = {{ParameterType::Float, "Speed"},
                 {ParameterType::Integer, "Steps"},
                 {ParameterType::Boolean, "Galloping"}};
    for (const Case& c : cases) {
        fw::Cutscene* list = nullptr;
        fw::ActionParamSet* set = OwnSetter(c.type, &list);
        set->setParamMethod = fw::SetParamMethod::CopiedFromAnimator;
        set->animator.Bind(horse);
        set->animatorParameterName = c.name;
        list->Interact();
        const fw::ActionParameter& p = list->parameters[0];
        if (c.type == ParameterType::Float) {
            EXPECT_FLOAT_EQ(p.floatValue, 2.5f);
        } else {
            // A Boolean parameter keeps its value in intValue, so Galloping reads back as 1 while
            // Steps reads back as 4.
            EXPECT_EQ(p.intValue, c.type == ParameterType::Integer ? 4 : 1);
        }
    }

    LogCapture capture;
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::Float, &list);
    // The first run has neither an animator nor a parameter name and stops at the missing
    // animator. Binding the horse then leaves just the name missing, so the second run reaches the
    // other warning.
    set->setParamMethod = fw::SetParamMethod::CopiedFromAnimator;
    list->Interact();
    EXPECT_TRUE(capture.Contains("because no Animator was found", engine::LogLevel::Warning));
    set->animator.Bind(horse);
    list->Interact();
    EXPECT_TRUE(capture.Contains("no Animator parameter was named", engine::LogLevel::Warning));
}

TEST_F(ParameterVariablesTest, EndingTheLastBlockingListBacksUpTheVariables) {
    fw::GVar& coins = AddGlobal(fw::VariableType::Integer, 1);
    coins.val = 3;
    // The backup starts at 3, so finding 7 at the end shows that a new backup was taken after the
    // change.
    coins.BackupValue();
    Steps s;
    auto* pause = Add<fw::ActionPause>(s);
    // The pause keeps the list running after Interact returns, which leaves time to change the
    // variable before the list ends.
    pause->timeToPause = 0.1f;
    pause->SetOutput(Stop());
    auto* list = MakeList("Blocking", std::move(s));
    list->Interact();
    coins.val = 7;  // changed while the cutscene plays
    FramesUntil([&] { return !sceneRegister->IsListRunning(list); });
    EXPECT_EQ(coins.backupVal, 7);  // a later skip starts from here
}

}  // namespace
}  // namespace fwtest
