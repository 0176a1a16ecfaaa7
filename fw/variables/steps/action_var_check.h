// ActionVarCheck ("Variable: Check"): compares a variable with an entered value or with a second
// variable (global, local or component, by getVarMethod), and follows output 0 when the condition
// holds, else output 1. The variable is on the left: LessThan means variable < value.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionVarCheck : public ActionCheck {
  public:
    ActionVarCheck();
    FW_ACTION_CLONE(ActionVarCheck)

    VariableReference target;
    // The parameter that may supply the entered value.
    int checkParameterID = -1;
    GetVarMethod getVarMethod = GetVarMethod::EnteredValue;
    // The second variable; its location follows getVarMethod.
    VariableReference compare;

    BoolValue boolValue = BoolValue::True;
    BoolCondition boolCondition = BoolCondition::EqualTo;
    int intValue = 0;
    IntCondition intCondition = IntCondition::EqualTo;
    float floatValue = 0;
    std::string stringValue;
    bool checkCase = true;
    engine::Vector3 vector3Value;
    VectorCondition vectorCondition = VectorCondition::EqualTo;
    SceneRef<engine::Object> sceneObjectValue;
    int sceneObjectConstantID = 0;
    std::string objectValueName;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    bool Compare(const GVar& var, const GVar* other) const;

    ActionList* parentList_ = nullptr;
    bool runtimeBool_ = false;
    int runtimeInt_ = 0;
    float runtimeFloat_ = 0;
    std::string runtimeString_;
    engine::Vector3 runtimeVector_;
    engine::Handle<engine::Object> runtimeObject_;
    AssetObject runtimeAsset_;
};

}  // namespace fw
