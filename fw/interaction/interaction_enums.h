// The enumerations of hotspots and the interaction flow. Their numbers are stored in authored data.
// The interaction method and hotspot detection are settings (fw/core/managers/settings_manager.h).
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

// What was clicked.
enum class InteractionType { Use = 0, Examine = 1, Inventory = 2 };
FW_ENUM(InteractionType, Use, Examine, Inventory)

// Which slot of its hotspot a button fills.
enum class HotspotInteractionType {
    NotFound = 0,
    Use = 1,
    Examine = 2,
    Inventory = 3,
    UnhandledInventory = 4,
    UnhandledUse = 5
};
FW_ENUM(HotspotInteractionType, NotFound, Use, Examine, Inventory, UnhandledInventory, UnhandledUse)

// What the player does before a button's response runs.
enum class PlayerAction { DoNothing = 0, TurnToFace = 1, WalkTo = 2, WalkToMarker = 3 };
FW_ENUM(PlayerAction, DoNothing, TurnToFace, WalkTo, WalkToMarker)

enum class DoubleClickingHotspot {
    MakesPlayerRun = 0,
    TriggersInteractionInstantly = 1,
    DoesNothing = 2,
    IsRequiredToUse = 3
};
FW_ENUM(DoubleClickingHotspot, MakesPlayerRun, TriggersInteractionInstantly, DoesNothing, IsRequiredToUse)

// What a hotspot's centre point stands for.
enum class CentrePointOverrides { FacingAndIconPosition = 0, FacingPositionOnly = 1, IconPositionOnly = 2 };
FW_ENUM(CentrePointOverrides, FacingAndIconPosition, FacingPositionOnly, IconPositionOnly)

// Where a hotspot's responses live.
enum class InteractionSource { InScene = 0, AssetFile = 1, CustomScript = 2 };
FW_ENUM(InteractionSource, InScene, AssetFile, CustomScript)

}  // namespace fw
