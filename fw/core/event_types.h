// Enumerations carried by the framework's events, with their authored names and numbers.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

// Small enumerations that events carry, each followed by an FW_ENUM line repeating its enumerators
// in the same order. The two lists are written separately, so adding or renaming a value means
// editing both.
enum class GameState { Normal = 0, Cutscene = 1, DialogOptions = 2, Paused = 3 };
FW_ENUM(GameState, Normal, Cutscene, DialogOptions, Paused)

enum class DebugLogType { Info = 0, Warning = 1, Error = 2 };
// FWDebug tests for Info by equality, not by order, so a fourth value would pass its
// OnlyWarningsOrErrors filter yet print at Info level.
FW_ENUM(DebugLogType, Info, Warning, Error)

enum class FileAccessState { Before = 0, After = 1, Fail = 2 };
FW_ENUM(FileAccessState, Before, After, Fail)

enum class LoadingGame { No = 0, InSameScene = 1, InNewScene = 2, JustSwitchingPlayer = 3 };
FW_ENUM(LoadingGame, No, InSameScene, InNewScene, JustSwitchingPlayer)

enum class InventoryEventType { Add = 0, Remove = 1, Select = 2, Deselect = 3 };
FW_ENUM(InventoryEventType, Add, Remove, Select, Deselect)

enum class HighlightType { Enable = 0, Disable = 1, PulseOnce = 2, PulseContinually = 3 };
FW_ENUM(HighlightType, Enable, Disable, PulseOnce, PulseContinually)

enum class FW_ShiftInventory { ShiftPrevious = 0, ShiftNext = 1 };
FW_ENUM(FW_ShiftInventory, ShiftPrevious, ShiftNext)

enum class SoundType { SFX = 0, Music = 1, Other = 2, Speech = 3 };
// Speech is 3, after Other, so Other cannot serve as an upper bound.
FW_ENUM(SoundType, SFX, Music, Other, Speech)

enum class QTEType {
    SingleKeypress = 0,
    HoldKey = 1,
    ButtonMash = 2,
    SingleAxis = 3,
    ThumbstickRotation = 4
};
FW_ENUM(QTEType, SingleKeypress, HoldKey, ButtonMash, SingleAxis, ThumbstickRotation)

}  // namespace fw
