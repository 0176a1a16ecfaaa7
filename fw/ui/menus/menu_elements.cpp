/*
 * Implements the concrete menu elements, such as buttons, labels, inventory boxes, sliders and
 * text inputs, on top of MenuElement. PreDisplay and OnMenuTurnOn bring slots and values in line
 * with the game state, the getters turn a slot into text or a picture, and ProcessClick carries
 * changes back to the inventory, options or variables. Apart from the drag handle's, the click
 * handlers go through the base version first, which refuses unclickable elements and raises the
 * click event. Elements find one another by name through their menu, which is how a button scrolls
 * a list and a label describes an item in a box.
 */
#include "fw/ui/menus/menu_elements.h"

#include <algorithm>
#include <cmath>

#include "fw/actions/adv_game_lists.h"
#include "fw/characters/char.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/input/player_input.h"
#include "fw/inventory/container.h"
#include "fw/inventory/recipe.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/hotspot_label.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/ui/menus/subtitle_menus.h"
#include "fw/ui/player_cursor.h"
#include "fw/variables/gvar.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/text_tokens.h"

namespace fw {

namespace {

// Accepts a null instance and one without an item, giving empty text for both, so callers can pass
// the result of GetInstance straight in.
std::string ItemName(const InvInstance* instance, int languageNumber) {
    return instance && instance->invItem ? instance->invItem->GetLabel(languageNumber) : std::string();
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ---- MenuButton ----

void MenuButton::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("buttonClickType", buttonClickType);
    v.Field("actionList", actionList);
    v.Field("parameterID", parameterID);
    v.Field("parameterValue", parameterValue);
    v.Field("switchMenuTitle", switchMenuTitle);
    v.Field("inventoryBoxTitle", inventoryBoxTitle);
    v.Field("shiftInventory", shiftInventory);
    v.Field("shiftAmount", shiftAmount);
    v.Field("onlyShowWhenEffective", onlyShowWhenEffective);
    v.Field("loopJournal", loopJournal);
    v.Field("inputAxis", inputAxis);
    v.Field("simulateInput", simulateInput);
    v.Field("simulateValue", simulateValue);
    v.Field("allowContinuousClick", allowContinuousClick);
    v.Field("hotspotLabel", hotspotLabel);
    v.Field("unclickableFontColor", unclickableFontColor);
}

// The target is looked up by name at each use and no pointer to it is kept. Without a parent menu
// there is no target.
MenuElement* MenuButton::ShiftTarget() const {
    return parentMenu ? parentMenu->GetElementWithName(inventoryBoxTitle) : nullptr;
}

void MenuButton::PreDisplay(int /*languageNumber*/) {
    // Only a scrolling button with onlyShowWhenEffective changes its own visibility. A target that
    // cannot be found counts as one that cannot scroll, so the button hides.
    if (buttonClickType != ButtonClickType::OffsetElementSlot || !onlyShowWhenEffective) return;
    MenuElement* target = ShiftTarget();
    SetVisible(target && target->CanBeShifted(shiftInventory));
}

void MenuButton::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                         float alpha, float zoom, bool isActive) {
    // Dropping isActive for an unclickable button takes away both the highlight picture and the
    // highlighted text colour, so it does not look usable under the cursor.
    MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive && isClickable);
}

// Once the base accepts the click the result is true, even when the action finds no target and
// only logs a warning. The click then counts as used and does not reach the scene.
bool MenuButton::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    switch (buttonClickType) {
        case ButtonClickType::TurnOffMenu:
            menu.TurnOff(true);
            break;
        case ButtonClickType::Crossfade:
            if (PlayerMenus* menus = KickStarter::playerMenus()) {
                if (Menu* target = menus->GetMenuWithName(switchMenuTitle))
                    menus->CrossFade(target);
                else
                    FWDebug::LogWarning("Cannot find any menu of name '" + switchMenuTitle + "'");
            }
            break;
        case ButtonClickType::OffsetElementSlot:
            if (MenuElement* target = ShiftTarget())
                target->Shift(shiftInventory, shiftAmount);
            else
                FWDebug::LogWarning("Cannot find '" + inventoryBoxTitle + "' inside menu '" + menu.title +
                                    "'");
            break;
        case ButtonClickType::RunActionList:
            if (actionList) {
                // A negative parameterID runs the list without a parameter; 0 is a real ID and is
                // passed on together with parameterValue.
                if (parameterID >= 0)
                    AdvGameLists::RunActionListAsset(actionList.shared(), parameterID, parameterValue);
                else
                    AdvGameLists::RunActionListAsset(actionList.shared());
            }
            break;
        case ButtonClickType::SimulateInput:
            // The named button is pressed, or the axis held at simulateValue, for the next frame.
            if (inputAxis.empty()) {
                FWDebug::LogWarning("The button '" + title + "' in menu '" + menu.title +
                                    "' has no input to simulate");
            } else if (PlayerInput* input = KickStarter::playerInput()) {
                if (simulateInput == SimulateInputType::Button)
                    input->SimulateInputButton(inputAxis);
                else
                    input->SimulateInputAxis(inputAxis, simulateValue);
            }
            break;
        case ButtonClickType::CustomScript:
        case ButtonClickType::OffsetJournal:
            break;
    }
    return true;
}

void MenuButton::ProcessContinuousClick(Menu& menu, int slot, engine::Vector2 /*cursorGui*/) {
    // Each call while the button is held acts as a new primary click, with its own click event.
    // Turning off a menu, crossfading and simulating input are left out, so holding the button
    // does not repeat them.
    if (buttonClickType == ButtonClickType::RunActionList ||
        buttonClickType == ButtonClickType::OffsetElementSlot ||
        buttonClickType == ButtonClickType::CustomScript)
        ProcessClick(menu, slot, kPrimaryClick);
}

std::string MenuButton::GetHotspotLabelOverride(int /*slot*/, int languageNumber) const {
    return AdvGame::ConvertTokens(hotspotLabel, languageNumber);
}

// ---- MenuLabel ----

void MenuLabel::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("labelType", labelType);
    v.Field("variableID", variableID);
    v.Field("useCharacterColour", useCharacterColour);
    v.Field("autoAdjustHeight", autoAdjustHeight);
    v.Field("updateIfEmpty", updateIfEmpty);
    v.Field("showPendingWhileMovingToHotspot", showPendingWhileMovingToHotspot);
    v.Field("itemPropertyID", itemPropertyID);
    v.Field("multiplyByItemCount", multiplyByItemCount);
    v.Field("inventoryPropertyType", inventoryPropertyType);
    v.Field("selectedObjectiveLabelType", selectedObjectiveLabelType);
    v.Field("itemSlotNumber", itemSlotNumber);
    v.Field("linkedJournal", linkedJournal);
    v.Field("linkedInventoryBox", linkedInventoryBox);
}

// A linked box takes over completely: if its name does not lead to an inventory box, the result is
// null and the hovered item is not tried. Without a link, the hovered item comes before the
// selected one.
InvInstancePtr MenuLabel::ShownItem() const {
    if (!linkedInventoryBox.empty() && parentMenu) {
        if (auto* box = dynamic_cast<MenuInventoryBox*>(parentMenu->GetElementWithName(linkedInventoryBox)))
            return box->GetInstance(itemSlotNumber);
        return nullptr;
    }
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory) return nullptr;
    if (InvInstancePtr hover = inventory->HoverInstance(); InvInstance::IsValid(hover)) return hover;
    return InvInstance::IsValid(inventory->SelectedInstance()) ? inventory->SelectedInstance() : nullptr;
}

std::string MenuLabel::GetLabel(int slot, int languageNumber) const {
    switch (labelType) {
        case LabelType::Normal:
            return MenuElement::GetLabel(slot, languageNumber);
        case LabelType::Hotspot: {
            const PlayerMenus* menus = KickStarter::playerMenus();
            return menus ? MenuSources::HotspotLabel(*menus, languageNumber) : std::string();
        }
        case LabelType::GlobalVariable: {
            GVar* variable = GlobalVariables::GetVariable(variableID);
            return variable ? variable->GetValue(languageNumber) : std::string();
        }
        case LabelType::InventoryItemName:
            return ItemName(ShownItem().get(), languageNumber);
        case LabelType::InventoryItemCount: {
            InvInstancePtr item = ShownItem();
            return InvInstance::IsValid(item) ? std::to_string(item->Count()) : std::string();
        }
        case LabelType::InventoryProperty: {
            InvInstancePtr item = ShownItem();
            if (!InvInstance::IsValid(item)) return {};
            // The first property with the wanted ID decides the text. Only integers and floats are
            // multiplied by the count, so a weight of 5 on a stack of 3 reads 15; other types show
            // their plain value.
            for (InvVar& property : item->invVars) {
                if (property.id != itemPropertyID) continue;
                if (multiplyByItemCount && property.type == VariableType::Integer)
                    return std::to_string(property.val * item->Count());
                if (multiplyByItemCount && property.type == VariableType::Float)
                    return SavedText::ToText(property.floatVal * static_cast<float>(item->Count()));
                return property.GetValue(languageNumber);
            }
            return {};
        }
        case LabelType::ActiveContainer: {
            PlayerInput* input = KickStarter::playerInput();
            Container* container = input ? input->activeContainer.get() : nullptr;
            return container ? AdvGame::ConvertTokens(container->label, languageNumber) : std::string();
        }
        case LabelType::DialogueLine:
            return SubtitleMenus::LineText(parentMenu);
        case LabelType::DialogueSpeaker:
            return SubtitleMenus::SpeakerName(parentMenu);
        default:
            // Save labels, documents, objectives and journal pages are given by the subsystems
            // that hold them.
            return {};
    }
}

void MenuLabel::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                        float alpha, float zoom, bool isActive) {
    const bool speechLabel = labelType == LabelType::DialogueLine || labelType == LabelType::DialogueSpeaker;
    // Only the two speech label types look for a speaker. When there is none, the label is drawn
    // in its own colour through the ordinary path.
    Char* speaker =
        useCharacterColour && speechLabel ? SubtitleMenus::PortraitCharacter(parentMenu, "") : nullptr;
    if (!speaker) {
        MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive);
        return;
    }
    // The base drawing takes its colour from fontColor, so the speaker's colour is lent to it for
    // one call. Putting the old value back keeps that colour from staying on the label after the
    // speaker has finished.
    const engine::Color normal = fontColor;
    fontColor = speaker->speechColor;
    MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive);
    fontColor = normal;
}

// ---- MenuInventoryBox ----

void MenuInventoryBox::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("inventoryBoxType", inventoryBoxType);
    v.Field("maxSlots", maxSlots);
    v.Field("limitToCategory", limitToCategory);
    v.Field("categoryIDs", categoryIDs);
    v.Field("limitToDefinedInteractions", limitToDefinedInteractions);
    v.Field("preventInteractions", preventInteractions);
    v.Field("preventSelection", preventSelection);
    v.Field("highlightEmptySlots", highlightEmptySlots);
    v.Field("updateHotspotLabelWhenHover", updateHotspotLabelWhenHover);
    v.Field("containerSelectMode", containerSelectMode);
    v.Field("displayType", displayType);
    v.Field("inventoryItemCountDisplay", inventoryItemCountDisplay);
    v.Field("actionListOnClick", actionListOnClick);
    v.Field("autoOpenDocument", autoOpenDocument);
}

// The list is built anew at each call, so slot counts, scroll limits and GetInstance follow the
// inventory as it is at that moment. The vector is a copy, but its entries are shared pointers to
// the same instances, so a caller that changes an instance changes the real item.
std::vector<InvInstancePtr> MenuInventoryBox::Items() const {
    std::vector<InvInstancePtr> source;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    switch (inventoryBoxType) {
        case InventoryBoxType::Default:
            if (inventory) source = inventory->playerInvCollection.invInstances;
            break;
        case InventoryBoxType::CustomScript:
            source = customItems;
            break;
        case InventoryBoxType::DisplaySelected:
            if (inventory && InvInstance::IsValid(inventory->SelectedInstance()))
                source.push_back(inventory->SelectedInstance());
            break;
        case InventoryBoxType::DisplayLastSelected:
            if (inventory && InvInstance::IsValid(inventory->LastSelectedInstance()))
                source.push_back(inventory->LastSelectedInstance());
            break;
        case InventoryBoxType::Container:
            if (Container* container = ShownContainer()) source = container->invCollection.invInstances;
            break;
        default:
            break;
    }
    // Filtering moves items up: of three items where the second is in another category, the third
    // goes from index 2 to index 1. Invalid entries are dropped too, while an unfiltered list
    // keeps them in place and GetInstance returns null for them. With limitToCategory set and no
    // category IDs, nothing is kept.
    if (!limitToCategory) return source;
    std::vector<InvInstancePtr> kept;
    for (auto& instance : source) {
        if (!InvInstance::IsValid(instance)) continue;
        if (Contains(categoryIDs, instance->invItem->binID)) kept.push_back(instance);
    }
    return kept;
}

void MenuInventoryBox::OverrideContainer(Container* container) {
    overrideContainer_ = container;
}

Container* MenuInventoryBox::ShownContainer() const {
    // A container set through OverrideContainer comes before the one the player has open. When
    // that reference is empty the box follows the player input's active container.
    if (Container* chosen = overrideContainer_.get()) return chosen;
    PlayerInput* input = KickStarter::playerInput();
    return input ? input->activeContainer.get() : nullptr;
}

void MenuInventoryBox::PreDisplay(int /*languageNumber*/) {
    const int count = static_cast<int>(Items().size());
    // With 14 items and maxSlots 10 the offset may reach 4. If items are then removed and 11 are
    // left, an offset of 4 is pulled back to 1, so the box does not scroll past the end of its
    // list.
    offset = std::clamp(offset, 0, std::max(0, count - maxSlots));
    // With highlightEmptySlots the box keeps maxSlots slots however few items it holds, and
    // GetInstance gives null for the surplus ones. Otherwise 3 items make 3 slots.
    numSlots = highlightEmptySlots ? maxSlots : std::clamp(count - offset, 0, maxSlots);
}

void MenuInventoryBox::OnMenuTurnOn(Menu& /*menu*/) {
    // The base version is deliberately not called, since it would set the offset to 0: the scroll
    // position is kept from one opening to the next and only clamped to the current items.
    PreDisplay(0);
}

int MenuInventoryBox::MaxSlotsForOffset() const {
    return std::max(0, static_cast<int>(Items().size()) - maxSlots);
}

InvInstancePtr MenuInventoryBox::GetInstance(int slot) const {
    const std::vector<InvInstancePtr> items = Items();
    const int index = slot + offset;
    // Slots past the end of the list and slots with an invalid instance both give null. Callers
    // depend on that: GetSlotTexture reads invItem from a non-null result without another check.
    if (slot < 0 || index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return InvInstance::IsValid(items[index]) ? items[index] : nullptr;
}

std::string MenuInventoryBox::CountText(const InvInstance& instance) const {
    switch (inventoryItemCountDisplay) {
        case InventoryItemCountDisplay::Always:
            return std::to_string(instance.Count());
        case InventoryItemCountDisplay::OnlyIfMultiple:
        case InventoryItemCountDisplay::OnlyIfStackable:
            // Both settings show a number from 2 upwards, so a single item has no count.
            return instance.Count() > 1 ? std::to_string(instance.Count()) : std::string();
        case InventoryItemCountDisplay::Never:
            break;
    }
    return {};
}

std::string MenuInventoryBox::GetLabel(int slot, int languageNumber) const {
    if (displayType == ConversationDisplayType::IconOnly) return {};
    return ItemName(GetInstance(slot).get(), languageNumber);
}

std::string MenuInventoryBox::GetHotspotLabelOverride(int slot, int languageNumber) const {
    // The display type plays no part here, so a box that shows only icons can still name the
    // hovered item on the hotspot label.
    if (!updateHotspotLabelWhenHover) return {};
    return ItemName(GetInstance(slot).get(), languageNumber);
}

std::shared_ptr<engine::Texture> MenuInventoryBox::GetSlotTexture(int slot) const {
    if (displayType == ConversationDisplayType::TextOnly) return nullptr;
    InvInstancePtr instance = GetInstance(slot);
    if (!instance) return nullptr;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    // The selected picture is optional; an item without one keeps its normal picture while
    // selected.
    if (inventory && inventory->SelectedInstance() == instance && instance->invItem->selectedTex)
        return TextureOf(instance->invItem->selectedTex);
    return TextureOf(instance->invItem->tex);
}

void MenuInventoryBox::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                               float alpha, float zoom, bool isActive) {
    InvInstancePtr instance = GetInstance(slot);
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    // The comparison is by instance and not by item ID, so of two stacks of the same item only the
    // one really selected is marked.
    const bool selected = instance && inventory && inventory->SelectedInstance() == instance;
    // The last argument lights the slot in two cases: the cursor is over it and it holds an item
    // (or empty slots may light up), or its item is selected. The same flag picks the text colour,
    // so the name of a selected item is drawn in the highlight colour even without the cursor.
    DrawSlot(list, rect, GetLabel(slot, languageNumber), GetSlotTexture(slot), alpha, zoom,
             (isActive && (instance || highlightEmptySlots)) || selected);
    if (!instance) return;
    const std::string count = CountText(*instance);
    if (count.empty()) return;
    if (engine::Font* f = Font()) {
        engine::Color c = fontColor;
        c.a *= alpha;
        // The count is drawn after the picture, in the lower right corner, at 0.8 of the label's
        // size: 21.6 pixels beside a 27 pixel label.
        list.AddText(*f, FontPixelSize(screenHeight_, zoom) * 0.8f, count, rect,
                     engine::TextAnchor::LowerRight, false, c, outlineSize * zoom, outlineColor);
    }
}

// Custom and container boxes are dealt with first and return, so the rules for selecting,
// combining and using items further down apply to the remaining box types. After the base has
// accepted the click the result is true on every path, including those that change nothing.
bool MenuInventoryBox::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory) return true;
    InvInstancePtr instance = GetInstance(slot);

    if (inventoryBoxType == InventoryBoxType::CustomScript) {
        RunList(actionListOnClick);
        return true;
    }
    if (inventoryBoxType == InventoryBoxType::Container) {
        Container* container = ShownContainer();
        if (!container || !instance) return true;
        // In this mode the item is selected while it stays in its container, so the transfer check
        // below is not needed.
        if (containerSelectMode == ContainerSelectMode::SelectItemOnly) {
            inventory->SelectItem(instance);
            return true;
        }
        if (!inventory->CanTransferContainerItemsToInventory(*container, instance)) return true;
        // The ID is read before the transfer, because the instance may no longer be the one in use
        // afterwards. It is then used to find the item again in the player's inventory. The
        // transfer is called on the receiving collection and asks for the whole stack.
        const int itemID = instance->itemID;
        inventory->playerInvCollection.Transfer(itemID, container->invCollection, instance->Count());
        if (containerSelectMode == ContainerSelectMode::MoveToInventoryAndSelect)
            inventory->SelectItem(inventory->GetInstance(itemID));
        return true;
    }

    // Secondary clicks and clicks on the selected item let go of the selection.
    if (buttonPressed == kSecondaryClick) {
        inventory->SetNull();
        return true;
    }
    if (!instance) {
        inventory->SetNull();
        return true;
    }
    const InvInstancePtr selected = inventory->SelectedInstance();
    if (selected == instance) {
        // A stack selected a unit at a time takes one more; anything else lets go.
        inventory->SelectItem(instance, selected->selectItemMode);
        return true;
    }
    // From here on the click is on an item other than the selected one. If something is selected,
    // the two are combined and the method ends there; preventInteractions leaves out the combining
    // but still uses up the click.
    inventory->SetLastClickedInstance(instance);
    if (InvInstance::IsValid(selected)) {
        if (!preventInteractions) inventory->Combine(selected, instance);
        return true;
    }
    if (!preventInteractions) {
        const SettingsManager* settings = KickStarter::settingsManager();
        // Without a settings manager the method falls back to ContextSensitive, which matches
        // neither branch below. That is also why the first branch can read settings without a null
        // check: its method value can only have come from an existing manager.
        const FW_InteractionMethod method =
            settings ? settings->interactionMethod : FW_InteractionMethod::ContextSensitive;
        if (method == FW_InteractionMethod::ChooseHotspotThenInteraction &&
            settings->selectInteractions == SelectInteractions::ClickingMenu) {
            // The interaction menus offer what can be done with the item.
            RuntimeInventory::Call_OnEnableInteractionMenus(nullptr, instance.get());
            return true;
        }
        // This mode needs an interaction chosen beforehand. While the cursor ID is negative there
        // is none, and the click goes on to select the item.
        if (method == FW_InteractionMethod::ChooseInteractionThenHotspot)
            if (PlayerCursor* cursor = KickStarter::playerCursor();
                cursor && cursor->GetSelectedCursorID() >= 0) {
                inventory->Use(instance, cursor->GetSelectedCursorID());
                return true;
            }
    }
    // Checked last, so preventSelection blocks only the plain selection. Combining, using and
    // opening the interaction menus still work in such a box.
    if (preventSelection) return true;
    inventory->SelectItem(instance);
    return true;
}

// ---- MenuCrafting ----

void MenuCrafting::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    // The number of slots is authored for this element, whereas the base leaves numSlots out as
    // runtime state that other elements count in PreDisplay.
    v.Field("numSlots", numSlots);
    v.Field("craftingType", craftingType);
    v.Field("autoCreate", autoCreate);
    v.Field("actionListOnWrongIngredients", actionListOnWrongIngredients);
    v.Field("displayType", displayType);
}

void MenuCrafting::PreDisplay(int /*languageNumber*/) {
    // A negative authoredSlots_ means the authored count has not been saved yet. It has to be
    // taken on the first pass, before the end of this method sets numSlots to 1 for an output
    // element.
    if (authoredSlots_ < 0) authoredSlots_ = numSlots;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (craftingType == CraftingElementType::Ingredients) {
        numSlots = authoredSlots_;
        return;
    }
    // The recipe is worked out again on each pass, so the output follows what lies in the grid. A
    // recipe can only come from an existing inventory, so the branch below uses the inventory
    // without testing it.
    activeRecipe = inventory ? inventory->CalculateRecipe() : nullptr;
    if (activeRecipe && autoCreate) {
        inventory->PerformCrafting(*activeRecipe, false);
        // Crafting can change the ingredients, so the recipe is looked up again; the old one could
        // show a result that can no longer be made.
        activeRecipe = inventory->CalculateRecipe();
    }
    numSlots = 1;
}

const InvItem* MenuCrafting::ResultItem() const {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    return inventory && activeRecipe ? inventory->GetItem(activeRecipe->resultID) : nullptr;
}

InvInstancePtr MenuCrafting::GetInstance(int slot) const {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory) return nullptr;
    // An output slot holds no instance until something is crafted. Its label and picture come from
    // the matching recipe through ResultItem, which is why the getters test for Output separately.
    if (craftingType == CraftingElementType::Output) return nullptr;
    const auto& items = inventory->craftingInvCollection.invInstances;
    if (slot < 0 || slot >= static_cast<int>(items.size())) return nullptr;
    return InvInstance::IsValid(items[slot]) ? items[slot] : nullptr;
}

std::string MenuCrafting::GetLabel(int slot, int languageNumber) const {
    if (displayType == ConversationDisplayType::IconOnly) return {};
    if (craftingType == CraftingElementType::Output) {
        const InvItem* result = ResultItem();
        return result ? result->GetLabel(languageNumber) : std::string();
    }
    return ItemName(GetInstance(slot).get(), languageNumber);
}

std::string MenuCrafting::GetHotspotLabelOverride(int slot, int languageNumber) const {
    // Like the inventory box, this ignores the display type, so an ingredient or result drawn only
    // as an icon still has its name on the hotspot label.
    const InvInstancePtr instance = GetInstance(slot);
    if (instance) return ItemName(instance.get(), languageNumber);
    if (craftingType == CraftingElementType::Output) {
        const InvItem* result = ResultItem();
        return result ? result->GetLabel(languageNumber) : std::string();
    }
    return {};
}

std::shared_ptr<engine::Texture> MenuCrafting::GetSlotTexture(int slot) const {
    if (displayType == ConversationDisplayType::TextOnly) return nullptr;
    if (craftingType == CraftingElementType::Output) {
        const InvItem* result = ResultItem();
        return result ? TextureOf(result->tex) : nullptr;
    }
    InvInstancePtr instance = GetInstance(slot);
    return instance ? TextureOf(instance->invItem->tex) : nullptr;
}

bool MenuCrafting::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory) return true;
    if (craftingType == CraftingElementType::Output) {
        // The recipe is worked out once more at the click, because the grid may have changed since
        // PreDisplay. Without a match the list for wrong ingredients runs, but only when the grid
        // has entries, so clicking the output of an empty grid does nothing.
        activeRecipe = inventory->CalculateRecipe();
        if (activeRecipe)
            inventory->PerformCrafting(*activeRecipe, true);
        else if (!inventory->craftingInvCollection.invInstances.empty())
            RunList(actionListOnWrongIngredients);
        return true;
    }
    InvCollection& grid = inventory->craftingInvCollection;
    // A filled slot is emptied before the selected item is looked at, so a click with an item in
    // hand takes the old one out and does not replace it. A second click is needed to place the
    // new one.
    if (InvInstancePtr placed = GetInstance(slot)) {
        // The slot's item goes back to the player's inventory.
        inventory->playerInvCollection.Transfer(placed->itemID, grid, placed->Count());
        return true;
    }
    InvInstancePtr selected = inventory->SelectedInstance();
    if (!InvInstance::IsValid(selected)) return true;
    const int itemID = selected->itemID;
    // The grid gets a copy with a count of 1, so SetCount does not touch the selected stack
    // itself. From a stack of 5, one unit goes into the slot and one is deleted from the player's
    // inventory, leaving 4.
    InvInstancePtr moving = std::make_shared<InvInstance>(*selected);
    moving->SetCount(1);
    // FailTransfer makes the insertion refuse a slot that is taken. The player's unit is deleted
    // only after the insertion succeeds, so a refused placement costs nothing and the item stays
    // selected.
    if (grid.Insert(moving, slot, OccupiedSlotBehaviour::FailTransfer)) {
        inventory->playerInvCollection.Delete(itemID, 1);
        inventory->SetNull();
    }
    return true;
}

// ---- MenuInteraction ----

void MenuInteraction::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("displayType", displayType);
    v.Field("iconID", iconID);
    v.Field("fixedIcon", fixedIcon);
    v.Field("maxSlots", maxSlots);
}

void MenuInteraction::PreDisplay(int /*languageNumber*/) {
    // The icon list is rebuilt here and then read through IconAt for labels, pictures and clicks,
    // so what a slot shows and what it runs come from the same list.
    shownIcons_.clear();
    for (int icon : MenuSources::InteractionIcons(parentMenu)) {
        // This test comes before the limit so that skipped icons do not use up slots. With
        // maxSlots 1, iconID 3 and icons 1 and 3 on offer, icon 1 is passed over and icon 3 still
        // gets its slot.
        if (fixedIcon && icon != iconID) continue;
        if (static_cast<int>(shownIcons_.size()) >= maxSlots) break;
        shownIcons_.push_back(icon);
    }
    numSlots = static_cast<int>(shownIcons_.size());
}

int MenuInteraction::IconAt(int slot) const {
    // The -1 for a slot outside the list lets the click handler tell that there is nothing to run;
    // the label and picture getters pass it to the icon lookup and handle a null icon.
    return slot >= 0 && slot < static_cast<int>(shownIcons_.size()) ? shownIcons_[slot] : -1;
}

std::string MenuInteraction::GetLabel(int slot, int languageNumber) const {
    if (displayType == InteractionDisplayType::IconOnly) return {};
    const CursorManager* cursors = KickStarter::cursorManager();
    const CursorIcon* icon = cursors ? cursors->GetCursorIcon(IconAt(slot)) : nullptr;
    return icon ? AdvGame::ConvertTokens(icon->label, languageNumber) : std::string();
}

std::shared_ptr<engine::Texture> MenuInteraction::GetSlotTexture(int slot) const {
    if (displayType == InteractionDisplayType::TextOnly) return nullptr;
    const CursorManager* cursors = KickStarter::cursorManager();
    const CursorIcon* icon = cursors ? cursors->GetCursorIcon(IconAt(slot)) : nullptr;
    return icon ? TextureOf(icon->texture) : nullptr;
}

bool MenuInteraction::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    const int icon = IconAt(slot);
    // The menu closes only when the interaction actually ran and the menu is one that appears on
    // interaction. A menu shown in another way stays open for further choices.
    if (icon >= 0 && MenuSources::RunInteraction(&menu, icon) && menu.appearType == AppearType::OnInteraction)
        menu.TurnOff(true);
    return true;
}

// ---- MenuGraphic ----

void MenuGraphic::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("graphicType", graphicType);
    v.Field("graphic", graphic);
    v.Field("portraitCharacterOverride", portraitCharacterOverride);
}

std::string MenuGraphic::GetLabel(int /*slot*/, int /*languageNumber*/) const {
    // A graphic never shows its title, so the automatic size measured by the base rests on the
    // font's line height until a picture replaces it.
    return {};
}

void MenuGraphic::RecalculateSize(const engine::Vector2& screenSize) {
    // The base runs first because it stores the screen height and settles manual and pixel sizes.
    // Only an automatic size with a picture set is replaced below.
    MenuElement::RecalculateSize(screenSize);
    if (sizeType != FW_SizeType::Automatic || !graphic.texture) return;
    // An automatic graphic is as large as its picture (one frame of a sheet).
    const float cols = static_cast<float>(std::max(1, graphic.numCols));
    // At least one row and column are assumed, which keeps the division valid for a picture that
    // is not a sheet. A 256 by 128 sheet with 4 columns and 2 rows gives a slot of 64 by 64.
    const float rows = static_cast<float>(std::max(1, graphic.numRows));
    slotPixels_ = {graphic.texture->width() / cols, graphic.texture->height() / rows};
}

void MenuGraphic::Display(engine::DrawList& list, const engine::Rect& rect, int /*slot*/,
                          int /*languageNumber*/, float alpha, float zoom, bool isActive) {
    // Only the background and highlight are drawn here, with no text or picture passed in. The
    // graphic follows on top, since it may be one frame of a sheet and has its own drawing method.
    DrawSlot(list, rect, {}, nullptr, alpha, zoom, isActive);
    CursorIconBase* picture = nullptr;
    if (graphicType == GraphicType::Normal) {
        picture = &graphic;
    } else if (graphicType == GraphicType::DialoguePortrait) {
        Char* speaker = SubtitleMenus::PortraitCharacter(parentMenu, portraitCharacterOverride);
        picture = speaker ? &speaker->portraitIcon : nullptr;
    }
    if (!picture || !picture->texture) return;
    // Drawn into a list of its own so the menu's alpha can tint it.
    engine::DrawList own;
    picture->DrawAsInteraction(own, rect, isActive);
    for (const engine::DrawBatch& batch : own.batches()) {
        // The batches are read-only here, so the vertices are copied before their alpha is scaled.
        // At a menu alpha of 0.5, a vertex with alpha 0.8 ends at 0.4.
        std::vector<engine::Vertex> vertices = batch.vertices;
        for (engine::Vertex& vertex : vertices) vertex.color.a *= alpha;
        list.AddTriangles(batch.texture, vertices);
    }
}

// ---- MenuSlider ----

void MenuSlider::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("sliderType", sliderType);
    v.Field("amount", amount);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("numberOfSteps", numberOfSteps);
    v.Field("varID", varID);
    v.Field("sliderDisplayType", sliderDisplayType);
    v.Field("sliderOrientation", sliderOrientation);
    v.Field("sliderTexture", sliderTexture);
    v.Field("actionListOnChange", actionListOnChange);
}

void MenuSlider::ReadValue() {
    // Starting from the slider's own value means a variable that cannot be found leaves this value
    // in place. A CustomScript slider returns early, so its amount is not touched.
    float value = GetValue();
    switch (sliderType) {
        case SliderType::Speech:
            value = Options::GetSpeechVolume();
            break;
        case SliderType::Music:
            value = Options::GetMusicVolume();
            break;
        case SliderType::SFX:
            value = Options::GetSFXVolume();
            break;
        case SliderType::FloatVariable:
            if (GVar* variable = GlobalVariables::GetVariable(varID)) value = variable->FloatValue();
            break;
        case SliderType::CustomScript:
            return;
    }
    const float range = maxValue - minValue;
    // The outside value becomes a fraction of the range: with limits 0 and 10, a value of 4 gives
    // 0.4, and 12 is cut to 1. Equal limits leave no range to divide by, so the amount is 0.
    amount = range != 0.0f ? std::clamp((value - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void MenuSlider::WriteValue() {
    const float value = GetValue();
    switch (sliderType) {
        case SliderType::Speech:
            Options::SetSpeechVolume(value);
            break;
        case SliderType::Music:
            Options::SetMusicVolume(value);
            break;
        case SliderType::SFX:
            Options::SetSFXVolume(value);
            break;
        case SliderType::FloatVariable:
            if (GVar* variable = GlobalVariables::GetVariable(varID)) variable->SetFloatValue(value);
            break;
        // A CustomScript slider has nowhere to write to. SetAmount still stores the new amount and
        // runs the change list, so actions can react to it.
        case SliderType::CustomScript:
            break;
    }
}

void MenuSlider::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    ReadValue();
}

void MenuSlider::PreDisplay(int /*languageNumber*/) {
    // Reading on each pass keeps the slider in step with a volume or variable that was changed
    // elsewhere while the menu is open.
    if (sliderType != SliderType::CustomScript) ReadValue();
}

void MenuSlider::SetAmount(float value) {
    float next = std::clamp(value, 0.0f, 1.0f);
    // Clamping comes before rounding, so the result stays within 0 and 1. With 4 steps, 0.6
    // becomes round(2.4) / 4 = 0.5. A step count of 0 or less leaves the slider smooth.
    if (numberOfSteps > 0) next = std::round(next * numberOfSteps) / static_cast<float>(numberOfSteps);
    // A held slider calls this again and again. Stopping on an unchanged amount keeps it from
    // writing the value and starting the list each time.
    if (next == amount) return;
    amount = next;
    // The value is written before the list starts, so the actions in the list find the new value
    // in place.
    WriteValue();
    RunList(actionListOnChange);
}

bool MenuSlider::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    // A click jumps to the cursor through the same code that follows a held button, so both give
    // the same amount at the same point.
    if (PlayerMenus* menus = KickStarter::playerMenus())
        ProcessContinuousClick(menu, slot, menus->CursorGui());
    return true;
}

void MenuSlider::ProcessContinuousClick(Menu& menu, int slot, engine::Vector2 cursorGui) {
    // A held button reaches this method without going through the base click, so the clickable
    // test has to be repeated here.
    if (!isClickable) return;
    const engine::Rect r = menu.SlotRect(*this, slot);
    // On a horizontal slider at x 100 and 200 wide, a cursor at 150 gives 0.25. The vertical case
    // is turned round because y grows downwards, so the top edge means 1. A cursor outside the
    // slot gives a value beyond 0 to 1, which SetAmount clamps, and a slot without size gives 0.
    const float t = sliderOrientation == SliderOrientation::Horizontal
                        ? (r.width > 0 ? (cursorGui.x - r.x) / r.width : 0.0f)
                        : (r.height > 0 ? 1.0f - (cursorGui.y - r.y) / r.height : 0.0f);
    SetAmount(t);
}

void MenuSlider::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                         float alpha, float zoom, bool isActive) {
    // The text is held back here and added at the end, after the bar, so that the bar does not
    // cover it.
    DrawSlot(list, rect, {}, nullptr, alpha, zoom, isActive);
    engine::Rect bar = rect;
    engine::Color colour = isActive ? fontHighlightColor : fontColor;
    colour.a *= alpha * 0.8f;
    const bool horizontal = sliderOrientation == SliderOrientation::Horizontal;
    if (sliderDisplayType == SliderDisplayType::FillBar) {
        if (horizontal) {
            bar.width *= amount;
        } else {
            bar.height *= amount;
            // A vertical bar fills from the bottom. In a slot at y 10 with height 100, an amount
            // of 0.25 gives a bar 25 high that starts at 10 + 100 - 25 = 85.
            bar.y = rect.y + rect.height - bar.height;
        }
    } else {
        // The block is half as long as the slot is thick, and it travels over the slot's length
        // minus its own, so it stays inside at both ends. In a slot 200 by 20 the block is 10
        // wide, and at amount 1 it starts 190 from the left edge.
        const float block = (horizontal ? rect.height : rect.width) * 0.5f;
        if (horizontal) {
            bar = {rect.x + (rect.width - block) * amount, rect.y, block, rect.height};
        } else {
            // The amount is reversed so that a full vertical slider has its block at the top,
            // which matches how ProcessContinuousClick reads the cursor.
            bar = {rect.x, rect.y + (rect.height - block) * (1.0f - amount), rect.width, block};
        }
    }
    if (sliderTexture)
        list.AddQuad(TextureOf(sliderTexture), bar, {0, 0, 1, 1}, colour);
    else
        list.AddRect(bar, colour);
    const std::string text = GetLabel(slot, languageNumber);
    if (!text.empty())
        if (engine::Font* f = Font()) {
            engine::Color textColour = fontColor;
            textColour.a *= alpha;
            list.AddText(*f, FontPixelSize(screenHeight_, zoom), text, rect, anchor, false, textColour,
                         outlineSize * zoom, outlineColor);
        }
}

// ---- MenuToggle ----

void MenuToggle::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("toggleType", toggleType);
    v.Field("isOn", isOn);
    v.Field("varID", varID);
    v.Field("appendState", appendState);
    v.Field("onText", onText);
    v.Field("offText", offText);
    v.Field("actionListOnClick", actionListOnClick);
}

void MenuToggle::ReadValue() {
    // Other toggle types have no outside value, so isOn stays as it was. It also stays when the
    // variable cannot be found.
    if (toggleType == ToggleType::Subtitles) {
        isOn = Options::AreSubtitlesOn();
    } else if (toggleType == ToggleType::Variable) {
        if (GVar* variable = GlobalVariables::GetVariable(varID)) isOn = variable->BooleanValue();
    }
}

void MenuToggle::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    ReadValue();
}

std::string MenuToggle::GetLabel(int slot, int languageNumber) const {
    std::string text = MenuElement::GetLabel(slot, languageNumber);
    if (!appendState) return text;
    const std::string state = AdvGame::ConvertTokens(isOn ? onText : offText, languageNumber);
    // A title "Subtitles" with the state text "On" reads "Subtitles : On". Without a title the
    // state stands alone, with no separator before it.
    return text.empty() ? state : text + " : " + state;
}

bool MenuToggle::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    // The state is flipped and stored outside before the list runs, so the actions in the list see
    // the new setting.
    isOn = !isOn;
    if (toggleType == ToggleType::Subtitles) {
        Options::SetSubtitles(isOn);
    } else if (toggleType == ToggleType::Variable) {
        if (GVar* variable = GlobalVariables::GetVariable(varID)) variable->SetBooleanValue(isOn);
    }
    RunList(actionListOnClick);
    return true;
}

// ---- MenuCycle ----

void MenuCycle::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("cycleType", cycleType);
    v.Field("optionsArray", optionsArray);
    v.Field("selected", selected);
    v.Field("varID", varID);
    v.Field("splitLanguageType", splitLanguageType);
    v.Field("rightClickGoesBack", rightClickGoesBack);
    v.Field("actionListOnClick", actionListOnClick);
}

// Gives the range for ReadValue and ProcessClick. A variable that is missing or is not a pop-up
// falls through to optionsArray, so its integer value is then used as an index into that array.
int MenuCycle::OptionCount() const {
    if (cycleType == CycleType::Language) return Options::GetNumLanguages();
    if (cycleType == CycleType::Variable) {
        GVar* variable = GlobalVariables::GetVariable(varID);
        if (variable && variable->type == VariableType::PopUp) return variable->GetNumPopUpValues();
    }
    return static_cast<int>(optionsArray.size());
}

void MenuCycle::ReadValue() {
    if (cycleType == CycleType::Language) {
        selected = splitLanguageType == SplitLanguageType::VoiceOnly ? Options::GetVoiceLanguage()
                                                                     : Options::GetLanguage();
    } else if (cycleType == CycleType::Variable) {
        if (GVar* variable = GlobalVariables::GetVariable(varID)) selected = variable->IntegerValue();
    }
    const int count = OptionCount();
    // The count is tested first because std::clamp needs its lower bound not to exceed its upper
    // one, which count - 1 would break with no options. A stored index of 7 among 4 options
    // becomes 3.
    selected = count > 0 ? std::clamp(selected, 0, count - 1) : 0;
}

void MenuCycle::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    ReadValue();
}

// The source of the text is chosen in the same order as in OptionCount, so that an index within
// that count means the same option here. For languages and optionsArray, an index outside the list
// gives empty text.
std::string MenuCycle::OptionText(int index, int languageNumber) const {
    if (cycleType == CycleType::Language) {
        const SpeechManager* speech = KickStarter::speechManager();
        if (speech && index >= 0 && index < static_cast<int>(speech->languages.size()))
            return speech->languages[index];
        return {};
    }
    if (cycleType == CycleType::Variable) {
        GVar* variable = GlobalVariables::GetVariable(varID);
        if (variable && variable->type == VariableType::PopUp)
            return variable->GetPopUpForIndex(index, languageNumber);
    }
    if (index < 0 || index >= static_cast<int>(optionsArray.size())) return {};
    return AdvGame::ConvertTokens(optionsArray[index], languageNumber);
}

std::string MenuCycle::GetLabel(int slot, int languageNumber) const {
    const std::string text = MenuElement::GetLabel(slot, languageNumber);
    const std::string option = OptionText(selected, languageNumber);
    return text.empty() ? option : text + " : " + option;
}

bool MenuCycle::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!MenuElement::ProcessClick(menu, slot, buttonPressed)) return false;
    const int count = OptionCount();
    if (count <= 0) return true;
    const bool back = buttonPressed == kSecondaryClick && rightClickGoesBack;
    // Stepping back adds count - 1 and not -1, because the remainder of a negative number would be
    // negative. With 4 options, back from 0 gives 3 % 4 = 3, and forward from 3 gives 4 % 4 = 0.
    selected = (selected + (back ? count - 1 : 1)) % count;
    if (cycleType == CycleType::Language) {
        // The two tests overlap on purpose: VoiceOnly sets just the voice language, TextOnly just
        // the text language, and any other setting gives both the same index.
        if (splitLanguageType != SplitLanguageType::VoiceOnly) Options::SetLanguage(selected);
        if (splitLanguageType != SplitLanguageType::TextOnly) Options::SetVoiceLanguage(selected);
    } else if (cycleType == CycleType::Variable) {
        if (GVar* variable = GlobalVariables::GetVariable(varID)) variable->SetIntegerValue(selected);
    }
    RunList(actionListOnClick);
    return true;
}

// ---- MenuInput ----

void MenuInput::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("inputType", inputType);
    v.Field("characterLimit", characterLimit);
    v.Field("linkedButton", linkedButton);
    v.Field("allowSpaces", allowSpaces);
    v.Field("allowDecimals", allowDecimals);
    v.Field("requireSelection", requireSelection);
}

bool MenuInput::Accepts(char32_t c, const std::string& current) const {
    // The limit counts code points and not bytes, so an accented letter uses up one place although
    // it takes two bytes. A limit of 0 or less means no limit.
    if (characterLimit > 0 && static_cast<int>(engine::DecodeUtf8(current).size()) >= characterLimit)
        return false;
    // Spaces are settled before the input type is looked at, so allowSpaces applies to numeric
    // input as well.
    if (c == U' ') return allowSpaces;
    if (c < 0x20 || c == 0x7f) return false;
    const bool digit = c >= U'0' && c <= U'9';
    switch (inputType) {
        case InputType::NumericOnly:
            if (digit) return true;
            // A second decimal point is refused by looking at the text so far: after "3.1" another
            // digit is accepted but another point is not.
            return allowDecimals && c == U'.' && current.find('.') == std::string::npos;
        case InputType::AlphaNumeric:
            // Everything from 0x80 upwards is accepted too, so letters outside ASCII can be typed.
            return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c >= 0x80;
        case InputType::AllowSpecialCharacters:
            return true;
    }
    return false;
}

namespace {

// Picks the UTF-8 length from the size of the code point, then puts the high bits in the lead byte
// and six bits in each byte after it. The euro sign, 0x20AC, takes the three-byte branch and
// becomes E2 82 AC.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Drops the last code point of UTF-8 text.
void PopCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so removal goes on until the byte that
        // began it is gone. For an e with an acute accent, stored as C3 A9, A9 is removed, then
        // C3, and the loop ends. Stopping earlier would leave broken text.
        if ((last & 0xC0) != 0x80) break;
    }
}

}  // namespace

void MenuInput::SetContents(const std::string& text) {
    // Each character is tested against what has been kept so far, so text set from code obeys the
    // same rules as typed text. For a numeric input with decimals, "1.2.3" becomes "1.23": the
    // second point is dropped and the rest goes on.
    std::string kept;
    for (char32_t c : engine::DecodeUtf8(text))
        if (Accepts(c, kept)) kept += EncodeUtf8(c);
    contents_ = std::move(kept);
}

void MenuInput::CheckForInput(const std::string& typed, Menu& menu) {
    // With requireSelection, typed text is ignored until the element is selected, so several
    // inputs in one menu do not all receive it.
    if (requireSelection && !isSelected) return;
    // The typed text can hold several characters, which are handled in order. "ab" followed by a
    // backspace and "c" adds "ac".
    for (char32_t c : engine::DecodeUtf8(typed)) {
        if (c == U'\b') {
            PopCodePoint(contents_);
        } else if (c == U'\n' || c == U'\r') {
            // Enter acts as a primary click on slot 0 of the linked button. Characters that came
            // before it are already in contents_, so the button's action can use the full text. If
            // no element has that name, Enter does nothing.
            if (MenuElement* button = menu.GetElementWithName(linkedButton))
                button->ProcessClick(menu, 0, kPrimaryClick);
        } else if (Accepts(c, contents_)) {
            contents_ += EncodeUtf8(c);
        }
    }
}

std::string MenuInput::GetLabel(int /*slot*/, int /*languageNumber*/) const {
    // The bar that marks the typing position belongs to the label only. It is never stored in
    // contents_, so it does not count towards the character limit.
    return isSelected ? contents_ + "|" : contents_;
}

bool MenuInput::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    return MenuElement::ProcessClick(menu, slot, buttonPressed);
}

// ---- MenuDrag ----

void MenuDrag::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("dragType", dragType);
    v.Field("dragRect", dragRect);
    v.Field("elementName", elementName);
}

bool MenuDrag::ProcessClick(Menu& /*menu*/, int /*slot*/, int /*buttonPressed*/) {
    // A drag handle works by being held, not clicked.
    return false;
}

void MenuDrag::ProcessContinuousClick(Menu& menu, int /*slot*/, engine::Vector2 cursorGui) {
    // The first call only notes where the cursor is. Without that there would be no earlier
    // position to measure from, and the menu or element would jump.
    if (!dragging_) {
        dragging_ = true;
        lastCursor_ = cursorGui;
        return;
    }
    const engine::Vector2 delta{cursorGui.x - lastCursor_.x, cursorGui.y - lastCursor_.y};
    // Updated before either branch, so the next call measures only the movement since this one. A
    // cursor going from 100 to 104 and then to 110 gives steps of 4 and 6.
    lastCursor_ = cursorGui;
    if (dragType == DragElementType::DragElement) {
        if (MenuElement* element = menu.GetElementWithName(elementName)) {
            // Changing placedAt moves the element inside its menu. The limits from dragRect are
            // worked out further down and apply to dragging the whole menu.
            element->placedAt.x += delta.x;
            element->placedAt.y += delta.y;
        }
        return;
    }
    // The whole menu moves, kept inside dragRect.
    const engine::Vector2 screen = PlayerMenus::ScreenSize();
    // dragRect is in percent of the screen, so the limits scale with the resolution: an x of 10 on
    // a screen 1920 wide is 192 pixels.
    const engine::Rect bounds{dragRect.x / 100.0f * screen.x, dragRect.y / 100.0f * screen.y,
                              dragRect.width / 100.0f * screen.x, dragRect.height / 100.0f * screen.y};
    engine::Vector2 next{menu.dragOffset.x + delta.x, menu.dragOffset.y + delta.y};
    // The limits are for the offset and not the position, with menu.rect taken as the place before
    // dragging. With bounds from 0 to 1920 and a menu 400 wide at x 100, the offset may run from
    // -100 to 1920 - 400 - 100 = 1420.
    const float minX = bounds.x - menu.rect.x, maxX = bounds.x + bounds.width - menu.rect.width - menu.rect.x;
    const float minY = bounds.y - menu.rect.y,
                maxY = bounds.y + bounds.height - menu.rect.height - menu.rect.y;
    // A menu wider than the bounds makes maxX smaller than minX, and std::clamp needs its limits
    // in order. With bounds 300 wide and a menu 400 wide, both starting at 0, the offset may run
    // from -100 to 0, so either edge of the menu can be brought into view.
    next.x = std::clamp(next.x, std::min(minX, maxX), std::max(minX, maxX));
    next.y = std::clamp(next.y, std::min(minY, maxY), std::max(minY, maxY));
    menu.dragOffset = next;
}

// ---- Fields of the elements other subsystems finish ----

void MenuJournal::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("pages", pages);
    v.Field("showPage", showPage);
    v.Field("startFromPage", startFromPage);
    v.Field("journalType", journalType);
    v.Field("pageOffset", pageOffset);
    v.Field("otherJournal", otherJournal);
    v.Field("actionListOnAddPage", actionListOnAddPage);
}

}  // namespace fw
