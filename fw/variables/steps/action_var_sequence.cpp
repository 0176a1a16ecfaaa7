/*
 * Returns the current output, counted from 0, and moves the stored position on in the same call,
 * so each extra call to GetNextOutputIndex skips an output. The variable and the step's own
 * counter are separate positions; saveToVariable decides which one is used.
 */
#include "fw/variables/steps/action_var_sequence.h"

#include <algorithm>

#include "fw/variables/gvar.h"

namespace fw {

ActionVarSequence::ActionVarSequence() {
    category = ActionCategory::Variable;
    title = "Run sequence";
    description = "Follows its outputs in turn, one each time it runs.";
}

void ActionVarSequence::VisitFields(FieldVisitor& v) {
    ActionCheckMultiple::VisitFields(v);
    v.Field("doLoop", doLoop);
    v.Field("saveToVariable", saveToVariable);
    target.VisitFields(v);
    v.Field("ownVarValue", ownVarValue);
}

void ActionVarSequence::AssignValues(std::vector<ActionParameter>* parameters) {
    if (saveToVariable) target.Resolve(parameters, parentList_);
}

int ActionVarSequence::GetNextOutputIndex() {
    if (numSockets <= 0) {
        LogWarning("Could not compute Random check because no values were possible!");
        return -1;
    }
    if (saveToVariable) {
        GVar* var = target.variable();
        if (!var) return -1;
        if (var->type != VariableType::Integer) {
            LogWarning(
                "'Variable: Run sequence' Action is referencing a Variable that does not exist or is not an "
                "Integer!");
            return -1;
        }
        // The variable may hold any number, so it is first brought into range. Zero and negatives
        // become 1, the first output; with 3 outputs, 7 becomes 1 when looping and 3 otherwise.
        int current = std::max(var->IntegerValue(), 1);
        if (current > numSockets) current = doLoop ? 1 : numSockets;
        int next = current + 1;
        if (next > numSockets) next = doLoop ? 1 : numSockets;
        // With 3 outputs and a stored 3, the call returns 2 and stores 1 when looping, or 3 again
        // when not.
        var->SetIntegerValue(next);
        target.Upload();
        return current - 1;
    }
    // The counter is a visited field and may not fit the present outputs. With 3 outputs, 5
    // restarts at 0 when looping and otherwise becomes 2.
    if (ownVarValue < 0 || ownVarValue >= numSockets)
        ownVarValue = doLoop ? 0 : std::clamp(ownVarValue, 0, numSockets - 1);
    int output = ownVarValue;
    ++ownVarValue;
    if (ownVarValue >= numSockets) ownVarValue = doLoop ? 0 : numSockets - 1;
    return output;
}

}  // namespace fw
