// InvCollection: an ordered list of inventory slots, used for the player's inventory, the crafting
// grid and every container.
//
// Slots hold shared instances; an empty slot is a null entry (or an invalid instance, which Clean
// turns into one). Empty slots are kept in place only where items can be reordered (the settings'
// canReorderItems, or the crafting grid); elsewhere the list stays compact. Every change ends with
// Clean. Placements follow the rules of CanAccept; a refused placement of a valid instance raises
// OnContainerRemoveFail for the container it came from and returns null.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/inventory/inv_instance.h"
#include "fw/inventory/inventory_enums.h"

namespace fw {

class Container;
class InvItem;
class Recipe;

class InvCollection {
  public:
    int maxSlots = 0;  // 0: unlimited
    std::vector<InvInstancePtr> invInstances;
    std::optional<std::vector<int>> limitToCategoryIDs;

    InvCollection() = default;
    // Each instance inserted at the end.
    explicit InvCollection(const std::vector<InvInstancePtr>& instances);
    // Start-up items: each item's count split into stacks of maxCount, the last holding the rest.
    explicit InvCollection(const std::vector<const InvItem*>& items);
    // A container's authored contents (see Container).
    explicit InvCollection(const Container& container);
    InvCollection(const InvCollection&) = delete;
    InvCollection& operator=(const InvCollection&) = delete;
    InvCollection(InvCollection&&) = default;
    InvCollection& operator=(InvCollection&&) = default;

    // ---- Placing ----
    // Merges into the first empty slot or stack with room (one slot only: units beyond its room
    // stay in `instance`); returns the instance now holding the units, or null.
    InvInstancePtr Add(InvInstancePtr instance);
    // Add, repeated for the remainder until every unit is placed or the collection refuses. Returns
    // the units left unplaced (0 when all were placed); `firstPlaced`, when given, receives the first
    // instance that took units.
    int AddWhole(InvInstancePtr instance, InvInstancePtr* firstPlaced = nullptr);
    InvInstancePtr AddToEnd(InvInstancePtr instance) {
        return Insert(std::move(instance), -1, OccupiedSlotBehaviour::ShiftItems);
    }
    InvInstancePtr Insert(InvInstancePtr instance, int index, OccupiedSlotBehaviour behaviour);
    void Transfer(int itemID, InvCollection& from);
    void Transfer(int itemID, InvCollection& from, int amount);
    void TransferAll(InvCollection& from);
    bool CanAccept(const InvInstancePtr& instance, int slot, OccupiedSlotBehaviour behaviour);
    bool CanReorder() const;

    // ---- Removing ----
    void Delete(const InvInstancePtr& instance);
    void Delete(const InvInstancePtr& instance, int amount);
    void Delete(int itemID, int amount);
    void DeleteAtIndex(int index, int amount);
    void DeleteAllOfType(int itemID);
    void DeleteAll();
    void DeleteAllInCategory(int categoryID);
    // Consumes the ingredients of `recipe` from this grid.
    void DeleteRecipeIngredients(const Recipe& recipe);

    // ---- Queries ----
    bool Contains(int itemID) const;
    bool Contains(const InvInstance* instance) const;
    bool Contains(const InvInstancePtr& instance) const { return Contains(instance.get()); }
    int IndexOf(const InvInstance* instance) const;
    // Null when out of range or empty.
    InvInstancePtr GetInstanceAtIndex(int index) const;
    // With `includeMultipleInSameSlot` a stackable instance counts its units, else each counts 1.
    int GetCount(int itemID, bool includeMultipleInSameSlot = true) const;
    int GetCount(bool includeMultipleInSameSlot = true) const;
    int GetCountInCategory(int categoryID, bool includeMultipleInSameSlot = true) const;
    InvInstancePtr GetFirstInstance(int itemID) const;
    InvInstancePtr GetFirstInstance(const std::string& itemLabel) const;
    std::vector<InvInstancePtr> GetAllInstances(int itemID) const;
    std::vector<InvInstancePtr> GetAllInstances(const std::string& itemLabel) const;
    std::vector<InvInstancePtr> GetInstancesInCategory(int categoryID) const;
    // Sums of a property over the instances, one value per instance whatever its count.
    int GetTotalIntProperty(int propertyID) const;
    int GetTotalIntProperty(const std::string& propertyLabel) const;
    float GetTotalFloatProperty(int propertyID) const;
    float GetTotalFloatProperty(const std::string& propertyLabel) const;
    // A new property value adding up every instance's value; none without such a property.
    std::optional<InvVar> GetPropertyTotals(int propertyID) const;
    bool IsPlayerInventory() const;
    Container* GetSourceContainer() const;
    bool ItemBlockedByCategory(const InvItem& item) const;
    const std::vector<InvInstancePtr>& InvInstances() const { return invInstances; }
    // The items of the valid instances, in order.
    std::vector<const InvItem*> InvItems() const;
    int MaxSlots() const { return maxSlots; }

    // ---- Saved text ----
    // One record per slot joined with "|": "itemID:count:properties:disabled:disabledCombine", an
    // empty slot "-1:0:_:_:_" where items can be reordered (else nothing).
    std::string GetSaveData() const;
    // Lenient: bad records are skipped. Empty slots are kept at their positions, then cleaned.
    static InvCollection LoadData(const std::string& text);

    // Applies the rules that hold after every change (see the .cpp).
    void Clean();

  private:
    // Rules 1-5 of CanAccept: the instance itself, single items, categories, container permission.
    bool PassesItemRules(const InvInstancePtr& instance);
    void Fail(const InvInstancePtr& instance);
    bool IsCraftingGrid() const;
};

}  // namespace fw
