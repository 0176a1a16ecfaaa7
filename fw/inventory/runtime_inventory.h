// RuntimeInventory: the player's inventory, the crafting grid and the selected item.
//
// It sits on the persistent engine object and is reached through KickStarter::runtimeInventory().
// Other players' inventories (when player switching keeps separate inventories) are held as their
// saved collection text by player ID until that player becomes the current one.
//
// The operations the engine core calls are grouped at the end: restart and scene start
// (SetNull, RemoveRecipes, OnInitPersistentEngine, OnStartScene), the facts the event hub needs
// (IsPlayerInventory, the collection's container) and the runner's item look-ups for parameters
// (GetItem, GetItemIDWithLabel).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/core/inventory_port.h"
#include "fw/inventory/inv_collection.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/inventory_enums.h"

namespace fw {

class Container;
class Recipe;

// The inventory's fields of the main save record.
struct InventoryMainData {
    int selectedInventoryID = -1;
    bool isGivingItem = false;
};

class RuntimeInventory : public engine::Component, public Authored, public InventoryPort {
  public:
    InvCollection playerInvCollection;
    InvCollection craftingInvCollection;
    bool showHoverLabel = true;
    HighlightState highlightState = HighlightState::None;

    void VisitFields(FieldVisitor& /*v*/) override {}
    virtual ~RuntimeInventory() = default;

    // ---- Start-up ----
    // Clears the selection and hover item, empties the crafting grid and builds the player's
    // inventory from the manager's start items (logging an error without a manager).
    void OnInitPersistentEngine() override;
    // A new scene (not the loading scene, and only with scene settings): the selection and the last
    // selected item are cleared.
    void OnStartScene();

    // ---- Adding and removing ----
    // Adds `amount` units, every unit placed (at the front with addToFront). For another player
    // (playerID >= 0 and separate inventories) they go to that player's stored inventory. Returns the
    // instance holding the (first) placed units, or null.
    InvInstancePtr Add(int itemID, int amount = 1, bool selectAfter = false, int playerID = -1,
                       bool addToFront = false);
    InvInstancePtr Add(InvInstancePtr instance, bool selectAfter = false, int playerID = -1,
                       bool addToFront = false);
    void AddToOtherPlayer(InvInstancePtr instance, int playerID, bool addToFront = false);
    void Remove(int itemID);
    void Remove(const InvInstancePtr& instance);
    void Remove(int itemID, int amount);
    void Remove(const std::string& itemLabel, int amount);
    void RemoveAll();
    void RemoveFromOtherPlayer(int itemID, int playerID);
    void RemoveFromOtherPlayer(int itemID, int amount, int playerID);
    // A new instance of addID takes the slot of the first instance of removeID (which is removed),
    // or is added at the end; nothing when addID is already carried.
    void Replace(int addID, int removeID, int addAmount = 1);

    // ---- Counting ----
    int GetCount(int itemID) const { return playerInvCollection.GetCount(itemID, true); }
    int GetCount(int itemID, int playerID);
    int GetCountFromAllPlayers(int itemID);
    int GetNumberOfItemsCarried(bool includeMultipleInSameSlot = false) const {
        return playerInvCollection.GetCount(includeMultipleInSameSlot);
    }
    int GetNumberOfItemsCarried(int playerID, bool includeMultipleInSameSlot);
    int GetNumberOfItemsCarriedInCategory(int categoryID, bool includeMultipleInSameSlot = false) const {
        return playerInvCollection.GetCountInCategory(categoryID, includeMultipleInSameSlot);
    }
    int GetNumberOfItemsCarriedInCategory(int categoryID, int playerID, bool includeMultipleInSameSlot);
    int GetNumberOfItemsCarriedFromAllPlayers(bool includeMultipleInSameSlot = false);
    int GetNumberOfItemsCarriedInCategoryFromAllPlayers(int categoryID,
                                                        bool includeMultipleInSameSlot = false);
    bool IsCarryingItem(int itemID) const { return playerInvCollection.Contains(itemID); }
    InvInstancePtr GetInstance(int itemID) const { return playerInvCollection.GetFirstInstance(itemID); }
    InvInstancePtr GetInstance(const std::string& itemLabel) const {
        return playerInvCollection.GetFirstInstance(itemLabel);
    }
    std::vector<InvInstancePtr> GetInstances(int itemID) const {
        return playerInvCollection.GetAllInstances(itemID);
    }
    // The manager's item, or null.
    const InvItem* GetItem(int itemID) const;

    // ---- Other players ----
    // The player's collection (the live one for playerID < 0), from its stored text.
    InvCollection GetItemsFromPlayer(int playerID);
    void AssignItemsToPlayer(const InvCollection& collection, int playerID);
    // The stored inventory text of another player ("" when none is stored).
    std::string GetPlayerInventoryData(int playerID) const;
    void SetPlayerInventoryData(int playerID, const std::string& data);
    bool HasPlayerInventoryData(int playerID) const { return otherPlayerInventories_.contains(playerID); }
    // A loaded game: the live collection is this player's.
    void SetLivePlayerID(int playerID) { livePlayerID_ = playerID; }
    // Replaces the player's collection (a player switch) and clears the selection it held.
    void AssignPlayerInventory(InvCollection collection);

    // ---- Selection ----
    void SelectItem(InvInstancePtr instance, SelectItemMode mode = SelectItemMode::Use);
    // -1 clears; ignoreInventory selects a fresh one-unit instance that is in no collection.
    void SelectItemByID(int itemID, SelectItemMode mode = SelectItemMode::Use, bool ignoreInventory = false);
    void ReselectLastItem();
    // Clears the selection, raising OnInventoryDeselect for a valid instance.
    void SetNull() override;
    const InvInstancePtr& SelectedInstance() const { return selectedInstance_; }
    const InvInstancePtr& LastSelectedInstance() const { return lastSelectedInstance_; }
    InvInstancePtr HoverInstance() const { return hoverInstance_; }
    void SetHoverInstance(InvInstancePtr instance) { hoverInstance_ = std::move(instance); }
    InvInstancePtr HighlightInstance() const { return highlightInstance_; }
    void SetHighlightInstance(InvInstancePtr instance) { highlightInstance_ = std::move(instance); }
    InvInstancePtr LastClickedInstance() const { return lastClickedInstance_; }
    void SetLastClickedInstance(InvInstancePtr instance) { lastClickedInstance_ = std::move(instance); }
    // Whether a valid item is selected (the GUI pass draws its count then).
    bool HasValidSelection() const { return InvInstance::IsValid(selectedInstance_); }

    // Whether items may move from a container into the player's inventory; games override it.
    virtual bool CanTransferContainerItemsToInventory(Container& container, const InvInstancePtr& instance);

    // ---- Using and combining ----
    // Runs the item's use interaction: its use list with a single interaction per item, else its
    // enabled interaction for the cursor icon (the first for -1). OnInventoryInteract is raised
    // first. False when the instance is not valid or the item has nothing to run.
    bool Use(const InvInstancePtr& instance, int iconID = -1);
    // Uses `selected` on `target`: the enabled combine interaction of `selected` for the target's
    // item, else the item's own unhandled combine list, else the manager's unhandledCombine.
    // OnInventoryCombine is raised first; the selection is then cleared as the settings say. False
    // when either instance is not valid.
    bool Combine(const InvInstancePtr& selected, const InvInstancePtr& target);
    // Frame pass: a right click, or a left click that nothing used (with inventoryDisableLeft),
    // deselects the selected item.
    void UpdateInventory() override;
    // GUI pass: the selected units (when more than one) beside the cursor, in the default font at
    // 2.5 percent of the screen height, white with a black outline.
    void DrawSelectedInventoryCount() override;
    // The text it draws ("" when nothing is drawn).
    std::string SelectedCountText() const;

    // ---- Events of using items (raised only for valid instances) ----
    static void Call_OnUseInventory(InvInstance* invInstance, int iconID);
    static void Call_OnCombineInventory(InvInstance* invInstanceA, InvInstance* invInstanceB);
    // Passes the instance's item when the instance is valid, else none.
    static void Call_OnEnableInteractionMenus(Hotspot* hotspot, InvInstance* invInstance);

    // ---- Crafting ----
    // The first recipe in manager order that the grid satisfies, or null.
    const Recipe* CalculateRecipe() const;
    // Consumes the ingredients and adds one unit of the result to the player's inventory, selecting
    // it with selectAfter. When the result would be refused nothing is consumed (false).
    bool PerformCrafting(const Recipe& recipe, bool selectAfter);
    // Every item on the grid goes back to the player's inventory.
    void RemoveRecipes() override;

    // ---- Saved data ----
    void SaveMainData(InventoryMainData& data) const;
    // Selects the saved item, then empties the crafting grid back into the inventory.
    void LoadMainData(const InventoryMainData& data);

    // ---- For the event hub and the runner ----
    bool IsPlayerInventory(const InvCollection* collection) const {
        return collection == &playerInvCollection;
    }
    // The registered container whose collection this is, or null.
    Container* GetCollectionContainer(const InvCollection* collection) const;
    // The ID of the first item with that label, or -1.
    int GetItemIDWithLabel(const std::string& label) const;

    // ---- The inventory port: the event hub's raising and the runner's item look-ups ----
    void RaiseChangeInventory(InvCollection* collection, InvInstance* instance, InventoryEventType type,
                              int amountOverride) override;
    void RaiseContainerFail(Container* container, InvInstance* instance) override;
    bool FetchItem(int itemID, int& fetchedID) const override;
    bool ItemLabel(int itemID, int languageNumber, std::string& label) const override;
    void SwapPlayerInventory(int incomingPlayerID, const std::string* savedInventoryData) override;

  private:
    void ShowItemCursor();
    bool UseStoredInventory(int playerID) const;

    InvInstancePtr selectedInstance_;
    InvInstancePtr lastSelectedInstance_;
    InvInstancePtr hoverInstance_;
    InvInstancePtr highlightInstance_;
    InvInstancePtr lastClickedInstance_;
    std::map<int, std::string> otherPlayerInventories_;
    // The player whose collection playerInvCollection is, once a player switch has said so.
    std::optional<int> livePlayerID_;
};

}  // namespace fw
