/*
 * Shows the stored profiles as a scrolling list and switches or creates profiles on a click.
 * Refresh caches IDs and labels, PreDisplay fits the offset and slot count to that cache, and
 * ProfileAt then turns a slot into an ID for both labels and clicks. Slot lookups therefore depend
 * on the last PreDisplay.
 */
#include "fw/ui/menus/menu_profiles_list.h"

#include <algorithm>
#include <utility>

#include "fw/persistence/options.h"
#include "fw/variables/text_tokens.h"

namespace fw {

void MenuProfilesList::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("maxSlots", maxSlots);
    v.Field("showActive", showActive);
    v.Field("autoHandle", autoHandle);
    v.Field("actionListOnClick", actionListOnClick);
    v.Field("showNewProfileOption", showNewProfileOption);
    v.Field("newProfileText", newProfileText);
}

void MenuProfilesList::Refresh() {
    profiles_.clear();
    readForActive_ = Options::GetActiveProfileID();
    // The loop has no upper bound of its own: it ends at the first index for which Options gives a
    // negative ID.
    for (int index = 0;; ++index) {
        const int id = Options::ProfileIndexToID(index, showActive);
        if (id < 0) break;
        std::string label = Options::GetProfileIDName(id);
        if (label.empty()) label = "Profile " + std::to_string(id + 1);
        profiles_.emplace_back(id, std::move(label));
    }
    canCreate_ = showNewProfileOption && Options::GetNumProfiles() < Options::maxProfiles;
}

void MenuProfilesList::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    Refresh();
}

int MenuProfilesList::EntryCount() const {
    return static_cast<int>(profiles_.size()) + (canCreate_ ? 1 : 0);
}

int MenuProfilesList::MaxSlotsForOffset() const {
    return std::max(0, EntryCount() - std::max(0, maxSlots));
}

void MenuProfilesList::PreDisplay(int /*languageNumber*/) {
    if (readForActive_ != Options::GetActiveProfileID()) Refresh();
    // The offset is clamped first because the slot count depends on it. With 7 entries, maxSlots 5
    // and offset 4, the offset becomes 2 and 5 slots show.
    offset = std::clamp(offset, 0, MaxSlotsForOffset());
    numSlots = std::clamp(EntryCount() - offset, 0, std::max(0, maxSlots));
}

int MenuProfilesList::ProfileAt(int slot) const {
    if (slot < 0 || slot >= numSlots) return -1;
    const int entry = slot + offset;
    if (entry < static_cast<int>(profiles_.size())) return profiles_[static_cast<std::size_t>(entry)].first;
    // The new-profile entry sits one past the last cached profile, so with 3 profiles it is entry
    // 3.
    return canCreate_ && entry == static_cast<int>(profiles_.size()) ? kNewProfile : -1;
}

std::string MenuProfilesList::GetLabel(int slot, int languageNumber) const {
    const int id = ProfileAt(slot);
    if (id == kNewProfile) return AdvGame::ConvertTokens(newProfileText, languageNumber);
    // An empty slot gives -1, which matches no cached profile since Refresh keeps only IDs of 0
    // and up, so the label is empty.
    for (const auto& [profileID, label] : profiles_)
        if (profileID == id) return label;
    return {};
}

bool MenuProfilesList::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    const int id = ProfileAt(slot);
    if (id == -1 || !MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    if (autoHandle) {
        if (id == kNewProfile)
            Options::CreateProfile();
        else if (id != Options::GetActiveProfileID())
            Options::SwitchProfileID(id);
    }
    Refresh();
    RunList(actionListOnClick);
    return true;
}

}  // namespace fw
