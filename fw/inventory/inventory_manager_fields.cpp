/*
 * Looks up the authored inventory content by ID or label and lists its fields for a visitor. Each
 * lookup is a linear search that hands out a pointer into the vectors here, so changing those
 * vectors invalidates the results.
 */
#include "fw/inventory/inventory_manager_fields.h"

#include "fw/actions/action_list_asset.h"

namespace fw {

void InventoryManagerFields::VisitFields(FieldVisitor& v) {
    v.Field("items", items);
    v.Field("bins", bins);
    v.Field("invVars", invVars);
    v.Field("unhandledCombine", unhandledCombine);
    v.Field("unhandledHotspot", unhandledHotspot);
    v.Field("passUnhandledHotspotAsParameter", passUnhandledHotspotAsParameter);
    v.Field("unhandledGive", unhandledGive);
    v.Field("recipes", recipes);
}

const InvItem* InventoryManagerFields::GetItem(int id) const {
    for (const InvItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

// Compares the authored label, not altLabel or the translated text, and case matters.
const InvItem* InventoryManagerFields::GetItem(const std::string& label) const {
    for (const InvItem& item : items)
        if (item.label == label) return &item;
    return nullptr;
}

// Gives the raw label without replacing tokens, unlike InvItem::GetLabel.
std::string InventoryManagerFields::GetLabel(int id) const {
    const InvItem* item = GetItem(id);
    return item ? item->label : "";
}

const InvBin* InventoryManagerFields::GetCategory(int id) const {
    for (const InvBin& bin : bins)
        if (bin.id == id) return &bin;
    return nullptr;
}

const InvVar* InventoryManagerFields::GetProperty(int id) const {
    // A negative ID never matches, even if a definition carries one.
    if (id < 0) return nullptr;
    for (const InvVar& var : invVars)
        if (var.id == id) return &var;
    return nullptr;
}

const Recipe* InventoryManagerFields::GetRecipe(int id) const {
    for (const Recipe& recipe : recipes)
        if (recipe.id == id) return &recipe;
    return nullptr;
}

}  // namespace fw
