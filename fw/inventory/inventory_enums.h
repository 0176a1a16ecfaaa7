// Enumerations of the inventory. Their numbers are stored in authored data and saves, so they never
// change.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

// What selecting a stack takes: the whole stack, one unit, or one unit and one more per click.
enum class ItemStackingMode { All = 0, Single = 1, Stack = 2 };
FW_ENUM(ItemStackingMode, All, Single, Stack)

// What placing an item on an occupied slot does.
enum class OccupiedSlotBehaviour { ShiftItems = 0, SwapItems = 1, FailTransfer = 2, Overwrite = 3 };
FW_ENUM(OccupiedSlotBehaviour, ShiftItems, SwapItems, FailTransfer, Overwrite)

enum class SelectItemMode { Use = 0, Give = 1 };
FW_ENUM(SelectItemMode, Use, Give)

// What happens when the player clicks the output of a crafting grid.
enum class OnCreateRecipe { JustMoveToInventory = 0, SelectItem = 1, RunActionList = 2 };
FW_ENUM(OnCreateRecipe, JustMoveToInventory, SelectItem, RunActionList)

// How the selected item is drawn in the inventory.
enum class HighlightState { None = 0, Normal = 1, Flash = 2, Pulse = 3, On = 4 };
FW_ENUM(HighlightState, None, Normal, Flash, Pulse, On)

}  // namespace fw
