// MenuDialogList: the options of a conversation, one per slot.
//
// It shows the conversation a conversation step pointed it at (ShowConversation), else the active
// conversation of the player input, and only while that conversation's options are on screen: once
// an option is chosen the slots go, until the conversation opens again. Slot i shows the option in
// conversation slot i + offset (the options that can show, in display order), at most maxSlots of
// them; with fixedOption the element has one slot, the optionToShow-th (from 1) of those options.
//
// A slot shows the option's label, its icon, or both (displayType); showIndexNumbers puts "N. "
// before the label, N counting from 1 over all the options that can show (GlobalIndex) or over the
// slots shown now (DisplayIndex). With markAlreadyChosen an option chosen before is drawn in
// alreadyChosenFontColour. A click on a slot chooses its option as a number key would.
#pragma once

#include <memory>
#include <string>

#include "fw/core/component_ref.h"
#include "fw/ui/menus/menu_elements.h"

namespace fw {

class Conversation;

class MenuDialogList : public MenuElementOf<MenuDialogList> {
  public:
    ConversationDisplayType displayType = ConversationDisplayType::TextOnly;
    bool fixedOption = false;
    int optionToShow = 1;
    int maxSlots = 10;
    bool markAlreadyChosen = false;
    engine::Color alreadyChosenFontColour = engine::Color::White();
    bool showIndexNumbers = false;
    IndexPrefixDisplay indexPrefixDisplay = IndexPrefixDisplay::GlobalIndex;
    bool resetOffsetWhenRestart = true;
    bool elementSlotMapping = false;
    int linkedConversation = 0;

    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    std::shared_ptr<engine::Texture> GetSlotTexture(int slot) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    int MaxSlotsForOffset() const override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;

    // Shows `conversation` instead of the player input's active one (null: back to the active one).
    void SetConversation(Conversation* conversation);
    // The conversation shown now, or null when no options are on screen.
    Conversation* ShownConversation() const;
    // The conversation slot a slot of this element shows, or -1 for none.
    int ConversationSlot(int slot) const;

  private:
    ComponentRef<Conversation> override_;
    Conversation* lastShown_ = nullptr;
};

}  // namespace fw
