// ActionSystemLock ("Manage systems"): switches systems of the framework on and off (cursor,
// input, interaction, draggables, menus, movement, camera, triggers, player, saving, keyboard
// control of menus during gameplay) and can change the movement method for the rest of the run
// (the change is not saved).
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

enum class LockType { Enabled = 0, Disabled = 1, NoChange = 2 };
FW_ENUM(LockType, Enabled, Disabled, NoChange)

class ActionSystemLock : public Action {
  public:
    ActionSystemLock();
    FW_ACTION_CLONE(ActionSystemLock)

    bool changeMovementMethod = false;
    MovementMethod newMovementMethod = MovementMethod::PointAndClick;
    LockType cursorLock = LockType::NoChange;
    LockType inputLock = LockType::NoChange;
    LockType interactionLock = LockType::NoChange;
    LockType draggableLock = LockType::NoChange;
    LockType menuLock = LockType::NoChange;
    LockType movementLock = LockType::NoChange;
    LockType cameraLock = LockType::NoChange;
    LockType triggerLock = LockType::NoChange;
    LockType playerLock = LockType::NoChange;
    LockType saveLock = LockType::NoChange;
    LockType keyboardGameplayMenusLock = LockType::NoChange;

    ActionCategory Category() const override { return ActionCategory::Engine; }
    std::string Title() const override { return "Manage systems"; }
    std::string Description() const override {
        return "Enables and disables individual systems within Fablewick, such as Interactions. Can also be "
               "used to "
               "change the 'Movement method', as set in the Settings Manager, but note that this change will "
               "not be "
               "recorded in save games.";
    }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
