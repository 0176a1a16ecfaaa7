#include "fw/inventory/steps/action_inventory_drag_drop.h"

#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

ActionInventoryDragDrop::ActionInventoryDragDrop() {
    category = ActionCategory::Inventory;
    title = "DragDrop Inventory interface";
    description = "Switches drag-and-drop of inventory items on or off.";
}

void ActionInventoryDragDrop::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("myDrag", myDrag);
}

float ActionInventoryDragDrop::Run() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return 0;
    // The game's own step changes the loaded settings for the rest of the session.
    const_cast<SettingsManager*>(settings)->inventoryDragDrop = myDrag == InventoryDragChoice::YES;
    return 0;
}

}  // namespace fw
