/*
 * Turns the current index of a PopUp variable into the number of the output to follow.
 * AssignValues resolves the reference beforehand; GetNextOutputIndex looks the variable up and
 * returns -1, after a warning, when no output can be chosen.
 */
#include "fw/variables/steps/action_var_popup.h"

#include <algorithm>

#include "fw/variables/gvar.h"

namespace fw {

ActionVarPopup::ActionVarPopup() {
    category = ActionCategory::Variable;
    title = "Pop Up switch";
    description = "Follows the output that matches the current value of a PopUp variable.";
}

void ActionVarPopup::VisitFields(FieldVisitor& v) {
    ActionCheckMultiple::VisitFields(v);
    target.VisitFields(v);
}

void ActionVarPopup::AssignValues(std::vector<ActionParameter>* parameters) {
    target.Resolve(parameters, parentList_);
}

int ActionVarPopup::GetNextOutputIndex() {
    GVar* var = target.variable();
    if (!var) {
        LogWarning("Variable: Pop Up switch Action is referencing a Variable that does not exist!");
        return -1;
    }
    if (var->type != VariableType::PopUp) {
        LogWarning("Variable: Pop Up switch Action is referencing a Variable that is not a PopUp!");
        return -1;
    }
    // This must come before the clamp, since with no outputs the upper bound would be -1, below
    // the lower bound 0, which std::clamp does not permit.
    if (numSockets <= 0) {
        LogWarning("Could not compute Random check because no values were possible!");
        return -1;
    }
    // An index the outputs do not cover (labels added since) takes the nearest output.
    return std::clamp(var->IntegerValue(), 0, numSockets - 1);
}

}  // namespace fw
