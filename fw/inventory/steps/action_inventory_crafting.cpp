#include "fw/inventory/steps/action_inventory_crafting.h"

#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionInventoryCrafting::ActionInventoryCrafting() {
    category = ActionCategory::Inventory;
    title = "Crafting";
    description = "Clears the active crafting recipe.";
}

void ActionInventoryCrafting::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("craftingMethod", craftingMethod);
}

float ActionInventoryCrafting::Run() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    if (runtime && craftingMethod == CraftingMethod::ClearRecipe) runtime->RemoveRecipes();
    return 0;
}

}  // namespace fw
