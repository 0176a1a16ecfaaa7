/*
 * Gives the inventory one place from which to reach the managers, settings, containers and events
 * of the core. The settings queries and Containers cope with a missing manager by returning a
 * fixed default, so callers need no checks of their own. Manager prefers the content set through
 * SetManager and asks the KickStarter only when there is none. The event functions work out which
 * collection and container a change belongs to and then invoke the matching events.
 */
#include "fw/inventory/inventory_core.h"

#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/inventory/runtime_inventory.h"

namespace fw::inventory_core {

namespace {

// The holder is a function-local static, so it is created on first use and does not depend on the
// initialisation order of other globals.
std::shared_ptr<const InventoryManagerFields>& Override() {
    static std::shared_ptr<const InventoryManagerFields> manager;
    return manager;
}

}  // namespace

const InventoryManagerFields* Manager() {
    if (const auto& manager = Override()) return manager.get();
    return KickStarter::inventoryManager();
}

// The previous override is released here. Item and recipe pointers taken from it dangle if nothing
// else owns it.
void SetManager(std::shared_ptr<const InventoryManagerFields> manager) {
    Override() = std::move(manager);
}

RuntimeInventory* Runtime() {
    return KickStarter::runtimeInventory();
}

bool CanReorderItems() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->canReorderItems;
}

// Missing settings count as Single here, while the other two settings queries answer false.
bool SingleInteractions() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return !settings || settings->inventoryInteractions == InventoryInteractions::Single;
}

bool SeparatePlayerInventories() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->playerSwitching == PlayerSwitching::Allow && !settings->shareInventory;
}

std::vector<Container*> Containers() {
    StateHandler* handler = KickStarter::stateHandler();
    return handler ? handler->Containers().Items() : std::vector<Container*>{};
}

void Warning(std::string_view message, const engine::Object* context) {
    FWDebug::LogWarning(message, context);
}

void RaiseChangeInventory(InvCollection* collection, InvInstance* instance, InventoryEventType type,
                          int amountOverride) {
    if (!instance || !KickStarter::eventManager()) return;
    // The source can still be null, for example for a loose instance that no collection holds. The
    // player and container events are then skipped.
    if (!collection) collection = instance->GetSource();
    bool isPlayerInventory = false;
    Container* container = nullptr;
    if (collection) {
        isPlayerInventory = collection->IsPlayerInventory();
        // The container that owns the collection the change happened in, not the instance's own.
        if (!isPlayerInventory) container = collection->GetSourceContainer();
    }
    // The events take a non-const item, but listeners must treat it as read-only, since it is
    // shared authored data.
    InvItem* item = const_cast<InvItem*>(instance->invItem);
    // With 5 units in the instance, an override of -1 reports 5 and an override of 2 reports 2. An
    // override of 0 is reported as 0.
    const int amount = amountOverride < 0 ? instance->count : amountOverride;
    switch (type) {
        case InventoryEventType::Add:
            if (isPlayerInventory)
                EventManager::OnInventoryAdd.Invoke(item, amount);
            else if (container)
                EventManager::OnContainerAdd.Invoke(container, instance);
            if (collection) EventManager::OnInventoryAdd_Alt.Invoke(collection, instance, amount);
            break;
        case InventoryEventType::Remove:
            if (isPlayerInventory)
                EventManager::OnInventoryRemove.Invoke(item, amount);
            else if (container)
                EventManager::OnContainerRemove.Invoke(container, instance);
            if (collection) EventManager::OnInventoryRemove_Alt.Invoke(collection, instance, amount);
            break;
        case InventoryEventType::Select:
            EventManager::OnInventorySelect.Invoke(item);
            if (collection) EventManager::OnInventorySelect_Alt.Invoke(collection, instance);
            break;
        case InventoryEventType::Deselect:
            EventManager::OnInventoryDeselect.Invoke(item);
            // Unlike the other _Alt events, this one is raised without a collection too, so its
            // listeners can receive null.
            EventManager::OnInventoryDeselect_Alt.Invoke(collection, instance);
            break;
    }
}

void RaiseContainerFail(Container* container, InvInstance* instance) {
    if (!container || !InvInstance::IsValid(instance) || !KickStarter::eventManager()) return;
    EventManager::OnContainerRemoveFail.Invoke(container, instance);
}

}  // namespace fw::inventory_core
