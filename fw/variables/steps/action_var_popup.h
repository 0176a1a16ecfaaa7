// ActionVarPopup ("Variable: Pop Up switch"): follows the output numbered by a PopUp variable's
// current index (one output per label).
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionVarPopup : public ActionCheckMultiple {
  public:
    ActionVarPopup();
    FW_ACTION_CLONE(ActionVarPopup)

    VariableReference target;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    int GetNextOutputIndex() override;

  private:
    ActionList* parentList_ = nullptr;
};

}  // namespace fw
