// MenuSavesList: the save slots of the active profile, for saving into, loading from or importing.
//
// The slots come from the save system (through SaveSystemPort), in the order it lists them:
// - Load lists every found slot, the autosave included.
// - Save lists every found slot but the autosave (only the autosave writes it), then, with
//   showNewSaveOption and room for another slot, an entry labelled newSaveText that saves into a
//   new slot.
// - Import lists another game's saves (importProductName, files starting importSaveFilename; with
//   checkImportBool only those whose Boolean global checkImportVar is true), read when the menu
//   turns on.
// With allowEmptySlots the list is instead maxSlots fixed slots, save IDs 1 to maxSlots, and a slot
// with no save shows emptySlotText (a load from it does nothing). With fixedOption the element is a
// single slot for save ID optionToShow; with hideIfNotValid it shows nothing when that slot cannot be
// loaded. Each slot shows its label, thumbnail or both by displayType; with both, the thumbnail
// stands at the slot's left end in the shape of the screen and the label beside it.
//
// A click saves or loads the slot when autoHandle is set (saving is refused while the menus lock
// it), then runs actionListOnSave once the save or load was started; without autoHandle only the list
// runs. At most maxSlots are shown from the scroll offset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/ui/menus/menu_elements.h"

namespace fw {

class SaveSystemPort;

class MenuSavesList : public MenuElementOf<MenuSavesList> {
  public:
    SaveListType saveListType = SaveListType::Save;
    int maxSlots = 5;
    ConversationDisplayType displayType = ConversationDisplayType::TextOnly;
    AssetRef<ActionListAsset> actionListOnSave;
    bool allowEmptySlots = false;
    bool fixedOption = false;
    int optionToShow = 1;
    std::string newSaveText = "New save";
    std::string emptySlotText;
    bool showNewSaveOption = true;
    bool hideIfNotValid = false;
    bool autoHandle = true;
    std::string importProductName;
    std::string importSaveFilename;
    bool checkImportBool = false;
    int checkImportVar = 0;

    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    std::shared_ptr<engine::Texture> GetSlotTexture(int slot) const override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    int MaxSlotsForOffset() const override;

    // What one entry of the list stands for.
    struct Entry {
        enum class Kind { Slot, Empty, NewSave } kind = Kind::Slot;
        int saveID = -1;
        int index = -1;  // position in the save system's list (or import list); -1 when not listed
    };
    // The entry a shown slot stands for; none outside the shown slots.
    const Entry* EntryAt(int slot) const;
    // Reads the entries again from the save system.
    void Refresh();

  private:
    static SaveSystemPort& Saves();
    std::string SlotLabel(const Entry& entry) const;

    std::vector<Entry> entries_;
};

}  // namespace fw
