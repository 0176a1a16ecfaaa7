// PlayerMenus: the runtime owner of every menu.
//
// It sits on the persistent engine object. When the persistent engine starts it copies the menu
// manager's menus into runtime menus (menus); scripts may add their own (customMenus); speech menus
// are duplicated per line (dupSpeechMenus). Once per frame:
//   CheckForInput  (frame pass, before interaction) passes a click or tap on a menu slot to its
//                  element, and a held press to the element it began on (sliders, drag handles); a
//                  click a menu used does not reach the scene.
//   UpdateAllMenus positions each menu, runs its transition and applies its appear rule (see
//                  UpdateMenu), tracks the menu, element and slot under the cursor (raising
//                  OnMouseOverMenu when they change), and fades the pause screen.
//   DrawMenus      (GUI pass) draws the pause texture, then every menu that shows, in order.
// The menus' lock and manual visibility, their elements' visibility and the journals' pages are
// written into the main save record as four texts (Create...Data) and read back by LoadMainData.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "fw/audio/sound.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/component_ref.h"
#include "fw/core/event.h"
#include "fw/core/menus_port.h"
#include "fw/inventory/inv_instance.h"
#include "fw/ui/menus/menu.h"

namespace fw {

class Hotspot;
class MenuInput;
class MenuInventoryBox;
class MenuCrafting;

class PlayerMenus : public engine::Component, public Authored, public MenusPort {
  public:
    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<std::unique_ptr<Menu>> dupSpeechMenus;
    std::vector<std::unique_ptr<Menu>> customMenus;

    Menu* mouseOverMenu = nullptr;
    MenuElement* mouseOverElement = nullptr;
    int mouseOverElementSlot = 0;
    bool isMouseOverMenu = false;
    bool isMouseOverInteractionMenu = false;
    bool isMouseOverInventory = false;
    bool interactionMenuIsOn = false;
    bool interactionMenuPauses = false;
    bool canKeyboardControl = false;
    MenuInput* selectedInputBox = nullptr;
    MenuInventoryBox* activeInventoryBox = nullptr;
    MenuCrafting* activeCrafting = nullptr;
    Menu* crossFadeTo = nullptr;
    Menu* crossFadeFrom = nullptr;
    bool areAnyPauseMenusOn = false;
    float pauseAlpha = 0.0f;
    std::shared_ptr<engine::Texture> pauseTexture;
    bool lockSave = false;
    std::string hotspotLabelOverride;

    bool foundMouseOverMenu = false;
    bool foundMouseOverInteractionMenu = false;
    bool foundMouseOverInventory = false;
    bool foundCanKeyboardControl = false;

    void VisitFields(FieldVisitor& /*v*/) override {}
    // Listens for the interaction system choosing a hotspot or item to open interaction menus for.
    void OnEnable() override;
    void OnDisable() override;

    // ---- Start-up ----
    // Rebuilds the runtime menus from the menu manager (none without one) and lays them out.
    void OnInitPersistentEngine() override;
    // Recalculates every menu's layout (after the screen changed).
    void RecalculateAll() override;

    // ---- MenusPort ----
    bool ArePauseMenusOn() const override { return ArePauseMenusOn(-1); }
    // With `excludingMenuID`: that menu does not count.
    bool ArePauseMenusOn(int excludingMenuID) const;
    void CheckForInput() override;
    void UpdateAllMenus() override;
    void DrawMenus() override;
    void ShowEnabledOnStartMenus() override;
    void SetLockSave(bool locked) override { lockSave = locked; }
    bool IsSaveLocked() const override { return lockSave; }
    bool IsMouseOverMenuDrag() const override;
    bool GetElementText(const std::string& menuName, const std::string& elementName, int slot,
                        bool slotAccountsForOffset, std::string& text) override;
    void ForceOffSubtitles() override;
    void ShowConversation(const std::string& menuName, const std::string& elementName,
                          ConversationPort* conversation) override;
    void CloseInteractionMenus() override;
    // Lays out again every menu that holds an inventory box or a crafting element.
    void ResetInventoryBoxes() override;
    void CreateRecipe() override;
    bool OverrideContainer(const std::string& menuName, const std::string& elementName,
                           Container* container) override;

    // ---- Interaction menus ----
    // Turns the OnInteraction menus on for `hotspot` or `item` (the one that is given).
    void EnableInteractionMenus(Hotspot* hotspot, const InvInstancePtr& item);

    // ---- Per menu ----
    // Positions `menu` for the cursor; unless justPosition, advances its transition, applies its
    // appear rule and, with updateElements, refreshes its elements' slots.
    void UpdateMenu(Menu& menu, int languageNumber = 0, bool justPosition = false,
                    bool updateElements = true);
    // The WhenSpeechPlays rule (subtitle_menus.h).
    void UpdateSpeechMenu(Menu& menu, bool paused);
    // Gives each line a oneMenuPerSpeech menu takes a duplicate of that menu, when it has none yet.
    void UpdateSpeechDuplicates();
    // Turns every other manually controlled menu off and `menu` on once they have faded out.
    void CrossFade(Menu* menu);
    bool IsMouseOverMenu() const { return isMouseOverMenu; }
    bool IsInteractionMenuOn() const { return interactionMenuIsOn; }

    // ---- Lookups (runtime menus, then custom menus) ----
    Menu* GetMenuWithName(const std::string& name) const;
    Menu* GetMenuWithID(int id) const;
    MenuElement* GetElementWithName(const std::string& menuName, const std::string& elementName) const;
    // Adds a menu made by a script; it is updated and drawn after the manager's menus.
    Menu* AddCustomMenu(std::unique_ptr<Menu> menu);

    // ---- Save screenshots ----
    // Menus marked hideDuringSaveScreenshots are left out of the frames drawn until
    // PostScreenshotBackup, so the thumbnail of a save shows the scene without them.
    void PreScreenshotBackup();
    void PostScreenshotBackup();

    // ---- Save texts ----
    std::string CreateMenuLockData() const;
    std::string CreateMenuVisibilityData() const;
    std::string CreateMenuElementVisibilityData() const;
    std::string CreateMenuJournalData() const;
    // Each reader applies the entries it can read and logs a warning naming any entry it cannot.
    void LoadMenuLockData(const std::string& data);
    void LoadMenuVisibilityData(const std::string& data);
    void LoadMenuElementVisibilityData(const std::string& data);
    void LoadMenuJournalData(const std::string& data);
    // `Record` is any type with the four menu texts (MainData).
    template <class Record>
    Record SaveMainData(Record mainData) const;
    template <class Record>
    void LoadMainData(const Record& mainData);

    // ---- Sounds ----
    // Plays a menu's hover or click clip as a sound effect (at the options' SFX volume, and while
    // the game is paused too) through a Sound on an object of its own under this one, made on first
    // use; a later clip cuts the one playing. Nothing happens for an empty clip.
    void PlayMenuSound(const AssetRef<engine::AudioClip>& clip);
    // The Sound that plays them, once one was needed.
    Sound* MenuSound() const { return menuSound_.get(); }

    // ---- Called by menus ----
    void UpdatePauseMenusRecord();
    void OnTurnOffMenu(Menu& menu);
    // A menu finished fading out: the pending cross-fade continues.
    void StartPendingCrossFade(Menu& menu);
    // Whether the keyboard or controller may drive `menu` now.
    bool CanKeyboardControl(const Menu& menu) const;
    // The cursor in GUI pixels (y from the top).
    engine::Vector2 CursorGui() const;
    static engine::Vector2 ScreenSize();
    // The language texts are shown in.
    static int LanguageNumber();

  private:
    std::vector<Menu*> AllMenus() const;
    void TrackMouseOver(Menu& menu, bool inside);
    bool CanClick(const Menu& menu) const;
    bool IsClickStateFromMenu() const;
    void UpdateMenuElements(Menu& menu, int languageNumber);
    // The closing rules of an interaction menu that is on (see UpdateMenu).
    void CheckInteractionMenuCancelled(Menu& menu, bool inside);
    void DropDraggedItem(engine::Vector2 cursor);
    // The menu the keyboard or controller drives now: the last drawn one that is on, may be driven
    // and has a visible selected element. Null when none.
    Menu* KeyboardMenu() const;
    // Moves that menu's selection to the nearest clickable slot in the direction the "Horizontal"
    // or "Vertical" axis is pushed, once per push.
    void NavigateWithAxes();

    MenuElement* heldElement_ = nullptr;
    Menu* heldMenu_ = nullptr;
    int heldSlot_ = 0;
    Menu* lastMouseOverMenu_ = nullptr;
    MenuElement* lastMouseOverElement_ = nullptr;
    int lastMouseOverSlot_ = -1;
    Subscription interactionMenusSubscription_;
    bool draggingItem_ = false;  // an inventory item was being dragged last frame
    ComponentRef<Sound> menuSound_;
    engine::Vector2 lastNavigation_;  // the navigation axes last frame
};

template <class Record>
Record PlayerMenus::SaveMainData(Record mainData) const {
    mainData.menuLockData = CreateMenuLockData();
    mainData.menuVisibilityData = CreateMenuVisibilityData();
    mainData.menuElementVisibilityData = CreateMenuElementVisibilityData();
    mainData.menuJournalData = CreateMenuJournalData();
    return mainData;
}

template <class Record>
void PlayerMenus::LoadMainData(const Record& mainData) {
    LoadMenuLockData(mainData.menuLockData);
    LoadMenuVisibilityData(mainData.menuVisibilityData);
    LoadMenuElementVisibilityData(mainData.menuElementVisibilityData);
    LoadMenuJournalData(mainData.menuJournalData);
}

}  // namespace fw
