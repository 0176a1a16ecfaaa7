/*
 * Carries out an inventory step that adds, removes or replaces an item, using authored fields
 * resolved to runtime values beforehand. AssignValues must run before Run: it fills the item ID
 * and amount that Run reads, which otherwise hold 0 and 1. Run then branches on invAction and
 * hands the change to the runtime inventory. Where an item about to be removed or replaced is the
 * selected one, the selection is cleared first. Every path through Run returns 0, including those
 * that find nothing to do.
 */
#include "fw/inventory/steps/action_inventory_set.h"

#include <algorithm>

#include "fw/inventory/inv_item.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventorySet::ActionInventorySet() {
    category = ActionCategory::Inventory;
    title = "Add or remove";
    description = "Adds or removes an item from the Player's inventory.";
}

void ActionInventorySet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("invAction", invAction);
    v.Field("invID", invID);
    v.Field("parameterID", parameterID);
    v.Field("invIDReplace", invIDReplace);
    v.Field("setAmount", setAmount);
    v.Field("amount", amount);
    v.Field("amountParameterID", amountParameterID);
    v.Field("setPlayer", setPlayer);
    v.Field("playerID", playerID);
    v.Field("addToFront", addToFront);
    v.Field("removeLast", removeLast);
}

// Only the item ID and the amount can come from parameters; invIDReplace and playerID are used by
// Run as authored.
void ActionInventorySet::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, parameterID, invID);
    runtimeAmount_ = AssignInteger(parameters, amountParameterID, amount);
}

float ActionInventorySet::Run() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    if (!runtime) return 0;
    // playerID counts only while setPlayer is on; otherwise -1 is passed on, whatever playerID
    // holds.
    const int target = setPlayer ? playerID : -1;
    const int units = setAmount ? runtimeAmount_ : 1;

    switch (invAction) {
        case InvAction::Add: {
            const InvItem* item = inventory_steps::Item(runtimeInvID_);
            if (!item) {
                LogWarning("Cannot add Inventory item " + std::to_string(runtimeInvID_) +
                           " because it does not exist");
                return 0;
            }
            // An item that can't be carried in multiples is added as one unit, so the requested
            // amount has no effect here.
            if (!item->canCarryMultiple) {
                runtime->Add(runtimeInvID_, 1, false, target, addToFront);
                return 0;
            }
            // One new instance per full stack, then the rest.
            int remaining = units;
            // The floor of 1 keeps the loop moving: a maxCount of 0 would make every part 0 and
            // the loop endless. With maxCount 5 and 12 units, the parts are 5, 5 and 2; zero or
            // negative units add nothing.
            const int stack = std::max(item->maxCount, 1);
            while (remaining > 0) {
                int part = std::min(remaining, stack);
                runtime->Add(runtimeInvID_, part, false, target, addToFront);
                remaining -= part;
            }
            return 0;
        }
        case InvAction::Remove: {
            // This branch works on the last selected instance itself, so neither the item ID nor
            // the target player is consulted.
            if (removeLast) {
                InvInstancePtr last = runtime->LastSelectedInstance();
                if (!last) return 0;
                if (runtime->SelectedInstance() == last) runtime->SetNull();
                // With an amount only that many units are taken from the stack.
                if (setAmount)
                    runtime->playerInvCollection.Delete(last, runtimeAmount_);
                else
                    runtime->Remove(last);
                return 0;
            }
            const InvInstancePtr& selected = runtime->SelectedInstance();
            if (selected && selected->itemID == runtimeInvID_) runtime->SetNull();
            // Without setAmount the overload that takes no amount is called, rather than passing
            // the default of one unit.
            if (setAmount)
                runtime->RemoveFromOtherPlayer(runtimeInvID_, runtimeAmount_, target);
            else
                runtime->RemoveFromOtherPlayer(runtimeInvID_, target);
            return 0;
        }
        case InvAction::Replace: {
            const InvInstancePtr& selected = runtime->SelectedInstance();
            // The selection is tested against the item being replaced, not the one coming in.
            if (selected && selected->itemID == invIDReplace) runtime->SetNull();
            runtime->Replace(runtimeInvID_, invIDReplace, units);
            return 0;
        }
    }
    return 0;
}

}  // namespace fw
