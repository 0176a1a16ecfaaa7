/*
 * Asks whether the text of one global String variable parses as an integer. The lookup and the
 * type test come first, because textVal is only worth parsing on a String variable.
 */
#include "fw/variables/steps/action_check_var_is_int.h"

#include "fw/core/saved_text.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

ActionCheckVarIsInt::ActionCheckVarIsInt() {
    category = ActionCategory::Custom;
    title = "Check if variable is int";
    description = "Checks whether a global String variable holds a whole number.";
}

void ActionCheckVarIsInt::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("varID", varID);
}

bool ActionCheckVarIsInt::CheckCondition() {
    GVar* var = GlobalVariables::GetVariable(varID, true);
    // A missing or wrongly typed variable gives the same false as text that does not parse; only
    // the warning tells the two apart.
    if (!var || var->type != VariableType::String) {
        LogWarning("Cannot check variable " + std::to_string(varID) +
                   " since it cannot be found or is not a String!");
        return false;
    }
    int value = 0;
    // Only the success flag is used; the parsed number is dropped.
    return SavedText::TryParseInt(var->textVal, value);
}

}  // namespace fw
