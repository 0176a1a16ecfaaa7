// ActionContainerCheck ("Container: Check"): whether a container holds an item, or how many units.
#pragma once

#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/core/component_ref.h"
#include "fw/inventory/steps/container_step_target.h"

namespace fw {

// CheckCondition supplies the yes or no answer for the base check step. The authored choices stay
// in the public fields, apart from the private runtime values.
class ActionContainerCheck : public ActionCheck {
  public:
    ActionContainerCheck();
    FW_ACTION_CLONE(ActionContainerCheck)

    ContainerReference target;
    int invID = 0;
    int invParameterID = -1;
    bool doCount = false;
    // Has no parameter ID beside it, unlike the same field in ActionInventoryCheck.
    int intValue = 1;
    IntCondition intCondition = IntCondition::EqualTo;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    ComponentRef<Container> container_;
    int runtimeInvID_ = 0;
};

}  // namespace fw
