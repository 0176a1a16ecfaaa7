/*
 * Enters the inventory's components, its manager and its steps in a class registry under string
 * names. One overload fills whichever registry the caller passes; the other forwards the global
 * registry to it, so both produce the same set of entries. Each component or step entry pairs a
 * base type with a concrete type.
 */
#include "fw/inventory/steps/inventory_classes.h"

#include "fw/actions/action.h"
#include "fw/content/class_registry.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/action_container_check.h"
#include "fw/inventory/steps/action_container_open.h"
#include "fw/inventory/steps/action_container_set.h"
#include "fw/inventory/steps/action_inv_property.h"
#include "fw/inventory/steps/action_inventory_check.h"
#include "fw/inventory/steps/action_inventory_check_selected.h"
#include "fw/inventory/steps/action_inventory_crafting.h"
#include "fw/inventory/steps/action_inventory_cursor.h"
#include "fw/inventory/steps/action_inventory_drag_drop.h"
#include "fw/inventory/steps/action_inventory_interaction.h"
#include "fw/inventory/steps/action_inventory_select.h"
#include "fw/inventory/steps/action_inventory_set.h"

namespace fw {

// The caller keeps ownership of the registry, which is only borrowed by reference for these calls.
// That lets a separate registry be filled without involving the global one.
void RegisterInventoryClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, RuntimeInventory>("RuntimeInventory");
    registry.Register<engine::Component, Container>("Container");

    // The manager is keyed by its ManagerKind instead of a string name.
    registry.RegisterManager<InventoryManager>(ManagerKind::Inventory);

    // Steps are registered against Action as their base, and each string must be kept in line with
    // its class by hand, since nothing here derives one from the other.
    registry.Register<Action, ActionInventorySet>("ActionInventorySet");
    registry.Register<Action, ActionInventoryCheck>("ActionInventoryCheck");
    registry.Register<Action, ActionInventorySelect>("ActionInventorySelect");
    registry.Register<Action, ActionInventoryCheckSelected>("ActionInventoryCheckSelected");
    registry.Register<Action, ActionInventoryInteraction>("ActionInventoryInteraction");
    registry.Register<Action, ActionInvProperty>("ActionInvProperty");
    registry.Register<Action, ActionInventoryCursor>("ActionInventoryCursor");
    registry.Register<Action, ActionInventoryDragDrop>("ActionInventoryDragDrop");
    registry.Register<Action, ActionInventoryCrafting>("ActionInventoryCrafting");
    registry.Register<Action, ActionContainerSet>("ActionContainerSet");
    registry.Register<Action, ActionContainerOpen>("ActionContainerOpen");
    registry.Register<Action, ActionContainerCheck>("ActionContainerCheck");
}

void RegisterInventoryClasses() {
    RegisterInventoryClasses(ClassRegistry::Global());
}

}  // namespace fw
