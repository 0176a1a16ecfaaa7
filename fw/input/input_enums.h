// Enumerations of the player's input model, with their authored names and numbers.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

// What the primary and secondary presses amount to in this frame.
enum class MouseState {
    Normal = 0,
    SingleClick = 1,
    RightClick = 2,
    DoubleClick = 3,
    HeldDown = 4,
    LetGo = 5
};
FW_ENUM(MouseState, Normal, SingleClick, RightClick, DoubleClick, HeldDown, LetGo)

// What a held press is dragging.
enum class DragState {
    None = 0,
    Player = 1,
    Inventory = 2,
    PreInventory = 3,
    Menu = 4,
    ScreenArrows = 5,
    Moveable = 6,
    _Camera = 7
};
FW_ENUM(DragState, None, Player, Inventory, PreInventory, Menu, ScreenArrows, Moveable, _Camera)

// Overrides the player's own cursor-lock toggle during gameplay.
enum class ForceGameplayCursor { None = 0, KeepLocked = 1, KeepUnlocked = 2 };
FW_ENUM(ForceGameplayCursor, None, KeepLocked, KeepUnlocked)

}  // namespace fw
