/*
 * Builds a text of equal values parted by commas and stores it in a global or local String
 * variable. The length is checked both when the fields are visited and in Run, since code can set
 * listLength directly.
 */
#include "fw/variables/steps/action_var_list_set.h"

#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

namespace {
bool IsListLength(const int& length) {
    return length <= ActionVarListSet::kMaxListLength;
}
}  // namespace

ActionVarListSet::ActionVarListSet() {
    category = ActionCategory::Custom;
    title = "Set list";
    description = "Fills a String variable with a comma-separated list of empty values.";
}

void ActionVarListSet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("listLength", listLength, Accepting<&IsListLength>("a list length of at most 10000"));
    v.Field("variableID", variableID);
    v.Field("emptyValue", emptyValue);
    v.Field("typeVar", typeVar);
}

float ActionVarListSet::Run() {
    // A length of zero or less leaves the variable as it was; it does not empty it.
    if (listLength < 1) return 0;
    const bool global = typeVar == TypeVar::global;
    GVar* var = global ? GlobalVariables::GetVariable(variableID)
                       : LocalVariables::GetVariable(variableID, LocalVariablesFor(parentList_));
    if (!var || var->type != VariableType::String) {
        LogWarning("Cannot set the list of variable " + std::to_string(variableID) +
                   " since it cannot be found or is not a String!");
        return 0;
    }
    int length = listLength;
    if (length > kMaxListLength) {
        LogWarning("The list length " + std::to_string(listLength) + " is more than " +
                   std::to_string(kMaxListLength) + "; the list is cut to that length.");
        length = kMaxListLength;
    }
    std::string text;
    // The cast comes first so that the product is worked out in size_t. The extra 1 leaves room
    // for a comma: three copies of "0" reserve 6 and fill 5 with "0,0,0".
    text.reserve(static_cast<std::size_t>(length) * (emptyValue.size() + 1));
    for (int i = 0; i < length; ++i) {
        // The comma goes before each value but the first, so none trails. With an empty
        // emptyValue, a length of 3 gives ",,".
        if (i > 0) text += ',';
        text += emptyValue;
    }
    var->SetTextValue(text);
    if (global) var->Upload(VariableLocation::Global);
    return 0;
}

}  // namespace fw
