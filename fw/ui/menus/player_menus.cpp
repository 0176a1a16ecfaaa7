/*
 * Runs the menus of a game from start-up copies of the authored ones, beside lists for speech
 * duplicates and custom menus. UpdateAllMenus is the frame's pass: it hands out typed text, lets
 * UpdateMenu turn each menu on or off by its appear type, and collects what lies under the cursor
 * before publishing it. CheckForInput sends clicks, holds and drops to the topmost menu that takes
 * them, and DrawMenus draws in the opposite order, so both depend on the order of AllMenus. The
 * last part writes menu state as texts and reads it back, finding menus by ID.
 */
#include "fw/ui/menus/player_menus.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_source.h"
#include "engine/world.h"
#include "fw/core/action_list_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/ui/menus/hotspot_label.h"
#include "fw/ui/menus/menu_elements.h"
#include "fw/ui/menus/menu_manager.h"

namespace fw {

namespace {

// How fast the pause texture fades in and out (full fades per real second).
constexpr float kPauseFadePerSecond = 4.0f;

// HeldDown is left out on purpose: CheckForInput treats it as a press with its own rules, and an
// interaction menu is not closed by a button that is merely held.
bool IsClick(MouseState state) {
    return state == MouseState::SingleClick || state == MouseState::DoubleClick ||
           state == MouseState::RightClick;
}

}  // namespace

// ---- Start-up ----

void PlayerMenus::OnInitPersistentEngine() {
    // Clearing the lists destroys the menus and their elements, so the raw pointers into them are
    // reset together with the lists. One left behind would be followed by the next update or
    // click.
    menus.clear();
    dupSpeechMenus.clear();
    customMenus.clear();
    mouseOverMenu = nullptr;
    mouseOverElement = nullptr;
    lastMouseOverMenu_ = nullptr;
    lastMouseOverElement_ = nullptr;
    heldElement_ = nullptr;
    heldMenu_ = nullptr;
    selectedInputBox = nullptr;
    activeInventoryBox = nullptr;
    activeCrafting = nullptr;
    crossFadeTo = crossFadeFrom = nullptr;
    pauseTexture.reset();
    if (const MenuManager* manager = KickStarter::menuManager()) {
        for (const Menu& authored : manager->menus) {
            // The game changes this copy, and it starts off with its transition at 0. The authored
            // menu is still consulted later, when LoadMenuJournalData looks up page texts.
            auto menu = std::make_unique<Menu>(authored);
            menu->isEnabled = false;
            menu->isFading = false;
            menu->transitionProgress = 0.0f;
            menus.push_back(std::move(menu));
        }
        pauseTexture = TextureOf(manager->pauseTexture);
    }
    for (auto& menu : menus)
        for (auto& element : menu->elements) element->Initialise();
    // Elements must be initialised by now, because this calls PreDisplay on each of them and lays
    // the menus out.
    RecalculateAll();
    UpdatePauseMenusRecord();
}

// Must be paired with PostScreenshotBackup, which clears the flag on all menus. Without the second
// call the menus marked here would stay disabled.
void PlayerMenus::PreScreenshotBackup() {
    for (Menu* menu : AllMenus()) menu->isDisabledForScreenshot = menu->hideDuringSaveScreenshots;
}

void PlayerMenus::PostScreenshotBackup() {
    for (Menu* menu : AllMenus()) menu->isDisabledForScreenshot = false;
}

void PlayerMenus::RecalculateAll() {
    const engine::Vector2 cursor = CursorGui();
    const engine::Vector2 screen = ScreenSize();
    const int language = LanguageNumber();
    // The order matters: PreDisplay can change an element's slot count, Recalculate lays the menu
    // out from the result, and UpdateTransition comes last so that it works on the new layout.
    for (Menu* menu : AllMenus()) {
        for (auto& element : menu->elements) element->PreDisplay(language);
        menu->Recalculate(cursor, screen);
        menu->UpdateTransition();
    }
}

// The order is authored menus, speech duplicates, custom menus. DrawMenus walks it forwards and
// the click code backwards, so the last entry is on top for both. The result is a snapshot of raw
// pointers: a menu added during a walk does not disturb it, but a pointer must not be kept beyond
// the life of the menu's owner list entry.
std::vector<Menu*> PlayerMenus::AllMenus() const {
    std::vector<Menu*> all;
    for (const auto& list : {&menus, &dupSpeechMenus, &customMenus})
        for (const auto& menu : *list)
            if (menu) all.push_back(menu.get());
    return all;
}

// ---- Shared facts ----

engine::Vector2 PlayerMenus::ScreenSize() {
    const engine::Screen& screen = engine::World::Instance().screen();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// Gives the cursor in GUI coordinates, the space menu rectangles use. The position comes from
// PlayerInput when there is one, as that may differ from the hardware mouse read in the fallback.
engine::Vector2 PlayerMenus::CursorGui() const {
    engine::World& world = engine::World::Instance();
    if (PlayerInput* input = KickStarter::playerInput())
        return world.screen().ScreenToGui(input->GetMousePosition());
    return world.screen().ScreenToGui(world.input().mousePosition());
}

int PlayerMenus::LanguageNumber() {
    return Options::optionsData ? Options::optionsData->language : 0;
}

// Needs the keyboard or controller input method. While the game is paused the answer is yes just
// for menus that pause it; in gameplay it depends on canKeyboardControlMenusDuringGameplay; in a
// state that is neither, it is no.
bool PlayerMenus::CanKeyboardControl(const Menu& menu) const {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->inputMethod == InputMethod::TouchScreen) return false;
    if (!settings || settings->inputMethod != InputMethod::KeyboardOrController) return false;
    StateHandler* state = KickStarter::stateHandler();
    if (!state) return false;
    if (state->IsPaused()) return menu.IsBlocking();
    if (state->IsInGameplay()) {
        PlayerInput* input = KickStarter::playerInput();
        return input && input->canKeyboardControlMenusDuringGameplay;
    }
    return false;
}

// ---- Pause menus ----

bool PlayerMenus::ArePauseMenusOn(int excludingMenuID) const {
    for (Menu* menu : AllMenus())
        if (menu->IsEnabled() && menu->IsBlocking() && menu->id != excludingMenuID) return true;
    return false;
}

// areAnyPauseMenusOn is a cached answer that the pause texture's fade reads each frame. Code that
// writes isEnabled directly, as LoadMenuVisibilityData does, has to call this afterwards or the
// fade follows the old state.
void PlayerMenus::UpdatePauseMenusRecord() {
    areAnyPauseMenusOn = ArePauseMenusOn(-1);
}

// Lets go of the text box and the held element if they belong to this menu. Otherwise a hold begun
// here could go on reaching an element of a menu that was turned off and on again.
void PlayerMenus::OnTurnOffMenu(Menu& menu) {
    if (selectedInputBox && selectedInputBox->parentMenu == &menu) {
        selectedInputBox->isSelected = false;
        selectedInputBox = nullptr;
    }
    if (heldMenu_ == &menu) {
        heldMenu_ = nullptr;
        heldElement_ = nullptr;
    }
}

// Closes the other manual menus that are on and opens this one after them. The first menu that
// really starts to fade out becomes crossFadeFrom, and the target waits for StartPendingCrossFade
// on it. If none fades, because none was on or they went off at once, the target is turned on
// right here and nothing stays pending.
void PlayerMenus::CrossFade(Menu* menu) {
    if (!menu) return;
    if (menu->isLocked()) {
        FWDebug::LogWarning("Cannot crossfade to menu '" + menu->title + "' as it is locked.");
        return;
    }
    // crossFadeFrom stays null until a menu is known to be fading. A StartPendingCrossFade call
    // arriving for another menu during the loop therefore finds no match, and the target is not
    // opened early or twice.
    crossFadeTo = menu;
    crossFadeFrom = nullptr;
    for (Menu* other : AllMenus()) {
        if (other == menu || !other->IsEnabled() || !other->IsManualControlled()) continue;
        other->TurnOff(true);
        if (other->IsFadingOut() && !crossFadeFrom) crossFadeFrom = other;
    }
    if (!crossFadeFrom) {
        crossFadeTo = nullptr;
        menu->TurnOn(true);
    }
}

// Completes a cross-fade if this is the menu being waited for, and does nothing for others. Both
// pointers are cleared before TurnOn, so a call back into this method while the target opens finds
// nothing pending.
void PlayerMenus::StartPendingCrossFade(Menu& menu) {
    if (crossFadeFrom != &menu || !crossFadeTo) return;
    Menu* target = crossFadeTo;
    crossFadeTo = crossFadeFrom = nullptr;
    target->TurnOn(true);
}

// ---- Lookups ----

Menu* PlayerMenus::GetMenuWithName(const std::string& name) const {
    // Duplicates are passed over so that a title finds the menu itself and not a speech or item
    // copy of it. When several menus share a title, the first in AllMenus order is returned.
    for (Menu* menu : AllMenus())
        if (!menu->isDuplicate && menu->title == name) return menu;
    return nullptr;
}

// Searches the authored menus alone. The save texts rely on this: they are written from the same
// list, so an ID read back cannot land on a duplicate or a custom menu.
Menu* PlayerMenus::GetMenuWithID(int id) const {
    for (const auto& menu : menus)
        if (menu->id == id) return menu.get();
    return nullptr;
}

MenuElement* PlayerMenus::GetElementWithName(const std::string& menuName,
                                             const std::string& elementName) const {
    Menu* menu = GetMenuWithName(menuName);
    return menu ? menu->GetElementWithName(elementName) : nullptr;
}

// Takes ownership of the menu. The returned pointer survives later additions, since growing the
// vector moves the unique_ptr and not the menu, but it ends when OnInitPersistentEngine clears the
// list.
Menu* PlayerMenus::AddCustomMenu(std::unique_ptr<Menu> menu) {
    if (!menu) return nullptr;
    menu->Initialise();
    menu->Recalculate(CursorGui(), ScreenSize());
    customMenus.push_back(std::move(menu));
    return customMenus.back().get();
}

bool PlayerMenus::GetElementText(const std::string& menuName, const std::string& elementName, int slot,
                                 bool slotAccountsForOffset, std::string& text) {
    MenuElement* element = GetElementWithName(menuName, elementName);
    if (!element) return false;
    const int languageNumber = LanguageNumber();
    // The caller's slot then counts from the start of the element's whole list, while GetLabel
    // expects a shown slot. With the list scrolled by 3, slot 5 becomes shown slot 2.
    if (slotAccountsForOffset) slot -= element->offset;
    // A text box answers with what was typed into it, whatever the slot.
    if (auto* input = dynamic_cast<MenuInput*>(element)) {
        text = input->GetContents();
        return true;
    }
    // The element is refreshed first, because a menu that is off gets no per-frame PreDisplay and
    // its labels could be out of date.
    if (Menu* menu = element->parentMenu) {
        element->PreDisplay(languageNumber);
        menu->Recalculate(CursorGui(), ScreenSize());
    }
    text = element->GetLabel(slot, languageNumber);
    return true;
}

void PlayerMenus::ShowEnabledOnStartMenus() {
    for (Menu* menu : AllMenus()) {
        // Menus of other appear types are left to UpdateMenu, which turns them on when their
        // condition holds. A locked menu stays off even if it is marked to be enabled on start.
        if (menu->appearType != AppearType::Manual || !menu->enabledOnStart || menu->isLocked()) continue;
        menu->transitionProgress = 1.0f;
        menu->TurnOn(false);
    }
}

// ---- Per-frame update ----

void PlayerMenus::UpdateAllMenus() {
    // The order of the steps below is part of the behaviour: typed text first, then the reset of
    // the mouse-over results, the menus themselves, the published flags, axis navigation, the
    // pause fade and last the hover event, which compares the finished result with that of the
    // frame before.
    const int language = LanguageNumber();
    // Typed text (from the keyboard or an on-screen keyboard) goes to the selected text box, else to
    // every text box that takes text without being selected, in the menus that are on.
    const std::string& typed = engine::World::Instance().input().inputString();
    if (!typed.empty()) {
        if (selectedInputBox && selectedInputBox->parentMenu && selectedInputBox->parentMenu->IsOn()) {
            selectedInputBox->CheckForInput(typed, *selectedInputBox->parentMenu);
        } else {
            for (Menu* menu : AllMenus()) {
                if (!menu->IsOn()) continue;
                for (auto& element : menu->elements)
                    if (auto* box = dynamic_cast<MenuInput*>(element.get()); box && !box->requireSelection)
                        box->CheckForInput(typed, *menu);
            }
        }
    }
    // The hovered item is forgotten each frame and set again by TrackMouseOver. While an
    // interaction menu is on it is kept, so that the item does not change as the cursor moves from
    // the inventory to the menu. The flag still holds the earlier result here, as it is worked out
    // anew further down.
    if (!interactionMenuIsOn)
        if (RuntimeInventory* inventory = KickStarter::runtimeInventory())
            inventory->SetHoverInstance(nullptr);

    // TrackMouseOver raises these found flags during the pass, and they are copied to the public
    // flags once all menus are done. Code that reads the public ones in the middle of the pass
    // sees the last complete result and not a half-built one.
    foundMouseOverMenu = foundMouseOverInteractionMenu = foundMouseOverInventory = false;
    foundCanKeyboardControl = false;
    mouseOverMenu = nullptr;
    mouseOverElement = nullptr;
    mouseOverElementSlot = 0;
    hotspotLabelOverride.clear();
    bool interactionOn = false, interactionPauses = false;

    for (auto& menu : menus) UpdateMenu(*menu, language);
    // Runs before the loop over the duplicates, so a duplicate made now gets its first update in
    // the same frame.
    UpdateSpeechDuplicates();
    // A duplicate lives until it is fully off, so it can finish its fade, and is then destroyed.
    // erase returns the next valid iterator, which is why the loop header does not advance.
    for (auto it = dupSpeechMenus.begin(); it != dupSpeechMenus.end();) {
        UpdateMenu(**it, language);
        if ((*it)->IsOff())
            it = dupSpeechMenus.erase(it);
        else
            ++it;
    }
    for (auto& menu : customMenus) UpdateMenu(*menu, language);

    for (Menu* menu : AllMenus()) {
        if (menu->appearType == AppearType::OnInteraction && menu->IsEnabled()) {
            interactionOn = true;
            interactionPauses = interactionPauses || menu->IsBlocking();
        }
        if (menu->IsOn() && CanKeyboardControl(*menu)) foundCanKeyboardControl = true;
    }
    // Gathered after the pass, when the menus have already been turned on or off for this frame.
    // The next frame's choice to keep or clear the hovered item depends on it.
    interactionMenuIsOn = interactionOn;
    interactionMenuPauses = interactionPauses;
    isMouseOverMenu = foundMouseOverMenu;
    isMouseOverInteractionMenu = foundMouseOverInteractionMenu;
    isMouseOverInventory = foundMouseOverInventory;
    canKeyboardControl = foundCanKeyboardControl;
    NavigateWithAxes();

    // The pause screen fades on the real-time clock, like the menus.
    const float step = engine::World::Instance().time().unscaledDeltaTime * kPauseFadePerSecond;
    // At 60 frames a second the step is 4 / 60, about 0.067, so a full fade takes 15 frames or a
    // quarter of a second. The clamp keeps one long frame from overshooting.
    pauseAlpha = std::clamp(pauseAlpha + (areAnyPauseMenusOn ? step : -step), 0.0f, 1.0f);

    // The event goes out on a change of menu, element or slot, and so also when the cursor leaves
    // the menus and the element becomes null. The sound needs an element that can be clicked.
    if (mouseOverMenu != lastMouseOverMenu_ || mouseOverElement != lastMouseOverElement_ ||
        mouseOverElementSlot != lastMouseOverSlot_) {
        lastMouseOverMenu_ = mouseOverMenu;
        lastMouseOverElement_ = mouseOverElement;
        lastMouseOverSlot_ = mouseOverElementSlot;
        if (EventManager* events = KickStarter::eventManager())
            events->Call_OnMouseOverMenuElement(mouseOverMenu, mouseOverElement, mouseOverElementSlot);
        // Moving onto another clickable slot sounds its element's hover clip.
        if (mouseOverElement && mouseOverElement->isClickable) PlayMenuSound(mouseOverElement->hoverSound);
    }
}

// Finds the topmost menu that the keyboard can drive. A menu is returned only with a selected,
// visible element, and the callers use selected_element without testing it, so that condition must
// stay.
Menu* PlayerMenus::KeyboardMenu() const {
    std::vector<Menu*> all = AllMenus();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Menu* menu = *it;
        if (menu->IsOn() && !menu->ignoreMouseClicks && menu->selected_element &&
            menu->selected_element->IsVisible() && CanKeyboardControl(*menu))
            return menu;
    }
    return nullptr;
}

void PlayerMenus::NavigateWithAxes() {
    PlayerInput* input = KickStarter::playerInput();
    Menu* menu = canKeyboardControl && input ? KeyboardMenu() : nullptr;
    if (!menu) {
        lastNavigation_ = {};
        return;
    }
    // Pushing up is positive on the axis, and GUI y grows downwards.
    const engine::Vector2 axes{input->InputGetAxis("Horizontal", false),
                               -input->InputGetAxis("Vertical", false)};
    // Reports the moment an axis passes 0.5, not the time it is held. Going from 0.3 to 0.7 moves
    // the selection once, staying at 0.7 does nothing, and the axis has to fall below 0.5 before
    // it can move again. If both axes pass in one frame, the horizontal one is used.
    auto pushed = [](float now, float before) { return std::fabs(now) >= 0.5f && std::fabs(before) < 0.5f; };
    engine::Vector2 direction{};
    if (pushed(axes.x, lastNavigation_.x))
        direction.x = axes.x > 0 ? 1.0f : -1.0f;
    else if (pushed(axes.y, lastNavigation_.y))
        direction.y = axes.y > 0 ? 1.0f : -1.0f;
    // Stored before the early return below, so the record follows the axes on frames without a
    // push too. Without that, a release would go unnoticed and the next push would be lost.
    lastNavigation_ = axes;
    if (direction.x == 0 && direction.y == 0) return;

    auto centre = [&](const MenuElement& element, int slot) {
        const engine::Rect r = menu->SlotRect(element, slot);
        return engine::Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    };
    const engine::Vector2 from = centre(*menu->selected_element, menu->selected_slot);
    MenuElement* best = nullptr;
    int bestSlot = 0;
    float bestScore = 0.0f;
    for (MenuElement* element : menu->visibleElements) {
        if (!element->isClickable) continue;
        for (int slot = 0; slot < element->VisibleSlots(); ++slot) {
            // The offset from the selected slot's centre is split into a part along the push and a
            // part across it. The selected slot itself has an offset of 0, so the 0.5 limit also
            // keeps it from being chosen again.
            const engine::Vector2 to = centre(*element, slot);
            const float dx = to.x - from.x, dy = to.y - from.y;
            const float along = dx * direction.x + dy * direction.y;
            if (along < 0.5f) continue;  // not that way
            // The nearest slot that way, slots straight ahead before those off to the side.
            const float score = along + 2.0f * std::fabs(dx * direction.y - dy * direction.x);
            // For a push to the right, a slot at dx 100, dy 0 scores 100, and one at dx 60, dy 30
            // scores 60 + 2 * 30 = 120, so the farther slot straight ahead wins. On equal scores
            // the one found first is kept.
            if (!best || score < bestScore) {
                best = element;
                bestSlot = slot;
                bestScore = score;
            }
        }
    }
    if (!best) return;
    menu->selected_element = best;
    menu->selected_slot = bestSlot;
    PlayMenuSound(best->hoverSound);
}

void PlayerMenus::PlayMenuSound(const AssetRef<engine::AudioClip>& clip) {
    if (!clip) return;
    // The player for menu sounds is made on first use and shared by all menus afterwards. It plays
    // on while the game is paused and ignores the listener's pause, as pause menus need their
    // hover and click sounds too.
    if (!menuSound_) {
        engine::Object* holder = engine::World::Instance().CreateObject("MenuSounds", object()->scene());
        holder->transform().SetParent(&transform(), false);
        holder->AddComponent<engine::AudioSource>();
        Sound* sound = holder->AddComponent<Sound>();
        sound->soundType = SoundType::SFX;
        sound->playWhilePaused = true;
        if (engine::AudioSource* source = sound->GetAudioSource()) source->SetIgnoreListenerPause(true);
        menuSound_ = ComponentRef<Sound>::Of(sound);
    }
    menuSound_.get()->Play(clip, false);
}

// Records the menu, element and slot under the cursor for this frame. It runs for each tracked
// menu in drawing order and overwrites the earlier result, so the topmost one remains. If that
// menu has no element at the cursor, the element becomes null even when a menu below had one.
void PlayerMenus::TrackMouseOver(Menu& menu, bool inside) {
    if (!inside || menu.ignoreMouseClicks) return;
    foundMouseOverMenu = true;
    mouseOverMenu = &menu;
    int slot = 0;
    MenuElement* element = menu.ElementAt(CursorGui(), slot);
    mouseOverElement = element;
    mouseOverElementSlot = slot;
    if (menu.appearType == AppearType::OnInteraction) foundMouseOverInteractionMenu = true;
    if (!element) return;
    if (dynamic_cast<MenuInventoryBox*>(element) || dynamic_cast<MenuCrafting*>(element))
        foundMouseOverInventory = true;
    const std::string label = element->GetHotspotLabelOverride(slot, LanguageNumber());
    // An empty label does not erase one set by a menu further down in the same frame.
    if (!label.empty()) hotspotLabelOverride = label;
    // Neither activeCrafting nor activeInventoryBox is cleared here when the cursor moves on, so
    // they keep naming the last such element it was over.
    if (auto* crafting = dynamic_cast<MenuCrafting*>(element)) activeCrafting = crafting;
    if (auto* box = dynamic_cast<MenuInventoryBox*>(element)) {
        activeInventoryBox = box;
        if (RuntimeInventory* inventory = KickStarter::runtimeInventory())
            inventory->SetHoverInstance(box->GetInstance(slot));
    }
}

void PlayerMenus::UpdateMenuElements(Menu& menu, int languageNumber) {
    // Slot counts and the number of visible elements are noted before PreDisplay and compared
    // after it. The menu is laid out again only if one of them differs, or if the menu asks for it
    // each frame, which spares an unchanged menu the work.
    const std::size_t visibleBefore = menu.visibleElements.size();
    std::vector<int> slotsBefore;
    for (auto& element : menu.elements) slotsBefore.push_back(element->numSlots);
    for (auto& element : menu.elements) element->PreDisplay(languageNumber);
    // Subtitles change their text as they scroll, so their labels are measured again each frame.
    bool changed = menu.autoSizeEveryFrame || menu.appearType == AppearType::WhenSpeechPlays;
    std::size_t visibleNow = 0;
    for (std::size_t i = 0; i < menu.elements.size(); ++i) {
        if (menu.elements[i]->numSlots != slotsBefore[i]) changed = true;
        if (menu.elements[i]->isVisible) ++visibleNow;
    }
    if (visibleNow != visibleBefore) changed = true;
    if (changed) menu.Recalculate(CursorGui(), ScreenSize());
}

// Positions the menu, advances its transition, then turns it on or off by its appear type and
// refreshes its elements. With justPosition it stops after the first step. The inside test comes
// after the move, so it uses this frame's rectangle and not the last one.
void PlayerMenus::UpdateMenu(Menu& menu, int languageNumber, bool justPosition, bool updateElements) {
    const engine::Vector2 cursor = CursorGui();
    if (menu.positionType == FW_PositionType::FollowCursor ||
        menu.positionType == FW_PositionType::OnHotspot ||
        menu.positionType == FW_PositionType::AboveSpeakingCharacter ||
        menu.positionType == FW_PositionType::AbovePlayer)
        menu.SetPosition(cursor, ScreenSize());
    if (justPosition) return;
    menu.HandleTransition();

    StateHandler* state = KickStarter::stateHandler();
    const GameState gameState = state ? state->gameState() : GameState::Normal;
    const bool paused = gameState == GameState::Paused;
    const bool gameplay = state ? state->IsInGameplay() : true;
    const bool locked = menu.isLocked();
    const bool inside = menu.IsPointInside(cursor) && !menu.ignoreMouseClicks;
    PlayerInput* input = KickStarter::playerInput();
    auto track = [&] { TrackMouseOver(menu, inside); };
    // Tells a real interruption from a passing state: a list that blocks gameplay is running, or
    // cutscene mode is enforced. Several cases below keep or close a menu by this rather than by
    // the game state alone.
    auto blocked = [&] {
        return KickStarter::actionListPort().IsGameplayBlocked() || (state && state->EnforceCutsceneMode());
    };

    switch (menu.appearType) {
        case AppearType::Manual:
            if (menu.IsVisible() && !locked) track();
            break;

        case AppearType::MouseOver: {
            const bool draggingMoveable = input && input->GetDragState() == DragState::Moveable;
            const bool wanted = !locked && inside && !draggingMoveable;
            // A blocking menu pauses the game itself, so it has to keep working while paused. For
            // a menu that does not block, a pause made by something else forces it off at once,
            // while a cursor that merely left lets it fade out.
            if (menu.IsBlocking()) {
                if ((paused || gameplay) && wanted)
                    menu.TurnOn(true);
                else
                    menu.TurnOff(true);
            } else if (gameplay && wanted) {
                menu.TurnOn(true);
            } else if (paused) {
                menu.ForceOff();
            } else {
                menu.TurnOff(true);
            }
            if (menu.IsEnabled()) track();
            break;
        }

        case AppearType::DuringConversation:
            if (menu.IsOn() && !locked) track();
            // Being in a conversation is not enough: the menu waits for the DialogOptions state,
            // so it fades out again while the state is something else.
            if (input && input->IsInConversation(false) && gameState == GameState::DialogOptions)
                menu.TurnOn(true);
            else if (paused)
                menu.ForceOff();
            else
                menu.TurnOff(true);
            break;

        case AppearType::OnInputKey:
            if (menu.IsOn() && !locked) track();
            // A press that skipped a cutscene this frame toggles nothing; during a cutscene the key
            // opens only a menu that pauses the game or takes clicks in cutscenes.
            if (input && !menu.toggleKey.empty() && input->InputGetButtonDown(menu.toggleKey) &&
                !input->SkippedCutsceneThisFrame()) {
                // The same key closes a menu that is on. If the game is already paused, opening
                // goes through CrossFade, so that other manual menus close first instead of lying
                // under the new one.
                if (menu.IsEnabled())
                    menu.TurnOff(true);
                else if (gameState == GameState::Cutscene && !menu.IsBlocking() && !menu.canClickInCutscene)
                    break;
                else if (paused)
                    CrossFade(&menu);
                else
                    menu.TurnOn(true);
            }
            break;

        case AppearType::OnInteraction:
            // This case never opens the menu, which is the task of EnableInteractionMenus. It
            // tracks the cursor and decides when to close. The menu's own ID is left out of the
            // pause test, or a blocking interaction menu would close itself through the pause it
            // causes.
            if (menu.IsEnabled()) {
                // Paused by something else than this menu itself.
                const bool pausedElsewhere = paused && (!menu.IsBlocking() || ArePauseMenusOn(menu.id));
                // A menu opened for an item while the game was already paused, as from an
                // inventory that pauses, is allowed to remain although another pause menu is on.
                const bool openedPausedForItem =
                    menu.gameStateWhenTurnedOn == GameState::Paused && menu.forInvInstance != nullptr;
                if (pausedElsewhere && !openedPausedForItem) {
                    menu.ForceOff();
                } else {
                    track();
                    if (menu.IsOn()) CheckInteractionMenuCancelled(menu, inside);
                }
            }
            break;

        case AppearType::OnHotspot:
            // A duplicate made for an item follows that item: it is on while the item is the
            // hovered one. Other menus of this type appear whenever there is a hotspot label to
            // show.
            if (menu.isDuplicate && menu.forInvInstance) {
                RuntimeInventory* inventory = KickStarter::runtimeInventory();
                const bool hovered = inventory && inventory->HoverInstance() == menu.forInvInstance;
                if (gameState != GameState::Cutscene && hovered)
                    menu.TurnOn(true);
                else
                    menu.TurnOff(true);
            } else if (!MenuSources::HotspotLabel(*this, languageNumber).empty() && !locked &&
                       gameState != GameState::Cutscene) {
                menu.TurnOn(true);
            } else {
                menu.TurnOff(true);
            }
            break;

        case AppearType::WhenSpeechPlays:
            UpdateSpeechMenu(menu, paused);
            break;

        case AppearType::DuringGameplay:
            // Pausing or dialogue options close the menu directly. In another state that is not
            // gameplay, such as a cutscene, it closes only if blocked() agrees, so a short change
            // of state with nothing blocking does not make it flicker.
            if (gameplay && !locked) {
                if (menu.IsOff()) menu.TurnOn(true);
                track();
            } else if (paused || gameState == GameState::DialogOptions) {
                menu.TurnOff(true);
            } else if (menu.IsOn() && blocked()) {
                menu.TurnOff(true);
            }
            break;

        case AppearType::OnContainer: {
            const bool hasContainer = input && input->activeContainer.get() != nullptr;
            // The second condition keeps a blocking container menu on during the pause it causes,
            // when gameplay is false.
            if (hasContainer && !locked && (gameplay || (paused && menu.IsBlocking()))) {
                menu.TurnOn(true);
                track();
            } else {
                menu.TurnOff(true);
            }
            break;
        }

        case AppearType::WhileLoading: {
            const SettingsManager* settings = KickStarter::settingsManager();
            if (settings && settings->IsInLoadingScene())
                menu.TurnOn(true);
            else
                menu.TurnOff(true);
            break;
        }

        case AppearType::DuringCutscene:
            // The mirror image of DuringGameplay: once on, the menu stays while blocked() still
            // holds, even if the state has already left Cutscene, so it does not drop out between
            // parts of one scene.
            if (gameState == GameState::Cutscene && !locked) {
                if (menu.IsOff()) menu.TurnOn(true);
                track();
            } else if (paused) {
                menu.TurnOff(true);
            } else if (menu.IsOn() && !blocked()) {
                menu.TurnOff(true);
            }
            break;

        case AppearType::WhileInventorySelected: {
            RuntimeInventory* inventory = KickStarter::runtimeInventory();
            if (inventory && inventory->HasValidSelection()) {
                menu.TurnOn(true);
                track();
            } else {
                menu.TurnOff(true);
            }
            break;
        }

        case AppearType::ExceptWhenPaused:
            if (!paused && !locked) {
                if (menu.IsOff()) menu.TurnOn(true);
                track();
            } else if (paused) {
                menu.TurnOff(true);
            }
            break;

        case AppearType::DuringGameplayAndConversations:
            if (!locked && (gameState == GameState::Normal || gameState == GameState::DialogOptions)) {
                if (menu.IsOff()) menu.TurnOn(true);
                track();
            } else if (paused) {
                menu.TurnOff(true);
            } else if (menu.IsOn() && blocked()) {
                menu.TurnOff(true);
            }
            break;

        case AppearType::OnViewDocument:
            // Shows the open document; no document is open without the documents subsystem's
            // viewer, so the menu stays off.
            menu.TurnOff(true);
            break;
    }

    // Done after the switch, so a menu turned on in this frame has its elements refreshed before
    // it is drawn. Menus that are off are skipped.
    if (updateElements && menu.IsEnabled()) UpdateMenuElements(menu, languageNumber);
}

// ---- Interaction menus ----

void PlayerMenus::OnEnable() {
    interactionMenusSubscription_ =
        EventManager::OnEnableInteractionMenus.Subscribe([this](Hotspot* hotspot, InvItem* item) {
            // The event names the item; the instance is the one under the cursor, else the first
            // one carried.
            InvInstancePtr instance;
            if (RuntimeInventory* inventory = KickStarter::runtimeInventory(); inventory && item) {
                instance = inventory->HoverInstance();
                if (!InvInstance::IsValid(instance) || instance->invItem != item)
                    instance = inventory->GetInstance(item->id);
            }
            EnableInteractionMenus(hotspot, instance);
        });
}

void PlayerMenus::OnDisable() {
    // The handler captures this object, so the subscription must not outlast its enabled time.
    interactionMenusSubscription_.Reset();
}

// Opens the unlocked interaction menus for a hotspot or an item, the item winning when both are
// given. A menu already on for the same target is left alone. One enabled for another target is
// forced off first, so that it is opened afresh for the new one instead of changing under the
// cursor.
void PlayerMenus::EnableInteractionMenus(Hotspot* hotspot, const InvInstancePtr& item) {
    const bool forItem = InvInstance::IsValid(item);
    if (!hotspot && !forItem) return;
    for (Menu* menu : AllMenus()) {
        if (menu->appearType != AppearType::OnInteraction || menu->isDuplicate || menu->isLocked()) continue;
        const bool sameTarget = forItem ? menu->forInvInstance == item
                                        : !menu->forInvInstance && menu->forHotspot.get() == hotspot;
        if (menu->IsOn() && sameTarget) continue;
        if (menu->IsEnabled() && !sameTarget) menu->ForceOff(true);
        // Exactly one of the two targets is set and the other cleared. The sameTarget test above
        // depends on it, since for a hotspot it requires that no item is stored.
        menu->forHotspot = forItem ? nullptr : hotspot;
        menu->forInvInstance = forItem ? item : nullptr;
        // Runs after the target is set and before TurnOn, so the elements already stand for the
        // new target when the menu opens.
        for (auto& element : menu->elements) element->PreDisplay(LanguageNumber());
        menu->TurnOn(true);
    }
    // Worked out at once instead of waiting for the next pass, because UpdateAllMenus reads this
    // flag early on to decide if the hovered item is kept.
    interactionMenuIsOn = false;
    for (Menu* menu : AllMenus())
        if (menu->appearType == AppearType::OnInteraction && menu->IsEnabled()) interactionMenuIsOn = true;
}

void PlayerMenus::CloseInteractionMenus() {
    // Menus already fading out are skipped, so their fade is not started a second time.
    for (Menu* menu : AllMenus())
        if (menu->appearType == AppearType::OnInteraction && menu->IsEnabled() && !menu->IsFadingOut())
            menu->TurnOff(true);
}

// Closing rules of an interaction menu that is on: the player left the hotspot's vicinity (with the
// setting), a click landed off the menu (ClickOffMenu), or the cursor left the menu - and, with
// CursorLeavesMenuOrHotspot, the hotspot it is for - after having been on it.
void PlayerMenus::CheckInteractionMenuCancelled(Menu& menu, bool inside) {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return;
    PlayerInteraction* interaction = KickStarter::playerInteraction();
    Hotspot* target = menu.forHotspot.get();
    // A hotspot the player is still walking to does not count as left, even though it is not the
    // active one yet. Otherwise choosing a distant hotspot would close its own menu.
    if (target && settings->hotspotDetection == HotspotDetection::PlayerVicinity &&
        settings->closeInteractionMenusIfPlayerLeavesVicinity && interaction &&
        interaction->GetActiveHotspot() != target && interaction->GetHotspotMovingTo() != target) {
        menu.TurnOff(true);
        return;
    }
    switch (settings->cancelInteractions) {
        case CancelInteractions::ClickOffMenu: {
            PlayerInput* input = KickStarter::playerInput();
            const MouseState state = input ? input->GetMouseState(false) : MouseState::Normal;
            if (!inside && IsClick(state)) menu.TurnOff(true);
            break;
        }
        case CancelInteractions::CursorLeavesMenu:
        case CancelInteractions::CursorLeavesMenuOrHotspot: {
            const bool overHotspot =
                settings->cancelInteractions == CancelInteractions::CursorLeavesMenuOrHotspot && target &&
                interaction && interaction->GetActiveHotspot() == target;
            // A menu may open away from the cursor. Without interactionCursorEntered it would
            // close on its first frame, before the cursor had a chance to reach it.
            if (inside || overHotspot) {
                menu.interactionCursorEntered = true;
            } else if (menu.interactionCursorEntered) {
                menu.TurnOff(true);
            }
            break;
        }
        case CancelInteractions::ViaScriptOnly:
            break;
    }
}

// Refreshes the inventory and crafting elements outside the normal pass, in menus that are off as
// well. Menus without such elements are not laid out again.
void PlayerMenus::ResetInventoryBoxes() {
    const int language = LanguageNumber();
    for (Menu* menu : AllMenus()) {
        bool holdsItems = false;
        for (auto& element : menu->elements)
            if (dynamic_cast<MenuInventoryBox*>(element.get()) ||
                dynamic_cast<MenuCrafting*>(element.get())) {
                holdsItems = true;
                element->PreDisplay(language);
            }
        if (holdsItems) menu->Recalculate(CursorGui(), ScreenSize());
    }
}

// Refreshes just the output side of crafting elements. The layout follows because the output may
// now show a different number of slots.
void PlayerMenus::CreateRecipe() {
    const int language = LanguageNumber();
    for (Menu* menu : AllMenus()) {
        bool changed = false;
        for (auto& element : menu->elements)
            if (auto* crafting = dynamic_cast<MenuCrafting*>(element.get());
                crafting && crafting->craftingType == CraftingElementType::Output) {
                crafting->PreDisplay(language);
                changed = true;
            }
        if (changed) menu->Recalculate(CursorGui(), ScreenSize());
    }
}

bool PlayerMenus::OverrideContainer(const std::string& menuName, const std::string& elementName,
                                    Container* container) {
    // dynamic_cast gives null both for an element that was not found and for one of another kind,
    // so a single test covers the two. Only a box of type Container accepts the override;
    // otherwise false is returned and nothing changes.
    auto* box = dynamic_cast<MenuInventoryBox*>(GetElementWithName(menuName, elementName));
    if (!box || box->inventoryBoxType != InventoryBoxType::Container) return false;
    box->OverrideContainer(container);
    if (Menu* menu = box->parentMenu) {
        box->PreDisplay(LanguageNumber());
        menu->Recalculate(CursorGui(), ScreenSize());
    }
    return true;
}

// ---- Clicks ----

bool PlayerMenus::CanClick(const Menu& menu) const {
    // A menu that is fading out can still be enabled, so it is tested separately: a second click
    // during the fade must not run its element again.
    if (!menu.IsEnabled() || menu.ignoreMouseClicks || menu.IsFadingOut()) return false;
    StateHandler* state = KickStarter::stateHandler();
    if (state && state->gameState() == GameState::Cutscene && !menu.canClickInCutscene) return false;
    // The pause alone does not stop clicks. If the game is paused but no pause menu is on, menus
    // that do not block still take them.
    if (state && state->IsPaused() && !menu.IsBlocking() && ArePauseMenusOn()) {
        // While a pause menu is on only pause menus take clicks.
        return false;
    }
    return true;
}

bool PlayerMenus::IsMouseOverMenuDrag() const {
    return mouseOverElement && mouseOverElement->WantsContinuousClick();
}

// The cases are tried in a fixed order, and the first that applies ends the call: a dragged item
// let go, the keyboard's press, a hold in progress, then a new click or press.
void PlayerMenus::CheckForInput() {
    PlayerInput* input = KickStarter::playerInput();
    if (!input) return;
    const MouseState state = input->GetMouseState(false);
    const engine::Vector2 cursor = CursorGui();
    // Last frame's drag state is compared with the present one, since a drop shows only as the
    // change from dragging to not dragging. The release is then spent on the drop and does not
    // also click the slot below.
    const bool draggedItem = draggingItem_;
    draggingItem_ = input->GetDragState() == DragState::Inventory;
    if (draggedItem && !draggingItem_) {
        DropDraggedItem(cursor);
        return;
    }

    // The keyboard's or controller's "InteractionA" clicks the selected slot of the menu it drives,
    // wherever the cursor is.
    if (Menu* menu = canKeyboardControl ? KeyboardMenu() : nullptr;
        menu && input->InputGetButtonDown("InteractionA", false)) {
        MenuElement* element = menu->selected_element;
        if (element->ProcessClick(*menu, menu->selected_slot, kPrimaryClick))
            PlayMenuSound(element->clickSound);
        input->ResetMouseClick();
        input->ResetClick();
        return;
    }

    // A hold stays with the element it began on, even when the cursor slides off it, so a drag or
    // slider can be followed beyond its own rectangle. It needs the menu to be still enabled.
    if (state == MouseState::HeldDown && heldElement_ && heldMenu_ && heldMenu_->IsEnabled()) {
        heldElement_->ProcessContinuousClick(*heldMenu_, heldSlot_, cursor);
        return;
    }
    // Ends the hold but does not return, because the same state may be a click that the code below
    // has to handle.
    if (state != MouseState::HeldDown) {
        if (auto* drag = dynamic_cast<MenuDrag*>(heldElement_)) drag->EndDrag();
        heldElement_ = nullptr;
        heldMenu_ = nullptr;
    }

    const bool click = IsClick(state);
    const bool press = state == MouseState::HeldDown;
    if (!click && !press) return;

    // The last drawn menu is on top.
    std::vector<Menu*> all = AllMenus();
    // Walks from the topmost menu down. The first one that takes clicks and lies under the cursor
    // settles the matter, and each path after the test below returns, so a click cannot fall
    // through to a menu underneath.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Menu& menu = **it;
        if (!CanClick(menu) || !menu.IsPointInside(cursor)) continue;
        int slot = 0;
        MenuElement* element = menu.ElementAt(cursor, slot);
        if (!element || !element->isClickable) {
            // The menu is in the way: the click stops here and does not reach the scene.
            if (click) input->ResetMouseClick();
            return;
        }
        if (press) {
            // The first continuous click is sent at once, and the element, menu and slot are
            // remembered so that the following frames continue at the top of this method without
            // searching again.
            if (element->WantsContinuousClick()) {
                heldElement_ = element;
                heldMenu_ = &menu;
                heldSlot_ = slot;
                element->ProcessContinuousClick(menu, slot, cursor);
            } else if (auto* box = dynamic_cast<MenuInventoryBox*>(element)) {
                // With drag-and-drop, holding the selected item begins dragging it once it moves.
                const SettingsManager* settings = KickStarter::settingsManager();
                RuntimeInventory* inventory = KickStarter::runtimeInventory();
                InvInstancePtr held = box->GetInstance(slot);
                if (settings && settings->inventoryDragDrop && inventory && held &&
                    inventory->SelectedInstance() == held && input->dragState == DragState::None)
                    input->dragState = DragState::PreInventory;
            }
            return;
        }
        // A click on another element ends typing in the selected box. It happens before the click
        // is processed and regardless of its result.
        if (selectedInputBox && selectedInputBox != element) {
            selectedInputBox->isSelected = false;
            selectedInputBox = nullptr;
        }
        const int button = state == MouseState::RightClick ? kSecondaryClick : kPrimaryClick;
        // What the click needs of the element is taken first: the list a button runs may build the
        // menus afresh (a restart), and the element is then gone.
        const AssetRef<engine::AudioClip> clickSound = element->clickSound;
        auto* inputBox = dynamic_cast<MenuInput*>(element);
        if (element->ProcessClick(menu, slot, button)) {
            PlayMenuSound(clickSound);
            if (inputBox) {
                selectedInputBox = inputBox;
                inputBox->isSelected = true;
            }
            // Clears the click so that the same press is not used again by the scene. A click the
            // element refused is left as it is.
            input->ResetMouseClick();
            input->ResetClick();
        }
        return;
    }
}

// A dragged item let go over another item in an inventory box is combined with it.
void PlayerMenus::DropDraggedItem(engine::Vector2 cursor) {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory || !InvInstance::IsValid(inventory->SelectedInstance())) return;
    std::vector<Menu*> all = AllMenus();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Menu& menu = **it;
        // Only the topmost menu under the cursor can receive the drop. If there is no item slot at
        // that point, the method still returns and the menus below are not tried.
        if (!CanClick(menu) || !menu.IsPointInside(cursor)) continue;
        int slot = 0;
        auto* box = dynamic_cast<MenuInventoryBox*>(menu.ElementAt(cursor, slot));
        InvInstancePtr target = box ? box->GetInstance(slot) : nullptr;
        // Letting go over the dragged item's own slot gives the same instance, which must not be
        // combined with itself.
        if (target && target != inventory->SelectedInstance() && !box->preventInteractions)
            inventory->Combine(inventory->SelectedInstance(), target);
        return;
    }
}

// ---- Drawing ----

void PlayerMenus::DrawMenus() {
    engine::World& world = engine::World::Instance();
    engine::DrawList& list = world.gui();
    // Drawn ahead of the menus so that it darkens or covers the scene and not the menus
    // themselves. It is still drawn after the last pause menu has closed, until its alpha has
    // faded to 0.
    if (pauseTexture && pauseAlpha > 0.0f) {
        const engine::Vector2 screen = ScreenSize();
        list.AddQuad(pauseTexture, {0, 0, screen.x, screen.y}, {0, 0, 1, 1},
                     engine::Color{1, 1, 1, pauseAlpha});
    }
    const int language = LanguageNumber();
    for (Menu* menu : AllMenus()) {
        if (!menu->IsEnabled() || menu->menuSource != MenuSource::Fablewick) continue;
        // The hovered element is passed on just to the menu that owns it. For the others the hover
        // is null, so the slot number passed with it has no element to refer to.
        const MenuElement* hover = mouseOverMenu == menu ? mouseOverElement : nullptr;
        menu->DrawMenu(list, language, hover, mouseOverElementSlot);
    }
}

// ---- Save texts ----

std::string PlayerMenus::CreateMenuLockData() const {
    // One id:flag entry for each authored menu, joined by |. LoadMenuLockData splits at the same
    // characters, so the writer and the reader must be changed together, and the same goes for the
    // three pairs that follow.
    std::vector<std::string> entries;
    for (const auto& menu : menus)
        entries.push_back(std::to_string(menu->id) + ":" +
                          std::string(SavedText::BoolToText(menu->isLocked())));
    return SavedText::Join(entries, "|");
}

std::string PlayerMenus::CreateMenuVisibilityData() const {
    std::vector<std::string> entries;
    for (const auto& menu : menus) {
        if (!menu->IsManualControlled()) continue;
        // A menu that is fading out is written as off, since that is where it is heading. Loading
        // sets states at once and has no half-finished fade to return to.
        const bool shown = menu->isEnabled && !menu->IsFadingOut();
        entries.push_back(std::to_string(menu->id) + ":" + std::string(SavedText::BoolToText(shown)));
    }
    return SavedText::Join(entries, "|");
}

std::string PlayerMenus::CreateMenuElementVisibilityData() const {
    std::vector<std::string> entries;
    for (const auto& menu : menus) {
        // An entry is id:element=flag+element=flag. A menu without elements writes none, as there
        // would be no items to read back.
        if (menu->elements.empty()) continue;
        std::vector<std::string> items;
        for (const auto& element : menu->elements)
            items.push_back(std::to_string(element->ID) + "=" +
                            std::string(SavedText::BoolToText(element->isVisible)));
        entries.push_back(std::to_string(menu->id) + ":" + SavedText::Join(items, "+"));
    }
    return SavedText::Join(entries, "|");
}

std::string PlayerMenus::CreateMenuJournalData() const {
    std::vector<std::string> entries;
    for (const auto& menu : menus) {
        for (const auto& element : menu->elements) {
            const auto* journal = dynamic_cast<const MenuJournal*>(element.get());
            if (!journal) continue;
            std::vector<std::string> lines;
            for (const JournalPage& page : journal->pages) lines.push_back(std::to_string(page.lineID));
            // The text 2:5:10~11:1 stands for menu 2, journal 5, pages with line IDs 10 and 11,
            // and showPage 1. Page texts are not stored; loading finds them again by line ID.
            entries.push_back(std::to_string(menu->id) + ":" + std::to_string(journal->ID) + ":" +
                              SavedText::Join(lines, "~") + ":" + std::to_string(journal->showPage));
        }
    }
    return SavedText::Join(entries, "|");
}

namespace {

void WarnUnreadable(const char* what, const std::string& entry) {
    FWDebug::LogWarning(std::string("Cannot read the saved ") + what + " entry '" + entry +
                        "' - it is ignored.");
}

// "True"/"False" (any case) or "1"/"0"; false when the text is neither.
bool ReadFlag(const std::string& text, bool& out) {
    // ParseBool falls back to the given default for text it cannot read. Trying both defaults
    // reveals that: readable text gives the same answer twice, while unreadable text gives false
    // and then true.
    const bool asTrue = SavedText::ParseBool(text, false);
    const bool asFalse = SavedText::ParseBool(text, true);
    if (asTrue != asFalse) return false;
    out = asTrue;
    return true;
}

}  // namespace

void PlayerMenus::LoadMenuLockData(const std::string& data) {
    if (data.empty()) return;
    // A damaged entry is reported and skipped, and the rest still load. An ID with no menu is
    // passed over silently, and menus the text does not mention keep their lock.
    for (const std::string& entry : SavedText::Split(data, "|")) {
        const std::vector<std::string> parts = SavedText::Split(entry, ":");
        int id = 0;
        bool locked = false;
        if (parts.size() != 2 || !SavedText::TryParseInt(parts[0], id) || !ReadFlag(parts[1], locked)) {
            WarnUnreadable("menu lock", entry);
            continue;
        }
        if (Menu* menu = GetMenuWithID(id)) menu->SetLocked(locked);
    }
    UpdatePauseMenusRecord();
}

// A saved menu comes back on only if it is not locked at this moment, so the lock data has to be
// loaded before this for a saved lock to count.
void PlayerMenus::LoadMenuVisibilityData(const std::string& data) {
    if (data.empty()) return;
    for (const std::string& entry : SavedText::Split(data, "|")) {
        const std::vector<std::string> parts = SavedText::Split(entry, ":");
        int id = 0;
        bool shown = false;
        if (parts.size() != 2 || !SavedText::TryParseInt(parts[0], id) || !ReadFlag(parts[1], shown)) {
            WarnUnreadable("menu visibility", entry);
            continue;
        }
        Menu* menu = GetMenuWithID(id);
        if (!menu || !menu->IsManualControlled()) continue;
        // Restored as it was saved, at once and without running the menu's lists.
        menu->isEnabled = shown && !menu->isLocked();
        menu->isFading = false;
        menu->transitionProgress = menu->isEnabled ? 1.0f : 0.0f;
        menu->Recalculate(CursorGui(), ScreenSize());
        menu->UpdateTransition();
    }
    // isEnabled was written directly, without TurnOn or TurnOff, so the cached pause answer is
    // rebuilt here.
    UpdatePauseMenusRecord();
}

void PlayerMenus::LoadMenuElementVisibilityData(const std::string& data) {
    if (data.empty()) return;
    for (const std::string& entry : SavedText::Split(data, "|")) {
        const std::vector<std::string> parts = SavedText::Split(entry, ":");
        int id = 0;
        if (parts.size() != 2 || !SavedText::TryParseInt(parts[0], id)) {
            WarnUnreadable("menu element visibility", entry);
            continue;
        }
        // Every item is checked before any is applied, so a damaged entry changes nothing.
        std::vector<std::pair<int, bool>> items;
        bool readable = true;
        for (const std::string& item : SavedText::Split(parts[1], "+")) {
            const std::vector<std::string> pair = SavedText::Split(item, "=");
            int elementID = 0;
            bool visible = false;
            if (pair.size() != 2 || !SavedText::TryParseInt(pair[0], elementID) ||
                !ReadFlag(pair[1], visible)) {
                readable = false;
                break;
            }
            items.emplace_back(elementID, visible);
        }
        if (!readable) {
            WarnUnreadable("menu element visibility", entry);
            continue;
        }
        Menu* menu = GetMenuWithID(id);
        if (!menu) continue;
        for (const auto& [elementID, visible] : items)
            if (MenuElement* element = menu->GetElementWithID(elementID)) element->isVisible = visible;
        // Changed visibility alters the layout, so the menu is laid out once after all its items
        // are applied. Element IDs that no longer exist have been skipped.
        menu->Recalculate(CursorGui(), ScreenSize());
    }
}

void PlayerMenus::LoadMenuJournalData(const std::string& data) {
    if (data.empty()) return;
    for (const std::string& entry : SavedText::Split(data, "|")) {
        const std::vector<std::string> parts = SavedText::Split(entry, ":");
        int menuID = 0, elementID = 0, showPage = 0;
        std::vector<int> lineIDs;
        bool readable = parts.size() == 4 && SavedText::TryParseInt(parts[0], menuID) &&
                        SavedText::TryParseInt(parts[1], elementID) &&
                        SavedText::TryParseInt(parts[3], showPage);
        // An empty third part is valid: it stands for a journal without pages and leaves the list
        // empty instead of counting as damage.
        if (readable && !parts[2].empty()) {
            for (const std::string& line : SavedText::Split(parts[2], "~")) {
                int lineID = 0;
                if (!SavedText::TryParseInt(line, lineID)) {
                    readable = false;
                    break;
                }
                lineIDs.push_back(lineID);
            }
        }
        if (!readable) {
            WarnUnreadable("journal", entry);
            continue;
        }
        Menu* menu = GetMenuWithID(menuID);
        auto* journal = menu ? dynamic_cast<MenuJournal*>(menu->GetElementWithID(elementID)) : nullptr;
        if (!journal) continue;
        // Page texts come from the authored journal's pages of the same line.
        const MenuManager* manager = KickStarter::menuManager();
        const Menu* authored = manager ? manager->GetMenuWithName(menu->title) : nullptr;
        const auto* authoredJournal =
            authored ? dynamic_cast<const MenuJournal*>(authored->GetElementWithID(elementID)) : nullptr;
        std::vector<JournalPage> pages;
        for (int lineID : lineIDs) {
            JournalPage page;
            page.lineID = lineID;
            // The authored journal is asked first and the running one second, which still finds
            // pages that were added during play. A line ID known to neither keeps its place in the
            // list, without a text copied in, so the page numbers stay as they were saved.
            for (const auto* source : {authoredJournal, static_cast<const MenuJournal*>(journal)}) {
                if (!source) continue;
                auto found = std::find_if(source->pages.begin(), source->pages.end(),
                                          [lineID](const JournalPage& p) { return p.lineID == lineID; });
                if (found != source->pages.end()) {
                    page.text = found->text;
                    break;
                }
            }
            pages.push_back(std::move(page));
        }
        // Replaced only when the new list is complete, because the journal's old pages are one of
        // the two sources searched above.
        journal->pages = std::move(pages);
        journal->showPage = showPage;
    }
}

}  // namespace fw
