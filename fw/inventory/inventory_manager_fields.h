// The authored content of the inventory manager asset: items, categories, property definitions,
// the fall-back lists for unhandled uses, and the crafting recipes. The manager asset
// (InventoryManager) is made of these fields.
#pragma once

#include <string>
#include <vector>

#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/inventory/inv_item.h"
#include "fw/inventory/recipe.h"

namespace fw {

class ActionListAsset;

struct InventoryManagerFields {
    std::vector<InvItem> items;
    std::vector<InvBin> bins;
    std::vector<InvVar> invVars;
    AssetRef<ActionListAsset> unhandledCombine;
    AssetRef<ActionListAsset> unhandledHotspot;
    bool passUnhandledHotspotAsParameter = false;
    AssetRef<ActionListAsset> unhandledGive;
    std::vector<Recipe> recipes;

    void VisitFields(FieldVisitor& v);

    // Lookups give the first match in list order, or null.
    const InvItem* GetItem(int id) const;
    const InvItem* GetItem(const std::string& label) const;
    // "" when there is no such item.
    std::string GetLabel(int id) const;
    const InvBin* GetCategory(int id) const;
    // Null for IDs below 0.
    const InvVar* GetProperty(int id) const;
    const Recipe* GetRecipe(int id) const;
};

}  // namespace fw
