/*
 * Either clears the crafting recipe through the runtime inventory or asks the menus to create it,
 * as craftingMethod directs.
 */
#include "fw/inventory/steps/action_inventory_crafting.h"

#include "fw/core/kick_starter.h"
#include "fw/core/menus_port.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventoryCrafting::ActionInventoryCrafting() {
    category = ActionCategory::Inventory;
    title = "Crafting";
    description =
        "Clears the active crafting recipe, or makes the crafting output look for the recipe again.";
}

void ActionInventoryCrafting::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("craftingMethod", craftingMethod);
}

float ActionInventoryCrafting::Run() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    if (craftingMethod == CraftingMethod::ClearRecipe) {
        // Only clearing needs the runtime inventory, and it is skipped when there is none.
        if (runtime) runtime->RemoveRecipes();
    } else {
        // Goes through the menus port, so it does not depend on the runtime pointer.
        KickStarter::menusPort().CreateRecipe();
    }
    return 0;
}

}  // namespace fw
