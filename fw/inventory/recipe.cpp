/*
 * Decides whether the contents of a crafting grid satisfy a recipe. CanBeCrafted first rejects
 * foreign items through HasInvalidItems, then compares either slot by slot or by total counts,
 * depending on useSpecificSlots. Ingredients hold only an item ID and look the item up in the
 * manager on each call.
 */
#include "fw/inventory/recipe.h"

#include <algorithm>

#include "fw/actions/action_list_asset.h"
#include "fw/inventory/inv_collection.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"

namespace fw {

const InvItem* Ingredient::GetInvItem() const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(itemID) : nullptr;
}

// An amount of 3 counts as 3 for a stackable item and as 1 for any other. An unknown item also
// counts as 1.
int Ingredient::Amount() const {
    const InvItem* item = GetInvItem();
    return item && item->canCarryMultiple ? amount : 1;
}

Recipe::Recipe(const std::vector<int>& idArray) {
    // Starting from 0, the list 0, 1, 2 moves the ID to 1, 2 and then 3, and the label becomes
    // "Recipe 4".
    for (int existing : idArray)
        if (existing == id) id = existing + 1;
    label = "Recipe " + std::to_string(id + 1);
}

void Recipe::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("label", label);
    v.Field("ingredients", ingredients);
    v.Field("resultID", resultID);
    v.Field("useSpecificSlots", useSpecificSlots);
    v.Field("onCreateRecipe", onCreateRecipe);
    v.Field("invActionList", invActionList);
    v.Field("actionListOnCreate", actionListOnCreate);
}

bool Recipe::HasInvalidItems(const InvCollection& collection) const {
    if (ingredients.empty()) return true;
    for (const InvInstancePtr& slot : collection.InvInstances()) {
        if (!InvInstance::IsValid(slot)) continue;
        bool asked = std::any_of(ingredients.begin(), ingredients.end(),
                                 [&](const Ingredient& i) { return i.itemID == slot->itemID; });
        if (!asked) return true;
    }
    return false;
}

bool Recipe::CanBeCrafted(const InvCollection& collection) const {
    if (HasInvalidItems(collection)) return false;
    if (useSpecificSlots) {
        int last = static_cast<int>(collection.InvInstances().size()) - 1;
        // The range covers the larger of the grid and the ingredient slots. With 2 grid slots and
        // an ingredient in slot number 4, last is 3, so the missing ingredient is noticed.
        for (const Ingredient& i : ingredients) last = std::max(last, i.CraftingIndex());
        if (last < 0) return false;
        for (int slot = 0; slot <= last; ++slot) {
            InvInstancePtr instance = collection.GetInstanceAtIndex(slot);
            const Ingredient* ingredient = GetIngredientForIndex(slot);
            if (instance) {
                // A slot may hold more units than asked for, but an item in a slot without an
                // ingredient fails the recipe.
                if (!ingredient || ingredient->itemID != instance->itemID ||
                    instance->count < ingredient->Amount())
                    return false;
            } else if (ingredient) {
                return false;
            }
        }
        return true;
    }
    // Here the position does not matter, and units of an item spread over several slots are added
    // together.
    for (const Ingredient& i : ingredients)
        if (collection.GetCount(i.itemID, true) < i.Amount()) return false;
    return true;
}

const Ingredient* Recipe::GetIngredientForIndex(int index) const {
    for (const Ingredient& i : ingredients)
        if (i.CraftingIndex() == index) return &i;
    return nullptr;
}

bool Recipe::RequiresItem(const InvItem& item) const {
    return std::any_of(ingredients.begin(), ingredients.end(),
                       [&](const Ingredient& i) { return i.itemID == item.id; });
}

}  // namespace fw
