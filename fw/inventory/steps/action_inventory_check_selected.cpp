/*
 * Tests the player's current selection against an item, a category or emptiness. Upgrade turns the
 * old checkNothing flag into a check method, and AssignValues settles the item ID before
 * CheckCondition compares it.
 */
#include "fw/inventory/steps/action_inventory_check_selected.h"

#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventoryCheckSelected::ActionInventoryCheckSelected() {
    category = ActionCategory::Inventory;
    title = "Check selected";
    description = "Queries whether or not the chosen item, or no item, is currently selected.";
}

void ActionInventoryCheckSelected::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("selectedCheckMethod", selectedCheckMethod);
    v.Field("invID", invID);
    v.Field("parameterID", parameterID);
    v.Field("binID", binID);
    v.Field("includeLast", includeLast);
    v.Field("checkNothing", checkNothing);
}

void ActionInventoryCheckSelected::Upgrade() {
    ActionCheck::Upgrade();
    // The flag overrides the saved method, then is cleared so that a repeated call cannot override
    // a later choice.
    if (checkNothing) {
        selectedCheckMethod = SelectedCheckMethod::NoneSelected;
        checkNothing = false;
    }
}

void ActionInventoryCheckSelected::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, parameterID, invID);
}

bool ActionInventoryCheckSelected::CheckCondition() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    // Without a runtime inventory even NoneSelected answers false.
    if (!runtime) return false;
    InvInstancePtr instance = runtime->SelectedInstance();
    // The earlier selection is used only if includeLast is set. The result may still be null, so
    // the cases below test it again.
    if (!InvInstance::IsValid(instance)) instance = includeLast ? runtime->LastSelectedInstance() : nullptr;
    switch (selectedCheckMethod) {
        case SelectedCheckMethod::SpecificItem:
            return InvInstance::IsValid(instance) && instance->itemID == runtimeInvID_;
        case SelectedCheckMethod::InSpecificCategory:
            // The validity test must come first, because invItem is reached through the instance.
            return InvInstance::IsValid(instance) && instance->invItem->binID == binID;
        case SelectedCheckMethod::NoneSelected:
            // Asks for the current selection again, since instance may by now hold the last
            // selected item. Using it would report a selection when there is none.
            return !InvInstance::IsValid(runtime->SelectedInstance());
    }
    return false;
}

}  // namespace fw
