// ActionMenuState ("Change state"): turns a menu on or off (fading as the menu does, or at once), or
// locks or unlocks it. A locked menu never shows, whatever its appear rule; a locked menu that is on
// goes off. An unknown menu title is a warning and the list goes on.
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/content/enum_table.h"

namespace fw {

enum class MenuChangeType { TurnOnMenu = 0, TurnOffMenu = 1, LockMenu = 2, UnlockMenu = 3 };
FW_ENUM(MenuChangeType, TurnOnMenu, TurnOffMenu, LockMenu, UnlockMenu)

class ActionMenuState : public Action {
  public:
    ActionMenuState();
    FW_ACTION_CLONE(ActionMenuState)

    MenuChangeType changeType = MenuChangeType::TurnOnMenu;
    std::string menuToChange;
    bool doFade = false;

    ActionCategory Category() const override { return ActionCategory::Menu; }
    std::string Title() const override { return "Change state"; }
    std::string Description() const override {
        return "Turns a menu on or off, or locks or unlocks it so that it cannot or can show.";
    }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
