// What the engine core and the runner ask of the inventory: its part of the persistent engine's
// start-up and of restarting the game, raising the inventory events for the event hub (which knows
// whether a collection is the player's and which container owns it), and the item look-ups of
// list parameters.
//
// Implemented by RuntimeInventory; KickStarter::inventoryPort() finds it on the persistent engine
// object like the component itself. Without one, the null port does nothing, raises nothing, and
// knows no item.
#pragma once

#include <string>

#include "fw/core/event_types.h"
#include "fw/core/fw_types.h"

namespace fw {

class InventoryPort {
  public:
    virtual ~InventoryPort() = default;

    // Start-up of the persistent engine: the player's inventory from the manager's start items.
    virtual void OnInitPersistentEngine() = 0;
    // Restarting the game: deselects the selected item...
    virtual void SetNull() = 0;
    // ...and returns the crafting ingredients to the player's inventory.
    virtual void RemoveRecipes() = 0;

    // Frame pass (unless interaction is locked): what an unused click does to the selected item.
    virtual void UpdateInventory() = 0;
    // GUI pass, after the cursor (unless the cursor is locked): the number of units of the selected
    // item, beside the cursor, when more than one is selected.
    virtual void DrawSelectedInventoryCount() = 0;

    // Raises the inventory events of a change in `collection` (the instance's own when null).
    virtual void RaiseChangeInventory(InvCollection* collection, InvInstance* instance,
                                      InventoryEventType type, int amountOverride) = 0;
    // Raises OnContainerRemoveFail for a valid instance and a container.
    virtual void RaiseContainerFail(Container* container, InvInstance* instance) = 0;

    // Whether the manager has an item with this ID; gives its ID.
    virtual bool FetchItem(int itemID, int& fetchedID) const = 0;
    // The shown label of the item with this ID in `languageNumber`; false when there is no such item.
    virtual bool ItemLabel(int itemID, int languageNumber, std::string& label) const = 0;

    // A player becomes the active one and each player keeps its own inventory: the selection is
    // cleared and the crafting ingredients go back; then, unless the live collection already is that
    // player's, it is stored under its owner's ID and the incoming player's replaces it: the one
    // stored under its ID, else its saved inventory text (when it has a saved record), else an
    // empty one. The first player of a game keeps the collection built from the start items.
    virtual void SwapPlayerInventory(int incomingPlayerID, const std::string* savedInventoryData) = 0;

    static InventoryPort& Null();
};

}  // namespace fw
