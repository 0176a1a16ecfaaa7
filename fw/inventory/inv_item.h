// Authored inventory items, their categories, property values and interactions.
//
// Items are authored once in the inventory manager; at run time the player carries InvInstances made
// from them (inv_instance.h). An InvItem is read-only while the game runs.
#pragma once

#include <string>
#include <vector>

#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/inventory/inventory_enums.h"
#include "fw/ui/cursor_icon.h"
#include "fw/variables/gvar.h"

namespace engine {
class Texture;
}

namespace fw {

class ActionListAsset;

// The translation-export kind of an item's label.
inline constexpr int kInventoryItemTextType = 3;

// An item category.
struct InvBin {
    std::string label;
    int id = 0;

    void VisitFields(FieldVisitor& v) {
        v.Field("label", label);
        v.Field("id", id);
    }
};

// An item property: a variable, optionally offered only to items of some categories.
class InvVar : public GVar {
  public:
    bool limitToCategories = false;
    std::vector<int> categoryIDs;

    InvVar() = default;
    explicit InvVar(const GVar& definition) : GVar(definition) {}

    void VisitFields(FieldVisitor& v);

    // Copies `val` (or adds `val` and `floatVal` when `add`) and always copies `textVal`.
    void TransferValues(const InvVar& other, bool add = false);
    // Reads a saved value by type: String is ignored; Vector3 is "x,y,z" (all three must parse);
    // Float a float; every other type an int. Text that does not parse changes nothing.
    void LoadData(const std::string& text);
    // The saved form of the value ("" for String, whose values are not saved).
    std::string SaveValue() const;
};

// One use interaction of an item (an icon of the cursor manager and its list).
struct InvInteraction {
    int ID = 0;
    int iconID = 0;
    AssetRef<ActionListAsset> actionList;
    bool disabledOnStart = false;

    void VisitFields(FieldVisitor& v);
};

// What happens when an item is used on another item.
struct InvCombineInteraction {
    int ID = 0;
    int combineID = 0;  // the other item
    AssetRef<ActionListAsset> actionList;
    bool disabledOnStart = false;

    void VisitFields(FieldVisitor& v);
};

class InvItem {
  public:
    int id = 0;
    std::string label;
    std::string altLabel;  // shown instead of label when not empty
    int lineID = -1;
    bool carryOnStart = false;
    bool carryOnStartNotDefault = false;  // start item for the players in carryOnStartIDs instead
    std::vector<int> carryOnStartIDs;
    bool canCarryMultiple = false;
    int count = 0;
    int maxCount = 999;
    ItemStackingMode itemStackingMode = ItemStackingMode::All;
    int binID = -1;
    std::vector<InvVar> vars;
    AssetRef<engine::Texture> tex;
    AssetRef<engine::Texture> activeTex;
    AssetRef<engine::Texture> selectedTex;
    CursorIcon cursorIcon;
    std::string linkedTemplate;  // the template spawned when the item is dropped in the world
    int useIconID = 0;
    bool overrideUseSyntax = false;
    std::string hotspotPrefix1 = "Use";
    std::string hotspotPrefix2 = "on";
    AssetRef<ActionListAsset> useActionList;
    AssetRef<ActionListAsset> lookActionList;
    std::vector<InvInteraction> interactions;
    std::vector<InvCombineInteraction> combineInteractions;
    std::vector<AssetRef<ActionListAsset>> combineActionList;
    std::vector<int> combineID;
    AssetRef<ActionListAsset> unhandledActionList;
    AssetRef<ActionListAsset> unhandledCombineActionList;
    bool useSeparateSlots = false;
    bool selectSingle = false;

    void VisitFields(FieldVisitor& v);

    // The shown label (altLabel, else label) with its text tokens replaced.
    std::string GetLabel(int languageNumber = 0) const;
    // The property value with this ID among the item's own values, or null.
    const InvVar* GetProperty(int propertyID) const;
};

}  // namespace fw
