/*
 * Selects an inventory item or clears the selection. AssignValues settles the item and the amount,
 * then Run handles deselection, checks that selecting is possible, and follows the carry
 * condition. The two conditions that use carried items share SelectCarried, while the third builds
 * a new instance.
 */
#include "fw/inventory/steps/action_inventory_select.h"

#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventorySelect::ActionInventorySelect() {
    category = ActionCategory::Inventory;
    title = "Select";
    description = "Selects an inventory item, or deselects the active one.";
}

void ActionInventorySelect::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("selectType", selectType);
    v.Field("invID", invID);
    v.Field("parameterID", parameterID);
    v.Field("selectItemMode", selectItemMode);
    v.Field("carryCondition", carryCondition);
    v.Field("setAmount", setAmount);
    v.Field("amount", amount);
    v.Field("amountParameterID", amountParameterID);
}

void ActionInventorySelect::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, parameterID, invID);
    runtimeAmount_ = AssignInteger(parameters, amountParameterID, amount);
}

void ActionInventorySelect::SelectCarried(RuntimeInventory& runtime) {
    if (!setAmount) {
        runtime.SelectItemByID(runtimeInvID_, selectItemMode);
        return;
    }
    // An instance holding at least the amount, which is then marked; none selects nothing.
    for (const InvInstancePtr& instance : runtime.GetInstances(runtimeInvID_)) {
        // Units are not summed over instances. For an amount of 5, instances of 3 and 4 select
        // nothing, while 3 and 6 select the second.
        if (instance->count < runtimeAmount_) continue;
        runtime.SelectItem(instance, selectItemMode);
        // SelectItem may leave something else selected, so the amount is marked only once this
        // instance is confirmed as the selection.
        if (runtime.SelectedInstance() == instance) instance->SetTransferCount(runtimeAmount_);
        return;
    }
}

float ActionInventorySelect::Run() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    if (!runtime) return 0;
    // Comes before the settings test, so a selection can be cleared even when selecting items is
    // not allowed.
    if (selectType == SelectInventoryType::DeselectActive) {
        runtime->SetNull();
        return 0;
    }
    const SettingsManager* settings = KickStarter::settingsManager();
    // Stops when settings forbid selection or the ID matches no item. Missing settings do not
    // block the step.
    if ((settings && !settings->CanSelectItems()) || !inventory_steps::Item(runtimeInvID_)) return 0;
    const int units = setAmount ? runtimeAmount_ : 1;
    switch (carryCondition) {
        case CarryCondition::OnlyIfCarrying:
            SelectCarried(*runtime);
            break;
        case CarryCondition::AddIfNotCarrying:
            // Adds only when the item is not carried at all; a player holding 2 units is not
            // topped up to 5.
            if (!runtime->IsCarryingItem(runtimeInvID_)) runtime->Add(runtimeInvID_, units);
            SelectCarried(*runtime);
            break;
        case CarryCondition::IgnoreCurrentInventory: {
            // This instance is never added to the player's collection, so selecting it leaves the
            // carried units unchanged.
            auto fresh = std::make_shared<InvInstance>(runtimeInvID_, units);
            runtime->SelectItem(fresh, selectItemMode);
            break;
        }
    }
    return 0;
}

}  // namespace fw
