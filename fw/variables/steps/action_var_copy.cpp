/*
 * Copies the value of one variable into another, whose type may differ. AssignValues resolves both
 * references, and Run then looks both variables up and changes nothing unless both are found.
 */
#include "fw/variables/steps/action_var_copy.h"

#include "fw/variables/gvar.h"

namespace fw {

namespace {
// Both references are the same kind of object, so each needs its own set of field names to keep
// their entries apart.
constexpr VariableReference::Names kOldNames{"oldLocation", "oldVariableID", "oldParameterID", "oldVariables",
                                             "oldVariablesConstantID"};
constexpr VariableReference::Names kNewNames{"newLocation", "newVariableID", "newParameterID", "newVariables",
                                             "newVariablesConstantID"};
}  // namespace

ActionVarCopy::ActionVarCopy() {
    category = ActionCategory::Variable;
    title = "Copy";
    description = "Copies the value of one variable into another, converting it to the other's type.";
}

void ActionVarCopy::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    oldVariable.VisitFields(v, kOldNames);
    newVariable.VisitFields(v, kNewNames);
}

void ActionVarCopy::AssignValues(std::vector<ActionParameter>* parameters) {
    oldVariable.Resolve(parameters, parentList_);
    newVariable.Resolve(parameters, parentList_);
}

float ActionVarCopy::Run() {
    GVar* from = oldVariable.variable();
    GVar* to = newVariable.variable();
    if (!from || !to) {
        LogWarning("Cannot copy variable since it cannot be found!");
        return 0;
    }
    to->CopyFromVariable(*from, oldVariable.location);
    // Upload follows the copy so that the new value is the one sent on, and the notification comes
    // last, when variable and link are both up to date.
    newVariable.Upload();
    NotifyVariableChanged();
    return 0;
}

}  // namespace fw
