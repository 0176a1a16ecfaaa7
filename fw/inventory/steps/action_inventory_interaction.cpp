/*
 * Switches one interaction of an item on or off for the instances the player holds. AssignValues
 * settles the item ID, and Run gathers the matching instances and changes each in turn. The change
 * is made on those instances, not on the item's definition.
 */
#include "fw/inventory/steps/action_inventory_interaction.h"

#include "fw/inventory/inventory_core.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventoryInteraction::ActionInventoryInteraction() {
    category = ActionCategory::Inventory;
    title = "Change interaction";
    description = "Enables or disables an interaction of an inventory item the player carries.";
}

void ActionInventoryInteraction::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("invInteractionType", invInteractionType);
    v.Field("invID", invID);
    v.Field("parameterID", parameterID);
    v.Field("interactionID", interactionID);
    v.Field("changeType", changeType);
}

void ActionInventoryInteraction::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, parameterID, invID);
}

float ActionInventoryInteraction::Run() {
    // Only Standard interactions depend on this setting; Combine interactions pass whatever it is.
    if (invInteractionType == InvInteractionType::Standard && inventory_core::SingleInteractions()) {
        LogWarning(
            "Cannot change the state of Standard Inventory interactions unless 'Inventory interactions' is "
            "set to "
            "'Multiple'.");
        return 0;
    }
    RuntimeInventory* runtime = inventory_steps::Runtime();
    std::vector<InvInstancePtr> instances;
    if (runtime) instances = runtime->GetInstances(runtimeInvID_);
    // Also covers a missing runtime inventory, which leaves the list empty and so gives the same
    // warning.
    if (instances.empty()) {
        LogWarning("Cannot change the Interaction state of the Inventory Item " +
                   std::to_string(runtimeInvID_) +
                   " because no instances of the item are currently held by the Player!");
        return 0;
    }
    // Only 0 enables. Any other value disables, not just 1.
    const bool on = changeType == 0;
    for (const InvInstancePtr& instance : instances) {
        // The interaction type decides which set of states interactionID refers to, so the same
        // number can mean a different interaction in each.
        if (invInteractionType == InvInteractionType::Standard)
            instance->SetInteractionState(interactionID, on);
        else
            instance->SetCombineInteractionState(interactionID, on);
    }
    return 0;
}

}  // namespace fw
