// ActionMenuState ("Change state"): turns a menu on or off (fading as the menu does, or at once),
// locks or unlocks it, or makes one of its elements (elementToChange, by title) take clicks or not (a
// button that takes none is greyed out). A locked menu never shows, whatever its appear rule; a locked
// menu that is on goes off. An unknown menu or element title is a warning and the list goes on.
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/content/enum_table.h"

namespace fw {

enum class MenuChangeType {
    TurnOnMenu = 0,
    TurnOffMenu = 1,
    LockMenu = 2,
    UnlockMenu = 3,
    MakeElementClickable = 4,
    MakeElementUnclickable = 5
};
FW_ENUM(MenuChangeType, TurnOnMenu, TurnOffMenu, LockMenu, UnlockMenu, MakeElementClickable,
        MakeElementUnclickable)

class ActionMenuState : public Action {
  public:
    ActionMenuState();
    FW_ACTION_CLONE(ActionMenuState)

    MenuChangeType changeType = MenuChangeType::TurnOnMenu;
    std::string menuToChange;
    std::string elementToChange;
    bool doFade = false;

    ActionCategory Category() const override { return ActionCategory::Menu; }
    std::string Title() const override { return "Change state"; }
    std::string Description() const override {
        return "Turns a menu on or off, locks or unlocks it so that it cannot or can show, or lets one of "
               "its "
               "elements take clicks or not.";
    }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
