// Crafting recipes: the ingredients placed on the crafting grid and the item they make.
#pragma once

#include <string>
#include <vector>

#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/inventory/inventory_enums.h"

namespace fw {

class ActionListAsset;

class InvCollection;
class InvItem;

class Ingredient {
  public:
    int itemID = 0;
    int amount = 1;
    int slotNumber = 1;  // 1-based grid slot, used with Recipe::useSpecificSlots

    void VisitFields(FieldVisitor& v) {
        v.Field("itemID", itemID);
        v.Field("amount", amount);
        v.Field("slotNumber", slotNumber);
    }

    // The item in the inventory manager, or null.
    const InvItem* GetInvItem() const;
    int ItemID() const { return itemID; }
    int CraftingIndex() const { return slotNumber - 1; }
    // The units needed: `amount` for a stackable item, else 1.
    int Amount() const;
};

class Recipe {
  public:
    int id = 0;
    std::string label = "Recipe 1";
    std::vector<Ingredient> ingredients;
    int resultID = 0;
    bool useSpecificSlots = false;
    OnCreateRecipe onCreateRecipe = OnCreateRecipe::JustMoveToInventory;
    AssetRef<ActionListAsset> invActionList;
    AssetRef<ActionListAsset> actionListOnCreate;

    Recipe() = default;
    // A new recipe: the ID is one above every existing ID it meets in a single pass, labelled
    // "Recipe " + (id + 1).
    explicit Recipe(const std::vector<int>& idArray);

    void VisitFields(FieldVisitor& v);

    // Whether the grid satisfies the recipe (see the .cpp for the rules).
    bool CanBeCrafted(const InvCollection& collection) const;
    // True when the recipe has no ingredients, or the grid holds an item no ingredient asks for.
    bool HasInvalidItems(const InvCollection& collection) const;
    // The first ingredient for that grid slot, or null.
    const Ingredient* GetIngredientForIndex(int index) const;
    bool RequiresItem(const InvItem& item) const;
};

}  // namespace fw
