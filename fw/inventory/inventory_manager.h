// The inventory manager asset. Its fields (items, categories, properties and recipes) belong to the
// inventory subsystem, which describes them in InventoryManagerFields. The core only declares it (in
// references.h) and finds it for the other subsystems.
#pragma once

#include "fw/inventory/inventory_manager_fields.h"

namespace fw {

struct InventoryManager : InventoryManagerFields {};

}  // namespace fw
