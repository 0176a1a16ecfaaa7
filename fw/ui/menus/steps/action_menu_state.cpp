/*
 * Runs one menu change as an action: Run looks the menu up by name, switches on changeType and
 * applies the change at once. Each path returns 0, so the return value never reflects a fade that
 * TurnOn or TurnOff was asked for.
 */
#include "fw/ui/menus/steps/action_menu_state.h"

#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/menu_element.h"
#include "fw/ui/menus/player_menus.h"

namespace fw {

ActionMenuState::ActionMenuState() {
    // Virtual calls made in a constructor resolve to this class's versions, so a subclass
    // overriding Title() would still get these values here.
    category = Category();
    title = Title();
    description = Description();
}

void ActionMenuState::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("changeType", changeType);
    v.Field("menuToChange", menuToChange);
    v.Field("elementToChange", elementToChange);
    v.Field("doFade", doFade);
}

float ActionMenuState::Run() {
    PlayerMenus* menus = KickStarter::playerMenus();
    if (!menus) return 0;
    Menu* menu = menus->GetMenuWithName(menuToChange);
    if (!menu) {
        FWDebug::LogWarning("Cannot find any menu of name '" + menuToChange + "'");
        return 0;
    }
    switch (changeType) {
        case MenuChangeType::TurnOnMenu:
            // A locked menu is skipped silently; no warning is logged.
            if (!menu->isLocked()) menu->TurnOn(doFade);
            break;
        case MenuChangeType::TurnOffMenu:
            menu->TurnOff(doFade);
            break;
        case MenuChangeType::LockMenu:
            menu->SetLocked(true);
            menu->TurnOff(doFade);
            break;
        case MenuChangeType::UnlockMenu:
            // Only the lock is cleared: a menu that LockMenu turned off stays off until something
            // else turns it on.
            menu->SetLocked(false);
            break;
        case MenuChangeType::MakeElementClickable:
        case MenuChangeType::MakeElementUnclickable: {
            MenuElement* element = menu->GetElementWithName(elementToChange);
            if (!element) {
                FWDebug::LogWarning("Cannot find any element of name '" + elementToChange + "' in menu '" +
                                    menuToChange + "'");
                break;
            }
            // One assignment serves both cases: MakeElementClickable stores true,
            // MakeElementUnclickable false.
            element->isClickable = changeType == MenuChangeType::MakeElementClickable;
            break;
        }
    }
    return 0;
}

}  // namespace fw
