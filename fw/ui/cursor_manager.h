// The cursor manager asset: how the cursor is drawn and its icons, read by the cursor subsystem.
// The core only declares it (in references.h) and finds it for the other subsystems.
#pragma once

#include <vector>

#include "fw/content/fields.h"
#include "fw/ui/cursor_icon.h"

namespace fw {

enum class CursorRendering { Software = 0, Hardware = 1, EngineUI = 2 };
FW_ENUM(CursorRendering, Software, Hardware, EngineUI)

// What selecting an inventory item changes: the cursor (which shows the item), the hotspot label, both
// or neither.
enum class InventoryHandling {
    ChangeCursor = 0,
    ChangeHotspotLabel = 1,
    ChangeCursorAndHotspotLabel = 2,
    DoNothing = 3
};
FW_ENUM(InventoryHandling, ChangeCursor, ChangeHotspotLabel, ChangeCursorAndHotspotLabel, DoNothing)

struct CursorManager {
    CursorRendering cursorRendering = CursorRendering::Software;
    InventoryHandling inventoryHandling = InventoryHandling::ChangeCursor;
    // The main cursor. Without a texture the system's own cursor is shown.
    CursorIconBase pointerIcon;
    // Shown while gameplay is blocked (a cutscene); without a texture the main cursor is shown.
    CursorIconBase waitIcon;
    // Shown over ground the player can walk to; without a texture the main cursor is shown.
    CursorIconBase walkIcon;
    // The icons of the interactions (Look at, Use, ...), selected by ID.
    std::vector<CursorIcon> cursorIcons;

    void VisitFields(FieldVisitor& v) {
        v.Field("cursorRendering", cursorRendering);
        v.Field("inventoryHandling", inventoryHandling);
        v.Field("pointerIcon", pointerIcon);
        v.Field("waitIcon", waitIcon);
        v.Field("walkIcon", walkIcon);
        v.Field("cursorIcons", cursorIcons);
    }

    // The cursor icon with this ID, or null.
    const CursorIcon* GetCursorIcon(int id) const {
        for (const CursorIcon& icon : cursorIcons)
            if (icon.id == id) return &icon;
        return nullptr;
    }
};

}  // namespace fw
