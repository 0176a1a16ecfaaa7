/*
 * Fills a menu element's slots with the options of the active conversation and runs the option
 * whose slot is clicked. PreDisplay settles the state first: it finds the conversation to show,
 * clamps the inherited offset and sets numSlots. The label, picture, drawing and click methods
 * then turn their slot into a conversation slot through ConversationSlot, so they depend on the
 * offset and count PreDisplay left behind. ShowConversation, a PlayerMenus method, points a list
 * at one conversation and turns its menu on.
 */
#include "fw/ui/menus/menu_dialog_list.h"

#include <algorithm>

#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/dialogue/conversation.h"
#include "fw/input/player_input.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/player_menus.h"

namespace fw {

void MenuDialogList::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("displayType", displayType);
    v.Field("fixedOption", fixedOption);
    v.Field("optionToShow", optionToShow);
    v.Field("maxSlots", maxSlots);
    v.Field("markAlreadyChosen", markAlreadyChosen);
    v.Field("alreadyChosenFontColour", alreadyChosenFontColour);
    v.Field("showIndexNumbers", showIndexNumbers);
    v.Field("indexPrefixDisplay", indexPrefixDisplay);
    v.Field("resetOffsetWhenRestart", resetOffsetWhenRestart);
    v.Field("elementSlotMapping", elementSlotMapping);
    v.Field("linkedConversation", linkedConversation);
}

void MenuDialogList::SetConversation(Conversation* conversation) {
    override_ = conversation ? ComponentRef<Conversation>::Of(conversation) : ComponentRef<Conversation>();
}

// An override only narrows the choice: it is returned just while it is also the player input's
// active conversation. With the override on one conversation and another one active the result is
// null, and the list has no slots.
Conversation* MenuDialogList::ShownConversation() const {
    PlayerInput* input = KickStarter::playerInput();
    Conversation* active = input ? input->activeConversation.get() : nullptr;
    if (!active) return nullptr;
    Conversation* wanted = override_ ? override_.get() : active;
    return wanted == active ? active : nullptr;
}

void MenuDialogList::OnMenuTurnOn(Menu& /*menu*/) {
    if (resetOffsetWhenRestart) offset = 0;
}

void MenuDialogList::PreDisplay(int /*languageNumber*/) {
    Conversation* conversation = ShownConversation();
    // A conversation that opens again starts from its first options when asked to.
    if (conversation && conversation != lastShown_ && resetOffsetWhenRestart) offset = 0;
    // Stored even when null, so a conversation that closes and opens again counts as new and its
    // offset can be reset.
    lastShown_ = conversation;
    const int count = conversation ? conversation->GetCount() : 0;
    if (fixedOption) {
        numSlots = optionToShow >= 1 && optionToShow <= count ? 1 : 0;
        return;
    }
    // With 12 options and maxSlots 10 the offset may reach 2, so an offset of 5 left from a longer
    // list becomes 2 and numSlots is 12 - 2 = 10.
    offset = std::clamp(offset, 0, MaxSlotsForOffset());
    numSlots = std::clamp(count - offset, 0, std::max(0, maxSlots));
}

int MenuDialogList::MaxSlotsForOffset() const {
    if (fixedOption) return 0;
    Conversation* conversation = ShownConversation();
    const int count = conversation ? conversation->GetCount() : 0;
    return std::max(0, count - std::max(0, maxSlots));
}

int MenuDialogList::ConversationSlot(int slot) const {
    Conversation* conversation = ShownConversation();
    if (!conversation || slot < 0 || slot >= numSlots) return -1;
    const int shown = fixedOption ? optionToShow - 1 : slot + offset;
    // With offset 2, slot 0 shows conversation slot 2; optionToShow 3 leads there too. An option
    // that is no longer available gives -1, for which the callers return no label or picture and
    // refuse the click.
    return conversation->SlotIsAvailable(shown) ? shown : -1;
}

std::string MenuDialogList::GetLabel(int slot, int /*languageNumber*/) const {
    if (displayType == ConversationDisplayType::IconOnly) return {};
    const int shown = ConversationSlot(slot);
    if (shown < 0) return {};
    std::string label = ShownConversation()->GetOptionName(shown);
    if (showIndexNumbers) {
        // With offset 2 the first slot is numbered 3 under GlobalIndex and 1 otherwise.
        const int number = indexPrefixDisplay == IndexPrefixDisplay::GlobalIndex ? shown + 1 : slot + 1;
        label = std::to_string(number) + ". " + label;
    }
    return label;
}

std::shared_ptr<engine::Texture> MenuDialogList::GetSlotTexture(int slot) const {
    if (displayType == ConversationDisplayType::TextOnly) return nullptr;
    const int shown = ConversationSlot(slot);
    if (shown < 0) return nullptr;
    const CursorIconBase* icon = ShownConversation()->GetOptionIcon(shown);
    return icon ? TextureOf(icon->texture) : nullptr;
}

void MenuDialogList::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                             float alpha, float zoom, bool isActive) {
    const int shown = ConversationSlot(slot);
    const bool chosen = markAlreadyChosen && shown >= 0 && ShownConversation()->OptionHasBeenChosen(shown);
    if (!chosen) {
        MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive);
        return;
    }
    const engine::Color normal = fontColor;
    // The base drawing reads fontColor through TextColour, so the colour is swapped for that one
    // call and put back for the other slots.
    fontColor = alreadyChosenFontColour;
    MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive);
    fontColor = normal;
}

bool MenuDialogList::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    const int shown = ConversationSlot(slot);
    if (shown < 0) return false;
    // Option and conversation are both fixed before the base call raises the click event, so a
    // handler that scrolls the list does not change which option runs.
    Conversation* conversation = ShownConversation();
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    conversation->RunOption(shown, false);
    return true;
}

// ---- The conversation step's element ----

void PlayerMenus::ShowConversation(const std::string& menuName, const std::string& elementName,
                                   ConversationPort* conversation) {
    Menu* menu = GetMenuWithName(menuName);
    auto* list = dynamic_cast<MenuDialogList*>(menu ? menu->GetElementWithName(elementName) : nullptr);
    if (!list) {
        FWDebug::LogWarning("Cannot show the conversation in menu '" + menuName +
                            "': it has no conversation list '" + elementName + "'.");
        return;
    }
    list->SetConversation(dynamic_cast<Conversation*>(conversation));
    menu->TurnOn(true);
}

}  // namespace fw
