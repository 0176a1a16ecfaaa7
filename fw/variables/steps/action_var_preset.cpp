/*
 * Applies a numbered preset to the scene's locals or to the globals and then signals the change.
 * Run uses only the ID that AssignValues worked out from the parameter or presetID; without that
 * call the ID is still 0.
 */
#include "fw/variables/steps/action_var_preset.h"

#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_step_target.h"
#include "fw/variables/variables_core.h"

namespace fw {

ActionVarPreset::ActionVarPreset() {
    category = ActionCategory::Variable;
    title = "Assign preset";
    description = "Gives variables the values of a preset.";
}

void ActionVarPreset::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("location", location);
    v.Field("presetID", presetID);
    v.Field("presetParameterID", presetParameterID);
    v.Field("ignoreOptionLinked", ignoreOptionLinked);
}

void ActionVarPreset::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePresetID_ = AssignInteger(parameters, presetParameterID, presetID);
}

float ActionVarPreset::Run() {
    // Any location but Local takes the global branch, the only one that uses ignoreOptionLinked.
    // Without a runtime nothing is assigned, yet the notification still goes out.
    if (location == VariableLocation::Local) {
        LocalVariables::AssignFromPreset(runtimePresetID_, LocalVariablesFor(parentList_));
    } else if (RuntimeVariables* runtime = variables_core::Runtime()) {
        runtime->AssignFromPreset(runtimePresetID_, ignoreOptionLinked);
    }
    NotifyVariableChanged();
    return 0;
}

}  // namespace fw
