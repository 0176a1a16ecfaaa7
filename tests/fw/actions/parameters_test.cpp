// Parameters: IDs, resolvers, save text, run-time copies on assets and the parameter steps.
#include <gtest/gtest.h>

#include <set>

#include "actions_fixture.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/content/constant_id.h"
#include "fw/variables/variables.h"

namespace fwtest {
namespace {

using fw::ActionParameter;
using fw::ParameterType;

ActionParameter Param(int id, ParameterType type) {
    ActionParameter p(id);
    p.parameterType = type;
    return p;
}

TEST(ActionParameterTest, NewIDsAvoidEveryExistingOne) {
    ActionParameter a(std::vector<int>{0, 1, 2});
    EXPECT_EQ(a.ID, 3);
    EXPECT_EQ(a.label, "Parameter 4");
    // Unsorted IDs: a single pass would land on 1, which is taken.
    EXPECT_EQ(ActionParameter(std::vector<int>{1, 0}).ID, 2);
}

TEST(ActionParameterTest, ResolversTakeOnlyFittingTypes) {
    std::vector<ActionParameter> ps = {Param(0, ParameterType::Integer), Param(1, ParameterType::Float),
                                       Param(2, ParameterType::PopUp), Param(3, ParameterType::String),
                                       Param(4, ParameterType::Boolean)};
    ps[0].intValue = 7;
    ps[1].floatValue = 2.5f;
    ps[2].intValue = 4;
    ps[3].stringValue = "text";
    ps[4].intValue = 1;
    using A = fw::Action;
    EXPECT_EQ(A::AssignInteger(&ps, 0, -5), 7);
    EXPECT_EQ(A::AssignInteger(&ps, 1, -5), -5);  // a Float parameter does not serve an integer
    EXPECT_EQ(A::AssignInteger(&ps, 2, -5), 4);   // PopUp does
    EXPECT_EQ(A::AssignInteger(&ps, 9, -5), -5);  // no such ID
    EXPECT_EQ(A::AssignInteger(&ps, -1, -5), -5);
    EXPECT_EQ(A::AssignInteger(nullptr, 0, -5), -5);
    EXPECT_FLOAT_EQ(A::AssignFloat(&ps, 1, 0), 2.5f);
    EXPECT_EQ(A::AssignString(&ps, 3, "own"), "text");
    EXPECT_EQ(A::AssignString(&ps, 0, "own"), "own");
    EXPECT_TRUE(A::AssignBoolean(&ps, 4, false));
    EXPECT_FALSE(A::AssignBoolean(&ps, 0, false));
}

class SceneParameterTest : public ActionsTest {
  protected:
    engine::Object* WithID(const std::string& name, int id) {
        engine::Object* o = world().CreateObject(name);
        o->AddComponent<fw::ConstantID>()->constantID = id;
        return o;
    }
};

TEST_F(SceneParameterTest, SceneReferencesResolveParameterThenConstantIDThenField) {
    engine::Object* byParamID = WithID("ByParamID", 11);
    engine::Object* byParamObject = world().CreateObject("ByParamObject");
    engine::Object* byStepID = WithID("ByStepID", 22);
    engine::Object* field = world().CreateObject("Field");
    std::vector<ActionParameter> ps = {Param(0, ParameterType::SceneObject)};
    using A = fw::Action;

    ps[0].intValue = 11;
    ps[0].sceneObject = byParamObject;
    EXPECT_EQ(A::AssignFile(&ps, 0, 22, field), byParamID);
    ps[0].intValue = 0;
    EXPECT_EQ(A::AssignFile(&ps, 0, 22, field), byParamObject);
    ps[0].sceneObject.Reset();
    EXPECT_EQ(A::AssignFile(&ps, 0, 22, field), nullptr);  // the step's field is not used for a parameter
    EXPECT_EQ(A::AssignFile(&ps, 5, 22, field), byStepID);
    EXPECT_EQ(A::AssignFile(&ps, 5, 0, field), field);
    EXPECT_EQ(A::AssignFile(&ps, 5, 99, field), field);
}

TEST_F(SceneParameterTest, SaveTextRoundTripsPerType) {
    engine::Object* door = WithID("Door", 42);
    std::vector<ActionParameter> ps = {
        Param(0, ParameterType::SceneObject), Param(1, ParameterType::String),
        Param(2, ParameterType::Float),       Param(3, ParameterType::Vector3),
        Param(4, ParameterType::Integer),     Param(5, ParameterType::Boolean)};
    ps[0].SetValue(door);
    ps[1].SetValue(std::string("a:b|c"));
    ps[2].SetValue(0.1f);
    ps[3].SetValue(engine::Vector3(1.5f, 0, -2));
    ps[4].SetValue(-17);
    ps[5].SetValue(1);
    std::vector<std::string> texts;
    for (const auto& p : ps) texts.push_back(p.GetSaveData());
    EXPECT_EQ(texts, (std::vector<std::string>{"42", "a*COLON*b*PIPE*c", "0.1", "1.5,0,-2", "-17", "1"}));

    std::vector<ActionParameter> back = ps;
    for (auto& p : back) p.Reset();
    for (std::size_t i = 0; i < back.size(); ++i) back[i].LoadData(texts[i]);
    EXPECT_EQ(back[0].sceneObject.get(), door);
    EXPECT_EQ(back[1].stringValue, "a:b|c");
    EXPECT_EQ(back[2].floatValue, 0.1f);
    EXPECT_EQ(back[3].vector3Value, engine::Vector3(1.5f, 0, -2));
    EXPECT_EQ(back[4].intValue, -17);
    EXPECT_EQ(back[5].intValue, 1);
}

TEST_F(SceneParameterTest, LoadingBadTextTakesDefaults) {
    LogCapture capture;
    ActionParameter v = Param(0, ParameterType::Vector3);
    v.vector3Value = {1, 2, 3};
    v.LoadData("");
    EXPECT_EQ(v.vector3Value, engine::Vector3(1, 2, 3));  // empty text changes nothing
    v.LoadData("1,2");
    EXPECT_EQ(v.vector3Value, engine::Vector3());
    v.LoadData("1,x,3");
    EXPECT_EQ(v.vector3Value, engine::Vector3(1, 0, 3));
    ActionParameter f = Param(1, ParameterType::Float);
    f.LoadData("1,5");
    EXPECT_EQ(f.floatValue, 0);
    ActionParameter i = Param(2, ParameterType::Integer);
    i.LoadData("99999999999999");
    EXPECT_EQ(i.intValue, 0);

    // A scene object without a constant ID cannot be saved.
    ActionParameter o = Param(3, ParameterType::SceneObject);
    o.SetValue(world().CreateObject("Nameless"));
    EXPECT_EQ(o.GetSaveData(), "");
    EXPECT_TRUE(
        capture.Contains("Could not save parameter data for 'Nameless' as it has no Constant ID number.",
                         engine::LogLevel::Warning));
}

TEST_F(SceneParameterTest, ListParameterDataJoinsWithTheSeparator) {
    auto* list = MakeList("Cut", {});
    list->useParameters = true;
    list->parameters = {Param(0, ParameterType::Integer), Param(1, ParameterType::String)};
    list->parameters[0].intValue = 3;
    list->parameters[1].stringValue = "x";
    EXPECT_EQ(list->GetParameterData(), "3{PARAM_SEP}x");
    list->SetParameterData("8{PARAM_SEP}y{PARAM_SEP}ignored");
    EXPECT_EQ(list->parameters[0].intValue, 8);
    EXPECT_EQ(list->parameters[1].stringValue, "y");
    list->SetParameterData("5");
    EXPECT_EQ(list->parameters[0].intValue, 5);
    EXPECT_EQ(list->parameters[1].stringValue, "y");
}

TEST_F(SceneParameterTest, AssetsHandOutRunTimeCopiesOfTheirDefaults) {
    Steps s;
    Probe(s, "A", 2, 1);
    auto asset = MakeAsset("Asset", std::move(s));
    asset->useParameters = true;
    asset->parameters = {Param(0, ParameterType::Integer)};
    asset->parameters[0].intValue = 5;

    asset->GetParameter(0)->intValue = 9;
    EXPECT_EQ(asset->parameters[0].intValue, 5);
    auto* run = fw::AdvGameLists::RunActionListAsset(asset);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetParameter(0)->intValue, 9);
    asset->GetParameter(0)->intValue = 1;  // later writes do not reach a run under way
    EXPECT_EQ(run->GetParameter(0)->intValue, 9);
    asset->ResetParameters();
    EXPECT_EQ(asset->GetParameter(0)->intValue, 5);

    asset->revertToDefaultParametersAfterRunning = true;
    asset->GetParameter(0)->intValue = 2;
    auto* second = fw::AdvGameLists::RunActionListAsset(asset, 0, 0);
    EXPECT_EQ(second->GetParameter(0)->intValue, 0);  // the integer form set it first
    EXPECT_EQ(asset->GetParameter(0)->intValue, 5);
}

TEST_F(SceneParameterTest, AssetObjectParametersGiveOnlyTheWantedKind) {
    LogCapture capture;
    auto asset = MakeAsset("Clip", {});
    std::vector<ActionParameter> ps = {Param(0, ParameterType::AssetObject)};
    ps[0].SetValue(fw::AssetObject("Clip", std::shared_ptr<const fw::ActionListAsset>(asset)));
    EXPECT_EQ(fw::Action::AssignObject<fw::ActionListAsset>(&ps, 0, nullptr), asset);
    EXPECT_EQ(fw::Action::AssignObject<engine::Vector3>(&ps, 0, nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("Cannot convert the asset 'Clip'", engine::LogLevel::Warning));
}

// ---- ActionParamSet ----

class ParamSetTest : public SceneParameterTest {
  protected:
    // A list whose only step sets its own parameter 0 of `type`.
    fw::ActionParamSet* OwnSetter(ParameterType type, fw::Cutscene** listOut) {
        Steps s;
        auto set = std::make_unique<fw::ActionParamSet>();
        set->changeOwn = true;
        set->parameterID = 0;
        set->SetOutput(Stop());
        fw::ActionParamSet* raw = set.get();
        s.push_back(std::move(set));
        auto* list = MakeList("Cut", std::move(s));
        list->useParameters = true;
        list->parameters = {Param(0, type), Param(1, type)};
        *listOut = list;
        return raw;
    }
};

TEST_F(ParamSetTest, RandomValuesStayInTheirRangeEvenWhenItIsGivenBackwards) {
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::Integer, &list);
    set->setParamMethod = fw::SetParamMethod::Random;
    for (auto range : {std::pair{1, 3}, std::pair{3, 1}}) {
        set->intValue = range.first;
        set->intValueMax = range.second;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            list->Interact();
            seen.insert(list->parameters[0].intValue);
        }
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    }

    fw::Cutscene* floats = nullptr;
    fw::ActionParamSet* f = OwnSetter(ParameterType::Float, &floats);
    f->setParamMethod = fw::SetParamMethod::Random;
    f->floatValue = 2;
    f->floatValueMax = 1;
    for (int i = 0; i < 100; ++i) {
        floats->Interact();
        EXPECT_GE(floats->parameters[0].floatValue, 1.0f);
        EXPECT_LE(floats->parameters[0].floatValue, 2.0f);
    }
}

TEST_F(ParamSetTest, UnsupportedOrMissingTargetsWarnAndTheListGoesOn) {
    LogCapture capture;
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::String, &list);
    set->setParamMethod = fw::SetParamMethod::Random;
    list->Interact();
    EXPECT_TRUE(
        capture.Contains("Parameters of type 'String' cannot be set randomly.", engine::LogLevel::Warning));

    set->parameterID = 7;
    list->Interact();
    EXPECT_TRUE(
        capture.Contains("Cannot set parameter value since it cannot be found!", engine::LogLevel::Warning));
}

TEST_F(ParamSetTest, EnteredValuesMayComeFromTheRunningListsOwnParameter) {
    fw::Cutscene* list = nullptr;
    fw::ActionParamSet* set = OwnSetter(ParameterType::Integer, &list);
    set->intValue = 4;
    list->Interact();
    EXPECT_EQ(list->parameters[0].intValue, 4);
    list->parameters[1].intValue = 12;
    set->ownParamID = 1;
    list->Interact();
    EXPECT_EQ(list->parameters[0].intValue, 12);

    set->setParamMethod = fw::SetParamMethod::CopiedFromParameter;
    set->parameterToCopyID = 1;
    list->parameters[1].intValue = 30;
    list->Interact();
    EXPECT_EQ(list->parameters[0].intValue, 30);
}

TEST_F(ParamSetTest, ASharedAssetParameterIsSeenByEveryUser) {
    auto asset = MakeAsset("Shared", {});
    Steps inner;
    Probe(inner, "A");
    asset->actions = std::move(inner);
    asset->useParameters = true;
    asset->parameters = {Param(0, ParameterType::Integer)};
    auto step = fw::ActionParamSet::CreateNew(std::shared_ptr<const fw::ActionListAsset>(asset), 0, 77);
    step->SetOutput(Stop());
    Steps s;
    s.push_back(std::move(step));
    MakeList("Setter", std::move(s))->Interact();
    EXPECT_EQ(asset->GetParameter(0)->intValue, 77);

    engine::Object* holder = world().CreateObject("User");
    holder->SetActive(false);
    auto* user = holder->AddComponent<fw::Cutscene>();
    user->source = fw::ActionListSource::AssetFile;
    user->assetFile.Set("lists/Shared.json", asset);
    holder->SetActive(true);
    EXPECT_EQ(user->GetParameter(0)->intValue, 77);
    EXPECT_EQ(user->NumActions(), 1);
}

TEST_F(ParamSetTest, ComponentVariableParametersTakeTheVariablesComponentChosenByConstantID) {
    // The holder's first components are not its variables: the Variables component is the one meant.
    engine::Object* holder = world().CreateObject("Holder");
    holder->AddComponent<fw::ConstantID>()->constantID = 515;
    auto* vars = holder->AddComponent<fw::Variables>();
    for (bool viaCheck : {false, true}) {
        SCOPED_TRACE(viaCheck ? "ActionParamCheck" : "ActionParamSet");
        if (viaCheck) {
            std::vector<ActionParameter> ps = {Param(0, ParameterType::ComponentVariable)};
            ps[0].SetValue(vars, 3);
            fw::ActionParamCheck check;
            check.parameterID = 0;
            check.compareVariables = fw::SceneRef<engine::Object>(515);
            check.compareVariableID = 3;
            check.AssignValues(&ps);
            EXPECT_EQ(check.GetNextOutputIndex(), 0);
        } else {
            fw::Cutscene* list = nullptr;
            fw::ActionParamSet* set = OwnSetter(ParameterType::ComponentVariable, &list);
            set->variables = fw::SceneRef<engine::Object>(515);
            set->intValue = 3;
            list->Interact();
            EXPECT_EQ(list->parameters[0].variables.get(), vars);
            EXPECT_EQ(list->parameters[0].intValue, 3);
            list->Kill();
        }
    }
}

// ---- ActionParamCheck ----

struct CheckCase {
    const char* name;
    ParameterType type;
    void (*setUp)(ActionParameter& p, fw::ActionParamCheck& c);
    int output;
};

class ParamCheckTest : public SceneParameterTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(ParamCheckTest, ChoosesItsOutput) {
    const CheckCase& c = GetParam();
    std::vector<ActionParameter> ps = {Param(0, c.type)};
    fw::ActionParamCheck check;
    check.parameterID = 0;
    c.setUp(ps[0], check);
    check.AssignValues(&ps);
    EXPECT_EQ(check.GetNextOutputIndex(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ParamCheckTest,
    testing::Values(CheckCase{"NoObjectOnEitherSide", ParameterType::SceneObject, [](auto&, auto&) {}, 0},
                    CheckCase{"VectorsWithinTolerance", ParameterType::Vector3,
                              [](ActionParameter& p, fw::ActionParamCheck& c) {
                                  p.vector3Value = {1, 2, 3};
                                  c.vector3Value = {1, 2.000001f, 3};
                              },
                              0},
                    CheckCase{"VectorMagnitude", ParameterType::Vector3,
                              [](ActionParameter& p, fw::ActionParamCheck& c) {
                                  p.vector3Value = {3, 4, 0};
                                  c.vectorCondition = fw::VectorCondition::MagnitudeGreaterThan;
                                  c.floatValue = 5;
                              },
                              1},
                    CheckCase{"IntegerLessThan", ParameterType::Integer,
                              [](ActionParameter& p, fw::ActionParamCheck& c) {
                                  p.intValue = 2;
                                  c.intValue = 3;
                                  c.intCondition = fw::IntCondition::LessThan;
                              },
                              0},
                    CheckCase{"FloatApproximatelyEqual", ParameterType::Float,
                              [](ActionParameter& p, fw::ActionParamCheck& c) {
                                  p.floatValue = 0.1f + 0.2f;
                                  c.floatValue = 0.3f;
                              },
                              0},
                    CheckCase{"StringNotEqual", ParameterType::String,
                              [](ActionParameter& p, fw::ActionParamCheck& c) {
                                  p.stringValue = "a";
                                  c.stringValue = "a";
                                  c.boolCondition = fw::BoolCondition::NotEqualTo;
                              },
                              1},
                    CheckCase{"VariableWithoutID", ParameterType::GlobalVariable,
                              [](ActionParameter&, fw::ActionParamCheck& c) { c.compareVariableID = -1; },
                              -1},
                    CheckCase{"MissingParameter", ParameterType::Integer,
                              [](ActionParameter&, fw::ActionParamCheck& c) { c.parameterID = 5; }, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fwtest
