/*
 * Tests one item of a separated text list held in a String variable. AssignValues turns the two
 * authored texts into runtime ones and has to run before CheckCondition, which would otherwise
 * compare with stale or empty text. CheckCondition then finds the variable, splits its text afresh
 * and either searches for the item or compares the one at a position.
 */
#include "fw/actions/steps/flow/action_list_check.h"

#include <algorithm>

#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/text_list.h"
#include "fw/variables/gvar.h"

namespace fw {

ActionListCheck::ActionListCheck() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionListCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("listVarID", listVarID);
    v.Field("typeVar", typeVar);
    v.Field("changeType", changeType);
    v.Field("checkValue", checkValue);
    v.Field("myPos", myPos);
}

void ActionListCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeValue_ = TextTokens::Convert(checkValue, parameters);
    runtimePos_ = TextTokens::Convert(myPos, parameters);
}

bool ActionListCheck::CheckCondition() {
    GVar* list = TextList::FindVariable(listVarID, typeVar == TypeVar::global, parentList_);
    if (!list || list->type != VariableType::String) {
        LogWarning("Cannot check the list in variable " + std::to_string(listVarID) +
                       " since it cannot be found or is not a String!",
                   parentList_ ? parentList_->object() : nullptr);
        return false;
    }
    const std::vector<std::string> items = TextList::Split(list->TextValue());
    if (changeType == ListCheckType::listContains) {
        auto found = std::find(items.begin(), items.end(), runtimeValue_);
        if (found == items.end()) return false;
        // The first match wins: "b" in "a,b,b" gives 1. A failed search leaves pos as it was.
        pos = static_cast<int>(found - items.begin());
        return true;
    }
    // The indexing below relies on ReadPosition having accepted the position against the item
    // count.
    if (!TextList::ReadPosition(runtimePos_, items.size(), *this, pos)) return false;
    return items[static_cast<std::size_t>(pos)] == runtimeValue_;
}

}  // namespace fw
