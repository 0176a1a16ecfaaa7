// ActionVarCopy ("Variable: Copy"): copies one variable's value into another, converting between
// types (see GVar::CopyFromVariable), and uploads the new value to its link.
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionVarCopy : public Action {
  public:
    ActionVarCopy();
    FW_ACTION_CLONE(ActionVarCopy)

    VariableReference oldVariable;
    VariableReference newVariable;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
};

}  // namespace fw
