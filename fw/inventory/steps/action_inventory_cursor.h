// ActionInventoryCursor ("Change Cursor Inventory"): whether selecting an item changes the cursor
// (the cursor settings' inventoryHandling becomes ChangeCursor) or not (DoNothing).
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class InventoryCursorChange { DoNothing = 0, ChangeCursor = 1 };
FW_ENUM(InventoryCursorChange, DoNothing, ChangeCursor)

class ActionInventoryCursor : public Action {
  public:
    ActionInventoryCursor();
    FW_ACTION_CLONE(ActionInventoryCursor)

    InventoryCursorChange myCursor = InventoryCursorChange::DoNothing;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
