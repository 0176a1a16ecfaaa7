// MenuProfilesList: the player's profiles (see fw/persistence/options.h), one per slot.
//
// Slots list the profiles that exist in ID order, the active one included with showActive, then,
// with showNewProfileOption and room for another profile, an entry labelled newProfileText. Each
// slot shows its profile's label ("Profile N", N = ID + 1, for one without a label). A click on a profile
// switches to it, and on the new entry creates a profile (copying the active one's settings) and makes it
// active; autoHandle off leaves both to actionListOnClick, which runs after any click. At most maxSlots are
// shown from the scroll offset.
//
// Profile labels are read from storage, so the list is read again only when its menu turns on, after
// a click, and when the active profile changes, not every frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fw/ui/menus/menu_elements.h"

namespace fw {

class MenuProfilesList : public MenuElementOf<MenuProfilesList> {
  public:
    int maxSlots = 5;
    bool showActive = true;
    bool autoHandle = true;
    AssetRef<ActionListAsset> actionListOnClick;
    bool showNewProfileOption = false;
    std::string newProfileText = "New profile";

    void VisitFields(FieldVisitor& v) override;
    void Initialise() override { Refresh(); }
    void OnMenuTurnOn(Menu& menu) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    int MaxSlotsForOffset() const override;

    // The profile ID a slot shows; kNewProfile for the new-profile entry; -1 for none.
    static constexpr int kNewProfile = -2;
    int ProfileAt(int slot) const;
    // Reads the profiles again.
    void Refresh();

  private:
    int EntryCount() const;

    std::vector<std::pair<int, std::string>> profiles_;  // ID and label
    bool canCreate_ = false;
    int readForActive_ = -1;
};

}  // namespace fw
