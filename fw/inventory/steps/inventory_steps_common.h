// Small helpers shared by the inventory and container steps.
#pragma once

#include "fw/actions/steps/action_param_check.h"

namespace fw {

class Container;
class InvItem;
class RuntimeInventory;

namespace inventory_steps {

// The item of the inventory manager, or null.
const InvItem* Item(int itemID);
RuntimeInventory* Runtime();
// `value` compared with `target` (the value on the left).
bool Compare(int value, int target, IntCondition condition);

}  // namespace inventory_steps
}  // namespace fw
