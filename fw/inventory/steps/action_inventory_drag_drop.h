// ActionInventoryDragDrop ("DragDrop Inventory interface"): switches the settings' inventory
// drag-and-drop on (YES) or off (NO).
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class InventoryDragChoice { YES = 0, NO = 1 };
FW_ENUM(InventoryDragChoice, YES, NO)

class ActionInventoryDragDrop : public Action {
  public:
    ActionInventoryDragDrop();
    FW_ACTION_CLONE(ActionInventoryDragDrop)

    InventoryDragChoice myDrag = InventoryDragChoice::YES;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
