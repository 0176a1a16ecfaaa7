// The element family: what each kind of menu element shows and what a click on it does.
//
//   MenuButton        a clickable text: turns its menu off, cross-fades to another menu, scrolls
//                     another element, runs a list (optionally setting one integer parameter), or
//                     only raises the click event (CustomScript).
//   MenuLabel         a text: fixed, the hotspot label, a global variable, the selected item's name,
//                     count or property, the open container's name.
//   MenuInventoryBox  one slot per item of the player's inventory (or the open container, the
//                     selected item, the last selected item, or a list given by a script). A click
//                     selects the slot's item, a click on the selected item or a secondary click
//                     deselects; a click on another item while one is selected combines them, and a
//                     click with a cursor interaction icon chosen uses the item with it (with menus
//                     of interactions, the click opens them for the item instead). Hovering puts the
//                     item's name on the hotspot label.
//   MenuCrafting      the crafting grid's ingredient slots (a click places the selected item there, or
//                     returns the slot's item to the inventory) or the output of the recipe the grid
//                     satisfies (a click crafts it; with autoCreate it is made as soon as it matches).
//   MenuInteraction   one slot per interaction icon of what the cursor is on (see hotspot_label.h).
//   MenuGraphic       a picture.
//   MenuSlider        a value from minValue to maxValue, dragged along its bar: a volume of the
//                     options, a float variable, or a value read by scripts; numberOfSteps snaps it.
//   MenuToggle        on/off: the subtitles option, a Boolean variable, or a value read by scripts.
//   MenuCycle         one of several options, stepped by clicks: the language, an integer or pop-up
//                     variable, or a value read by scripts.
//   MenuInput         a text box: it takes typed text (and the on-screen keyboard's) while selected.
//   MenuDrag          a handle that drags its menu, or another element, while held.
// The saves list and the journal have their fields here; the subsystems they show give them their
// slots and clicks. The conversation list, the timer bar and the profiles list have files of their
// own (menu_dialog_list.h, menu_timer.h, menu_profiles_list.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "fw/actions/action_list_asset.h"
#include "fw/inventory/inv_instance.h"
#include "fw/ui/cursor_icon_base.h"
#include "fw/ui/menus/menu_element.h"

namespace fw {

class Container;
class Recipe;

// Gives a subclass its DuplicateSelf.
template <class Derived>
class MenuElementOf : public MenuElement {
  public:
    std::unique_ptr<MenuElement> DuplicateSelf() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class MenuButton : public MenuElementOf<MenuButton> {
  public:
    ButtonClickType buttonClickType = ButtonClickType::TurnOffMenu;
    AssetRef<ActionListAsset> actionList;
    int parameterID = -1;
    int parameterValue = 0;
    std::string switchMenuTitle;
    std::string inventoryBoxTitle;
    FW_ShiftInventory shiftInventory = FW_ShiftInventory::ShiftNext;
    int shiftAmount = 1;
    bool onlyShowWhenEffective = false;
    bool loopJournal = false;
    std::string inputAxis;
    SimulateInputType simulateInput = SimulateInputType::Button;
    float simulateValue = 1.0f;
    bool allowContinuousClick = false;
    std::string hotspotLabel;
    // While the button takes no clicks (isClickable off) it is greyed out: drawn in this colour and
    // never highlighted.
    engine::Color unclickableFontColor{0.5f, 0.5f, 0.5f, 1.0f};

    void VisitFields(FieldVisitor& v) override;
    void PreDisplay(int languageNumber) override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    bool WantsContinuousClick() const override { return allowContinuousClick; }
    void ProcessContinuousClick(Menu& menu, int slot, engine::Vector2 cursorGui) override;
    std::string GetHotspotLabelOverride(int slot, int languageNumber) const override;

  protected:
    engine::Color TextColour(bool isActive) const override {
        return isClickable ? MenuElement::TextColour(isActive) : unclickableFontColor;
    }

  private:
    MenuElement* ShiftTarget() const;
};

class MenuLabel : public MenuElementOf<MenuLabel> {
  public:
    LabelType labelType = LabelType::Normal;
    int variableID = 0;
    bool useCharacterColour = false;
    bool autoAdjustHeight = false;
    bool updateIfEmpty = false;
    bool showPendingWhileMovingToHotspot = false;
    int itemPropertyID = 0;
    bool multiplyByItemCount = false;
    int inventoryPropertyType = 0;
    int selectedObjectiveLabelType = 0;
    int itemSlotNumber = 0;
    std::string linkedJournal;
    std::string linkedInventoryBox;

    MenuLabel() { isClickable = false; }
    void VisitFields(FieldVisitor& v) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    // With useCharacterColour a speech line or speaker label is drawn in the speaker's speechColor.
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;

  private:
    InvInstancePtr ShownItem() const;
};

class MenuInventoryBox : public MenuElementOf<MenuInventoryBox> {
  public:
    InventoryBoxType inventoryBoxType = InventoryBoxType::Default;
    int maxSlots = 10;
    bool limitToCategory = false;
    std::vector<int> categoryIDs;
    bool limitToDefinedInteractions = false;
    bool preventInteractions = false;
    bool preventSelection = false;
    bool highlightEmptySlots = false;
    bool updateHotspotLabelWhenHover = true;
    ContainerSelectMode containerSelectMode = ContainerSelectMode::MoveToInventory;
    ConversationDisplayType displayType = ConversationDisplayType::IconOnly;
    InventoryItemCountDisplay inventoryItemCountDisplay = InventoryItemCountDisplay::OnlyIfMultiple;
    AssetRef<ActionListAsset> actionListOnClick;
    bool autoOpenDocument = false;

    // The items a CustomScript box shows, set by game scripts.
    std::vector<InvInstancePtr> customItems;

    void VisitFields(FieldVisitor& v) override;
    void PreDisplay(int languageNumber) override;
    void OnMenuTurnOn(Menu& menu) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    std::string GetHotspotLabelOverride(int slot, int languageNumber) const override;
    std::shared_ptr<engine::Texture> GetSlotTexture(int slot) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    int MaxSlotsForOffset() const override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;

    // The item shown in a slot (the scroll offset applied), or null for an empty slot.
    InvInstancePtr GetInstance(int slot) const;
    // Every item the box can show, before scrolling.
    std::vector<InvInstancePtr> Items() const;
    // A container box shows this container instead of the player's open one (null: the open one).
    void OverrideContainer(Container* container);
    // The container a Container box shows now, or null.
    Container* ShownContainer() const;

  private:
    std::string CountText(const InvInstance& instance) const;
    engine::Handle<Container> overrideContainer_;
};

class MenuCrafting : public MenuElementOf<MenuCrafting> {
  public:
    CraftingElementType craftingType = CraftingElementType::Ingredients;
    bool autoCreate = false;
    AssetRef<ActionListAsset> actionListOnWrongIngredients;
    ConversationDisplayType displayType = ConversationDisplayType::IconOnly;
    // The recipe the grid satisfies now (output elements), or null.
    const Recipe* activeRecipe = nullptr;

    MenuCrafting() { numSlots = 4; }
    void VisitFields(FieldVisitor& v) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    std::string GetHotspotLabelOverride(int slot, int languageNumber) const override;
    std::shared_ptr<engine::Texture> GetSlotTexture(int slot) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;

    InvInstancePtr GetInstance(int slot) const;

  private:
    // The item the active recipe makes, or null.
    const InvItem* ResultItem() const;
    int authoredSlots_ = -1;
};

class MenuInteraction : public MenuElementOf<MenuInteraction> {
  public:
    InteractionDisplayType displayType = InteractionDisplayType::IconOnly;
    int iconID = -1;
    bool fixedIcon = false;
    int maxSlots = 5;

    void VisitFields(FieldVisitor& v) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    std::shared_ptr<engine::Texture> GetSlotTexture(int slot) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    // The icon ID a slot shows, or -1.
    int IconAt(int slot) const;

  private:
    std::vector<int> shownIcons_;
};

class MenuGraphic : public MenuElementOf<MenuGraphic> {
  public:
    GraphicType graphicType = GraphicType::Normal;
    CursorIconBase graphic;
    std::string portraitCharacterOverride;

    MenuGraphic() { isClickable = false; }
    void VisitFields(FieldVisitor& v) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    void RecalculateSize(const engine::Vector2& screenSize) override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;
};

class MenuSlider : public MenuElementOf<MenuSlider> {
  public:
    SliderType sliderType = SliderType::CustomScript;
    float amount = 1.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int numberOfSteps = 0;
    int varID = 0;
    SliderDisplayType sliderDisplayType = SliderDisplayType::FillBar;
    SliderOrientation sliderOrientation = SliderOrientation::Horizontal;
    AssetRef<engine::Texture> sliderTexture;
    AssetRef<ActionListAsset> actionListOnChange;

    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    void PreDisplay(int languageNumber) override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    bool WantsContinuousClick() const override { return true; }
    void ProcessContinuousClick(Menu& menu, int slot, engine::Vector2 cursorGui) override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;

    // The value between minValue and maxValue.
    float GetValue() const { return minValue + (maxValue - minValue) * amount; }
    // Sets the 0-1 position (snapped to the steps) and writes the value to what the slider controls.
    void SetAmount(float value);

  private:
    void ReadValue();
    void WriteValue();
};

class MenuToggle : public MenuElementOf<MenuToggle> {
  public:
    ToggleType toggleType = ToggleType::CustomScript;
    bool isOn = false;
    int varID = 0;
    bool appendState = true;
    std::string onText = "On";
    std::string offText = "Off";
    AssetRef<ActionListAsset> actionListOnClick;

    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;

  private:
    void ReadValue();
};

class MenuCycle : public MenuElementOf<MenuCycle> {
  public:
    CycleType cycleType = CycleType::CustomScript;
    std::vector<std::string> optionsArray;
    int selected = 0;
    int varID = 0;
    SplitLanguageType splitLanguageType = SplitLanguageType::TextAndVoice;
    bool rightClickGoesBack = false;
    AssetRef<ActionListAsset> actionListOnClick;

    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    // The number of options (languages or pop-up labels for those kinds).
    int OptionCount() const;

  private:
    void ReadValue();
    std::string OptionText(int index, int languageNumber) const;
};

class MenuInput : public MenuElementOf<MenuInput> {
  public:
    InputType inputType = InputType::AlphaNumeric;
    int characterLimit = 10;
    std::string linkedButton;
    bool allowSpaces = false;
    bool allowDecimals = false;
    bool requireSelection = false;

    void VisitFields(FieldVisitor& v) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;

    const std::string& GetContents() const { return contents_; }
    // Replaces the contents, keeping only the characters the box accepts.
    void SetContents(const std::string& text);
    // Applies text typed this frame ("\b" deletes the last character, "\n" presses the linked
    // button). `menu` is the box's own menu.
    void CheckForInput(const std::string& typed, Menu& menu);
    // Whether the box accepts a character after `current`.
    bool Accepts(char32_t c, const std::string& current) const;
    // Set while the box is the one typed into (PlayerMenus' selectedInputBox).
    bool isSelected = false;

  private:
    std::string contents_;
};

class MenuDrag : public MenuElementOf<MenuDrag> {
  public:
    DragElementType dragType = DragElementType::DragMenu;
    engine::Rect dragRect{0, 0, 100, 100};  // where the menu may go, percent of the screen
    std::string elementName;

    void VisitFields(FieldVisitor& v) override;
    bool ProcessClick(Menu& menu, int slot, int buttonPressed) override;
    bool WantsContinuousClick() const override { return true; }
    void ProcessContinuousClick(Menu& menu, int slot, engine::Vector2 cursorGui) override;
    // Ends a drag (the button was let go).
    void EndDrag() { dragging_ = false; }

  private:
    bool dragging_ = false;
    engine::Vector2 lastCursor_;
};

// ---- Elements finished by the subsystems they show ----

// One page of a journal: its translation line and its text.
class JournalPage {
  public:
    int lineID = -1;
    std::string text;

    void VisitFields(FieldVisitor& v) {
        v.Field("lineID", lineID);
        v.Field("text", text);
    }
};

class MenuJournal : public MenuElementOf<MenuJournal> {
  public:
    std::vector<JournalPage> pages;
    int showPage = 1;
    int startFromPage = 0;
    JournalType journalType = JournalType::NewJournal;
    int pageOffset = 0;
    std::string otherJournal;
    AssetRef<ActionListAsset> actionListOnAddPage;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace fw
