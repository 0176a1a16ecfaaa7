/*
 * Lists save slots, or the slots of another product's saves, and saves, loads or imports on a
 * click. Refresh builds entries_ in one of three layouts: a single fixed option, a numbered row
 * with empty places, or the slots that exist. PreDisplay then settles the offset and slot count,
 * and labels, thumbnails and clicks look their entry up through EntryAt. Import files must be
 * gathered before Refresh can count them, which OnMenuTurnOn does in that order.
 */
#include "fw/ui/menus/menu_saves_list.h"

#include <algorithm>

#include "engine/draw_list.h"
#include "engine/font.h"
#include "fw/core/kick_starter.h"
#include "fw/core/save_system_port.h"
#include "fw/variables/text_tokens.h"

namespace fw {

void MenuSavesList::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("saveListType", saveListType);
    v.Field("maxSlots", maxSlots);
    v.Field("displayType", displayType);
    v.Field("actionListOnSave", actionListOnSave);
    v.Field("allowEmptySlots", allowEmptySlots);
    v.Field("fixedOption", fixedOption);
    v.Field("optionToShow", optionToShow);
    v.Field("newSaveText", newSaveText);
    v.Field("emptySlotText", emptySlotText);
    v.Field("showNewSaveOption", showNewSaveOption);
    v.Field("hideIfNotValid", hideIfNotValid);
    v.Field("autoHandle", autoHandle);
    v.Field("importProductName", importProductName);
    v.Field("importSaveFilename", importSaveFilename);
    v.Field("checkImportBool", checkImportBool);
    v.Field("checkImportVar", checkImportVar);
}

SaveSystemPort& MenuSavesList::Saves() {
    return KickStarter::saveSystemPort();
}

void MenuSavesList::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    // Another game's saves are read from storage, so only when the list is shown.
    if (saveListType == SaveListType::Import)
        Saves().GatherImportFiles(importProductName, importSaveFilename,
                                  checkImportBool ? checkImportVar : -1);
    Refresh();
}

void MenuSavesList::Refresh() {
    entries_.clear();
    SaveSystemPort& saves = Saves();
    const bool importing = saveListType == SaveListType::Import;
    const int count = importing ? saves.GetNumImportSlots() : saves.GetNumSlots();
    // Turns a save ID into its position in the save system's list, or -1 when no such save exists.
    // IDs and positions can differ, and the label and screenshot calls take both.
    auto indexOf = [&](int saveID) {
        if (importing) return -1;
        for (int i = 0; i < count; ++i)
            if (saves.GetSaveSlotID(i) == saveID) return i;
        return -1;
    };

    if (fixedOption) {
        const int index = indexOf(optionToShow);
        // Save accepts an ID that has no save yet, since a click can create it; otherwise the
        // option needs an existing slot. An invalid option still shows as an empty entry unless
        // hideIfNotValid is on.
        const bool valid = saveListType == SaveListType::Save || index >= 0;
        if (valid || !hideIfNotValid)
            entries_.push_back({index >= 0 ? Entry::Kind::Slot : Entry::Kind::Empty, optionToShow, index});
        return;
    }
    if (allowEmptySlots && !importing) {
        // IDs start at 1, so ID 0 never appears in this layout. With maxSlots 3 and a save only
        // under ID 2, the row is Empty 1, Slot 2, Empty 3.
        for (int id = 1; id <= std::max(0, maxSlots); ++id) {
            const int index = indexOf(id);
            entries_.push_back({index >= 0 ? Entry::Kind::Slot : Entry::Kind::Empty, id, index});
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (importing) {
            // An import slot is known by its index alone, so its save ID stays -1.
            entries_.push_back({Entry::Kind::Slot, -1, i});
            continue;
        }
        const int id = saves.GetSaveSlotID(i);
        if (saveListType == SaveListType::Save && id == 0) continue;  // only the autosave writes it
        entries_.push_back({Entry::Kind::Slot, id, i});
    }
    // Reached only in the plain layout, because the other two return earlier. The entry comes last
    // and has neither an ID nor an index until the save is made.
    if (saveListType == SaveListType::Save && showNewSaveOption && saves.CanSaveNewGame())
        entries_.push_back({Entry::Kind::NewSave, -1, -1});
}

int MenuSavesList::MaxSlotsForOffset() const {
    return std::max(0, static_cast<int>(entries_.size()) - std::max(0, maxSlots));
}

void MenuSavesList::PreDisplay(int /*languageNumber*/) {
    // The save system keeps its list in memory and refreshes it after every save, load and delete,
    // so reading it each frame shows a change at once. Import slots change only when gathered.
    if (saveListType != SaveListType::Import) Refresh();
    // The order matters, as the slot count uses the corrected offset. With 12 entries, maxSlots 5
    // and offset 9, the offset becomes 7 and 5 slots show; with 3 entries it becomes 0 and 3 show.
    offset = std::clamp(offset, 0, MaxSlotsForOffset());
    numSlots = std::clamp(static_cast<int>(entries_.size()) - offset, 0, std::max(0, maxSlots));
}

const MenuSavesList::Entry* MenuSavesList::EntryAt(int slot) const {
    if (slot < 0 || slot >= numSlots) return nullptr;
    const std::size_t entry = static_cast<std::size_t>(slot + offset);
    // This second check is needed because Refresh can shorten entries_ after a click while
    // numSlots still holds the count from the last PreDisplay.
    return entry < entries_.size() ? &entries_[entry] : nullptr;
}

std::string MenuSavesList::SlotLabel(const Entry& entry) const {
    SaveSystemPort& saves = Saves();
    if (saveListType == SaveListType::Import) return saves.GetImportSlotLabel(entry.index, -1, false);
    return saves.GetSaveSlotLabel(entry.index, entry.saveID, false);
}

std::string MenuSavesList::GetLabel(int slot, int languageNumber) const {
    const Entry* entry = EntryAt(slot);
    if (!entry || displayType == ConversationDisplayType::IconOnly) return {};
    switch (entry->kind) {
        case Entry::Kind::NewSave:
            return AdvGame::ConvertTokens(newSaveText, languageNumber);
        case Entry::Kind::Empty:
            return AdvGame::ConvertTokens(emptySlotText, languageNumber);
        case Entry::Kind::Slot:
            return SlotLabel(*entry);
    }
    return {};
}

std::shared_ptr<engine::Texture> MenuSavesList::GetSlotTexture(int slot) const {
    const Entry* entry = EntryAt(slot);
    // Only a Slot entry has a save behind it, so empty places and the new-save entry have no
    // picture.
    if (!entry || entry->kind != Entry::Kind::Slot || displayType == ConversationDisplayType::TextOnly)
        return nullptr;
    SaveSystemPort& saves = Saves();
    if (saveListType == SaveListType::Import) return saves.GetImportSlotScreenshot(entry->index, -1, false);
    return saves.GetSaveSlotScreenshot(entry->index, entry->saveID, false);
}

void MenuSavesList::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                            float alpha, float zoom, bool isActive) {
    const std::shared_ptr<engine::Texture> picture = GetSlotTexture(slot);
    const std::string text = GetLabel(slot, languageNumber);
    engine::Font* f = Font();
    // The ordinary drawing serves whenever there is nothing to set side by side. Testing the
    // height here also keeps the division below from dividing by zero.
    if (!picture || text.empty() || !f || picture->image().height() <= 0) {
        DrawSlot(list, rect, text, picture, alpha, zoom, isActive);
        return;
    }
    // A thumbnail stretched under its label would hide both, so the two stand side by side: the
    // thumbnail at the slot's height in the screen's shape (at most half the slot), the label after it.
    const float shape = static_cast<float>(picture->image().width()) / picture->image().height();
    // For a 400 by 60 slot and a 1920 by 1080 picture, the shape is about 1.78 and the width about
    // 107, under the limit of 200. The gap is 12, so the label starts about 119 in and has about
    // 281 left.
    const float width = std::min(rect.width * 0.5f, rect.height * shape);
    const float gap = rect.height * 0.2f;
    // The slot is drawn first, without text or picture, so that the thumbnail and label added next
    // lie on top of it.
    DrawSlot(list, rect, "", nullptr, alpha, zoom, isActive);
    list.AddQuad(picture, {rect.x, rect.y, width, rect.height}, {0, 0, 1, 1}, engine::Color{1, 1, 1, alpha});
    const engine::Rect label{rect.x + width + gap, rect.y, std::max(0.0f, rect.width - width - gap),
                             rect.height};
    engine::Color colour = TextColour(isActive), outline = outlineColor;
    // Text and outline are faded here by hand because this label bypasses DrawSlot.
    colour.a *= alpha;
    outline.a *= alpha;
    list.AddText(*f, FontPixelSize(screenHeight_, zoom), text, label, anchor, true, colour,
                 outlineSize * zoom, outline);
}

bool MenuSavesList::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    const Entry* found = EntryAt(slot);
    if (!found) return false;
    // A copy, because Refresh clears entries_ and a pointer into it would then dangle.
    const Entry entry = *found;
    // Tested before the base class handles the click, so a locked save list refuses it outright.
    if (saveListType == SaveListType::Save && KickStarter::menusPort().IsSaveLocked()) return false;
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    // Stays true with autoHandle off, so actionListOnSave still runs and can do the work itself.
    bool started = true;
    if (autoHandle) {
        SaveSystemPort& saves = Saves();
        switch (saveListType) {
            case SaveListType::Save:
                // An Empty entry takes the second branch and is saved under the ID it stands for.
                started = entry.kind == Entry::Kind::NewSave
                              ? saves.SaveNewGame(true, "")
                              : saves.SaveGame(0, entry.saveID, true, true, "");
                break;
            case SaveListType::Load:
                // An Empty entry has nothing to load, so started becomes false and the action list
                // does not run.
                started = entry.kind == Entry::Kind::Slot && saves.LoadGame(0, entry.saveID, true);
                break;
            case SaveListType::Import:
                started = saves.ImportGame(entry.index, -1, false);
                break;
        }
    }
    Refresh();
    if (started) RunList(actionListOnSave);
    // The click counts as handled even when the save, load or import did not start.
    return true;
}

}  // namespace fw
