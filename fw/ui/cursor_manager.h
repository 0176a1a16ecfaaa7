// The cursor manager asset: how the cursor is drawn and its icons, read by the cursor subsystem.
// The core only declares it (in references.h) and finds it for the other subsystems.
#pragma once

#include <vector>

#include "fw/actions/action_list_asset.h"
#include "fw/content/asset_ref.h"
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

// What a right click does where a hotspot offers both use and examine interactions.
enum class LookUseCursorAction { DisplayBothSideBySide = 0, DisplayUseIcon = 1, RightClickCyclesModes = 2 };
FW_ENUM(LookUseCursorAction, DisplayBothSideBySide, DisplayUseIcon, RightClickCyclesModes)

// What using a cursor icon on a hotspot without a matching interaction runs.
struct UnhandledCursorInteraction {
    int iconID = 0;
    AssetRef<ActionListAsset> actionList;
    void VisitFields(FieldVisitor& v) {
        v.Field("iconID", iconID);
        v.Field("actionList", actionList);
    }
};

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
    // The icon of the examine interaction.
    int lookCursor_ID = 0;
    LookUseCursorAction lookUseCursorAction = LookUseCursorAction::DisplayBothSideBySide;
    // Icons without a matching use interaction run the hotspot's unhandled-use interaction, else
    // the list given here for the icon; the hotspot may go to that list's first parameter.
    bool allowUnhandledIcons = false;
    bool passUnhandledHotspotAsParameter = false;
    std::vector<UnhandledCursorInteraction> unhandledCursorInteractions;

    void VisitFields(FieldVisitor& v) {
        v.Field("cursorRendering", cursorRendering);
        v.Field("inventoryHandling", inventoryHandling);
        v.Field("pointerIcon", pointerIcon);
        v.Field("waitIcon", waitIcon);
        v.Field("walkIcon", walkIcon);
        v.Field("cursorIcons", cursorIcons);
        v.Field("lookCursor_ID", lookCursor_ID);
        v.Field("lookUseCursorAction", lookUseCursorAction);
        v.Field("allowUnhandledIcons", allowUnhandledIcons);
        v.Field("passUnhandledHotspotAsParameter", passUnhandledHotspotAsParameter);
        v.Field("unhandledCursorInteractions", unhandledCursorInteractions);
    }
    // The unhandled interaction of the icon with this ID, or null.
    const ActionListAsset* GetUnhandledInteraction(int iconID) const {
        for (const UnhandledCursorInteraction& entry : unhandledCursorInteractions)
            if (entry.iconID == iconID) return entry.actionList.get();
        return nullptr;
    }

    // The cursor icon with this ID, or null.
    const CursorIcon* GetCursorIcon(int id) const {
        for (const CursorIcon& icon : cursorIcons)
            if (icon.id == id) return &icon;
        return nullptr;
    }
};

}  // namespace fw
