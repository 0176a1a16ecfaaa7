/*
 * Answers whether the player carries an item, or compares a number of units or items with a chosen
 * value. AssignValues settles the item ID and the comparison value, and CheckCondition reads both.
 * The kind of check and the choice of player together select one query on the runtime inventory.
 * Its result goes to the shared comparison, except in the plain carrying test, which returns
 * early.
 */
#include "fw/inventory/steps/action_inventory_check.h"

#include "fw/inventory/inventory_core.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventoryCheck::ActionInventoryCheck() {
    category = ActionCategory::Inventory;
    title = "Check";
    description = "Queries whether or not the player is carrying an item.";
}

void ActionInventoryCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("invCheckType", invCheckType);
    v.Field("invID", invID);
    v.Field("parameterID", parameterID);
    v.Field("checkNumberInCategory", checkNumberInCategory);
    v.Field("categoryIDToCheck", categoryIDToCheck);
    v.Field("doCount", doCount);
    v.Field("intValue", intValue);
    v.Field("checkParameterID", checkParameterID);
    v.Field("intCondition", intCondition);
    v.Field("playerToCheck", playerToCheck);
    v.Field("playerID", playerID);
}

void ActionInventoryCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, parameterID, invID);
    // Resolved even when the check turns out not to use it, as in the plain carrying test.
    runtimeIntValue_ = AssignInteger(parameters, checkParameterID, intValue);
}

bool ActionInventoryCheck::CheckCondition() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    // With no runtime inventory the answer is false, even for a condition that a count of zero
    // would meet.
    if (!runtime) return false;
    // Other players' inventories only count when each player keeps one.
    PlayerToCheck who = inventory_core::SeparatePlayerInventories() ? playerToCheck : PlayerToCheck::Active;
    int count = 0;
    if (invCheckType == InvCheckType::CarryingSpecificItem) {
        switch (who) {
            case PlayerToCheck::Active:
                // playerID is read only in the Specific cases; this call names no player.
                count = runtime->GetCount(runtimeInvID_);
                break;
            case PlayerToCheck::Specific:
                count = runtime->GetCount(runtimeInvID_, playerID);
                break;
            case PlayerToCheck::Any:
                count = runtime->GetCountFromAllPlayers(runtimeInvID_);
                break;
        }
        // Without doCount, one unit or more is enough, and intValue and intCondition are ignored.
        // With it, the count goes on to the comparison at the end.
        if (!doCount) return count > 0;
    } else {
        // doCount is not read on this path, so the number of items is compared in each case.
        // checkNumberInCategory narrows the number to one category.
        switch (who) {
            case PlayerToCheck::Active:
                count = checkNumberInCategory ? runtime->GetNumberOfItemsCarriedInCategory(categoryIDToCheck)
                                              : runtime->GetNumberOfItemsCarried();
                break;
            case PlayerToCheck::Specific:
                count = checkNumberInCategory
                            ? runtime->GetNumberOfItemsCarriedInCategory(categoryIDToCheck, playerID, false)
                            : runtime->GetNumberOfItemsCarried(playerID, false);
                break;
            case PlayerToCheck::Any:
                count = checkNumberInCategory
                            ? runtime->GetNumberOfItemsCarriedInCategoryFromAllPlayers(categoryIDToCheck)
                            : runtime->GetNumberOfItemsCarriedFromAllPlayers();
                break;
        }
    }
    // With a count of 3 and a value of 1, EqualTo fails although the item is carried.
    return inventory_steps::Compare(count, runtimeIntValue_, intCondition);
}

}  // namespace fw
