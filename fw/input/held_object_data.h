// One object the player is holding (a draggable or a pick-up), owned by the player input's list.
//
// The draggables subsystem grabs, drags and releases the object; the input only keeps the record
// on each physics step, dropping it once its object is gone.
#pragma once

#include "engine/math.h"
#include "fw/core/component_ref.h"
#include "fw/core/fw_types.h"

namespace fw {

struct HeldObjectData {
    ComponentRef<DragBase> dragBase;
    engine::Vector3 dragForce;            // last computed
    bool ignoreDragState = false;         // stays held whatever the input's drag state
    int touchIndex = -1;                  // -1: held with the mouse
    bool ignoreBuiltInDragInput = false;  // game code moves it
    bool isPickUp = false;                // a Moveable_PickUp rather than a Moveable_Drag

    DragBase* DragObject() const { return dragBase.get(); }
    engine::Vector3 DragForce() const { return dragForce; }
    bool IgnoreDragState() const { return ignoreDragState; }
    bool IgnoreBuiltInDragInput() const { return ignoreBuiltInDragInput; }
    int TouchIndex() const { return touchIndex; }
};

}  // namespace fw
