/*
 * Gives the inventory steps item lookup, access to the runtime inventory and integer comparison.
 * The first two go through the inventory core on each call and cache nothing here.
 */
#include "fw/inventory/steps/inventory_steps_common.h"

#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/runtime_inventory.h"

namespace fw::inventory_steps {

const InvItem* Item(int itemID) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(itemID) : nullptr;
}

RuntimeInventory* Runtime() {
    return inventory_core::Runtime();
}

bool Compare(int value, int target, IntCondition condition) {
    switch (condition) {
        case IntCondition::EqualTo:
            return value == target;
        case IntCondition::NotEqualTo:
            return value != target;
        case IntCondition::LessThan:
            return value < target;
        case IntCondition::MoreThan:
            return value > target;
    }
    // Reached only when condition holds none of the four listed values; the comparison then fails.
    return false;
}

}  // namespace fw::inventory_steps
