/*
 * Edits or queries a list of texts that is kept as one joined string in a String variable.
 * AssignValues has to come first, since Run works with the texts it converts. Run finds the list
 * variable, splits its text into items, reads a position where the operation needs one, and then
 * performs the operation. Changes are joined back into the same variable, while queries leave it
 * alone and put their answer in a second variable found through ResultVariable.
 */
#include "fw/actions/steps/flow/action_access_list.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/steps/flow/text_list.h"
#include "fw/variables/gvar.h"

namespace fw {

ActionAccessList::ActionAccessList() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionAccessList::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("listVarID", listVarID);
    v.Field("typeVar", typeVar);
    v.Field("changeType", changeType);
    v.Field("myPos", myPos);
    v.Field("newValue", newValue);
    v.Field("idVarToSet", idVarToSet);
    v.Field("typeVarToSet", typeVarToSet);
}

// Both texts are converted whichever operation is chosen; Run uses the ones it needs.
void ActionAccessList::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimePos_ = TextTokens::Convert(myPos, parameters);
    runtimeValue_ = TextTokens::Convert(newValue, parameters);
}

// Finds and checks the variable, but leaves writing the value to the caller. A missing variable or
// one of another type gives a warning and null, so callers must test the result.
GVar* ActionAccessList::ResultVariable(VariableType type) const {
    const bool global = typeVarToSet == TypeVarToSet::global;
    GVar* var = TextList::FindVariable(idVarToSet, global, parentList_);
    if (!var || var->type != type) {
        LogWarning("Cannot write the list's " +
                       std::string(type == VariableType::String ? "item" : "number") + " to variable " +
                       std::to_string(idVarToSet) + " since it cannot be found or is not " +
                       (type == VariableType::String ? "a String!" : "an Integer!"),
                   parentList_ ? parentList_->object() : nullptr);
        return nullptr;
    }
    return var;
}

float ActionAccessList::Run() {
    const engine::Object* context = parentList_ ? parentList_->object() : nullptr;
    const bool globalList = typeVar == TypeVar::global;
    GVar* list = TextList::FindVariable(listVarID, globalList, parentList_);
    if (!list || list->type != VariableType::String) {
        LogWarning("Cannot work with the list in variable " + std::to_string(listVarID) +
                       " since it cannot be found or is not a String!",
                   context);
        return 0;
    }
    std::vector<std::string> items = TextList::Split(list->TextValue());

    const bool usesPosition = changeType == AccessListChangeType::replace ||
                              changeType == AccessListChangeType::remove ||
                              changeType == AccessListChangeType::getItem;
    // Must come before the switch, because replace, remove and getItem index the items without a
    // check of their own. On failure the step ends with the list and the result variable
    // untouched. Other operations can see a pos left from an earlier run, but do not use it.
    if (usesPosition && !TextList::ReadPosition(runtimePos_, items.size(), *this, pos)) return 0;
    const auto at = static_cast<std::size_t>(pos);

    bool store = true;
    switch (changeType) {
        case AccessListChangeType::add:
            items.push_back(runtimeValue_);
            break;
        case AccessListChangeType::replace:
            items[at] = runtimeValue_;
            Log("#: " + std::to_string(pos) + " value: " + runtimeValue_);
            break;
        case AccessListChangeType::remove:
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case AccessListChangeType::getItem: {
            // If the result variable is the list variable itself, storing the list afterwards
            // would overwrite the item just written.
            store = false;
            if (GVar* result = ResultVariable(VariableType::String)) {
                result->SetTextValue(items[at]);
                if (typeVarToSet == TypeVarToSet::global) result->Upload(VariableLocation::Global);
            }
            break;
        }
        case AccessListChangeType::getPosOfItem:
        case AccessListChangeType::getNumberOfItems: {
            store = false;
            int number = static_cast<int>(items.size());
            if (changeType == AccessListChangeType::getPosOfItem) {
                // Compares whole items exactly and stops at the first match: looking for b in
                // a,b,b gives 1, and an absent item gives -1.
                auto found = std::find(items.begin(), items.end(), runtimeValue_);
                number = found == items.end() ? -1 : static_cast<int>(found - items.begin());
            }
            if (GVar* result = ResultVariable(VariableType::Integer)) {
                result->SetIntegerValue(number);
                if (typeVarToSet == TypeVarToSet::global) result->Upload(VariableLocation::Global);
            }
            break;
        }
        case AccessListChangeType::shuffle: {
            // Each item gets a random key and the list is sorted by key.
            std::vector<std::pair<std::uint32_t, std::string>> keyed;
            keyed.reserve(items.size());
            std::mt19937& random = ActionListAssetManager::Random();
            for (auto& item : items)
                keyed.emplace_back(static_cast<std::uint32_t>(random()), std::move(item));
            // Only the keys are compared, so items with equal keys keep their earlier order. There
            // is one entry per item, which lets the loop below refill the moved-from strings by
            // index.
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
            break;
        }
        case AccessListChangeType::sortAsc:
            // Items compare as text, not as numbers, so 10 comes before 9.
            std::sort(items.begin(), items.end());
            break;
        case AccessListChangeType::sortDesc:
            std::sort(items.begin(), items.end());
            std::reverse(items.begin(), items.end());
            break;
    }
    if (store) {
        list->SetTextValue(TextList::Join(items));
        if (globalList) list->Upload(VariableLocation::Global);
    }
    return 0;
}

}  // namespace fw
