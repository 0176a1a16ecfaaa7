// ActionInventoryCrafting ("Inventory: Crafting"): ClearRecipe puts every item on the crafting grid
// back into the player's inventory.
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class CraftingMethod { ClearRecipe = 0, CreateRecipe = 1 };
FW_ENUM(CraftingMethod, ClearRecipe, CreateRecipe)

class ActionInventoryCrafting : public Action {
  public:
    ActionInventoryCrafting();
    FW_ACTION_CLONE(ActionInventoryCrafting)

    CraftingMethod craftingMethod = CraftingMethod::ClearRecipe;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
