/*
 * Sets how the cursor manager treats a selected inventory item, from the single choice in
 * myCursor.
 */
#include "fw/inventory/steps/action_inventory_cursor.h"

#include "fw/core/kick_starter.h"
#include "fw/ui/cursor_manager.h"

namespace fw {

ActionInventoryCursor::ActionInventoryCursor() {
    category = ActionCategory::Inventory;
    title = "Change Cursor Inventory";
    description = "Chooses whether a selected inventory item becomes the cursor.";
}

void ActionInventoryCursor::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("myCursor", myCursor);
}

float ActionInventoryCursor::Run() {
    // The manager is handed out as const, so the write below has to cast that away. This is valid
    // only while the object itself is not defined const.
    const CursorManager* manager = KickStarter::cursorManager();
    // With no cursor manager the step ends silently and changes nothing.
    if (!manager) return 0;
    // The game's own step changes the loaded cursor settings for the rest of the session.
    const_cast<CursorManager*>(manager)->inventoryHandling = myCursor == InventoryCursorChange::ChangeCursor
                                                                 ? InventoryHandling::ChangeCursor
                                                                 : InventoryHandling::DoNothing;
    return 0;
}

}  // namespace fw
