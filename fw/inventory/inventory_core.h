// How the inventory reaches the core: the inventory manager, the runtime inventory, the settings it
// reads, the registered containers, logging, and the raising of inventory events.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "fw/core/event_types.h"

namespace engine {
class Object;
}

namespace fw {

class Container;
class InvCollection;
class InvInstance;
class RuntimeInventory;
struct InventoryManagerFields;

namespace inventory_core {

// The inventory manager's content (the one set by SetManager, else the game's); null without one.
const InventoryManagerFields* Manager();
// Overrides the game's inventory manager (tests, and tools without a full game); null stops it.
void SetManager(std::shared_ptr<const InventoryManagerFields> manager);

RuntimeInventory* Runtime();

// The settings' canReorderItems (false without settings).
bool CanReorderItems();
// True when the settings' InventoryInteractions is Single (also without settings).
bool SingleInteractions();
// Whether steps act on another player's stored inventory: player switching is allowed and
// inventories are not shared.
bool SeparatePlayerInventories();

// The live registered containers, in registration order.
std::vector<Container*> Containers();

void Warning(std::string_view message, const engine::Object* context = nullptr);

// Raises the inventory events for a change in `collection` (the instance's own source when null):
// OnInventoryAdd/Remove for the player's inventory, else OnContainerAdd/Remove for the container that
// owns that collection, then the _Alt twin; Select and Deselect with their _Alt twins. The amount is
// the instance's count when `amountOverride` is negative. Nothing without an event hub.
void RaiseChangeInventory(InvCollection* collection, InvInstance* instance, InventoryEventType type,
                          int amountOverride = -1);
// OnContainerRemoveFail, only for a valid instance and a container.
void RaiseContainerFail(Container* container, InvInstance* instance);

}  // namespace inventory_core
}  // namespace fw
