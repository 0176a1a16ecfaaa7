// What the engine core and the subsystems below the menus ask of them: whether pause menus are on
// (the game state), the menus' parts of the frame and GUI passes, the menus enabled on start, the save
// lock, whether the cursor is on a menu element that is dragged (the input's drag state) and the text
// of a menu element (for steps that read one); and what the interaction and the inventory tell them:
// close the interaction menus, show the changed inventory, look for the crafting recipe again, show
// a container in a named inventory box.
//
// Implemented by PlayerMenus; KickStarter::menusPort() finds it on the persistent engine object like
// the component itself. Without one, the null port answers as a game without menus: no pause menu is
// on, nothing is drawn, saving is not locked and no element exists.
#pragma once

#include <string>

#include "fw/core/fw_types.h"

namespace fw {

class ConversationPort;

class MenusPort {
  public:
    virtual ~MenusPort() = default;

    // Start-up of the persistent engine: rebuilds the runtime menus from the menu manager.
    virtual void OnInitPersistentEngine() = 0;
    // Lays every menu out again.
    virtual void RecalculateAll() = 0;
    // Some menu that pauses the game is on (or still fading out).
    virtual bool ArePauseMenusOn() const = 0;
    // Frame pass: clicks on menu elements (before interaction sees them), then every menu's update.
    virtual void CheckForInput() = 0;
    virtual void UpdateAllMenus() = 0;
    // GUI pass: draws every menu that is on.
    virtual void DrawMenus() = 0;
    // When the global on-start list runs: turns on the manual menus marked enabled on start.
    virtual void ShowEnabledOnStartMenus() = 0;
    // Saving is forbidden while the lock is set (the save-lock step sets it).
    virtual void SetLockSave(bool locked) = 0;
    virtual bool IsSaveLocked() const = 0;
    // The cursor is over a menu element that is dragged while the button is held (a slider or a drag
    // handle), so a held press drags it and nothing in the scene.
    virtual bool IsMouseOverMenuDrag() const = 0;
    // The text of slot `slot` (less the element's scroll offset with slotAccountsForOffset) of element
    // `elementName` in menu `menuName`, in the current language; an input box gives what was typed.
    // False when there is no such element.
    virtual bool GetElementText(const std::string& menuName, const std::string& elementName, int slot,
                                bool slotAccountsForOffset, std::string& text) = 0;

    // Speech lines were killed: subtitle menus that no longer have a live line turn off at once.
    virtual void ForceOffSubtitles() = 0;
    // Points the conversation list `elementName` of menu `menuName` at the conversation and turns the
    // menu on (a conversation step that names its element).
    virtual void ShowConversation(const std::string& menuName, const std::string& elementName,
                                  ConversationPort* conversation) = 0;
    // Closes the interaction menus (an interaction chosen in them has started to run).
    virtual void CloseInteractionMenus() = 0;
    // The inventory changed: inventory boxes and crafting elements show it again now.
    virtual void ResetInventoryBoxes() = 0;
    // Every crafting output element looks again for the recipe the grid satisfies.
    virtual void CreateRecipe() = 0;
    // Makes the container inventory box `elementName` of menu `menuName` show `container`; false
    // when there is no such box.
    virtual bool OverrideContainer(const std::string& menuName, const std::string& elementName,
                                   Container* container) = 0;

    static MenusPort& Null();
};

}  // namespace fw
