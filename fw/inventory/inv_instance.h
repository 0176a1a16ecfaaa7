// InvInstance: an item in a collection (one occupied slot), with its count, its own property values
// and its own set of disabled interactions.
//
// Instances are shared (std::shared_ptr): a collection's slots, the selection and the hover item may
// point at the same one. Make them with std::make_shared (Select and Deselect need the shared
// owner). An instance is valid when its count is at least 1, its item ID is 0 or more and it has an
// item; everything treats an invalid entry as an empty slot.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fw/inventory/inv_item.h"
#include "fw/inventory/inventory_enums.h"
#include "fw/ui/cursor_icon.h"

namespace fw {

class Container;
class InvCollection;
class ContainerItem;

class InvInstance : public std::enable_shared_from_this<InvInstance> {
  public:
    int itemID = -1;
    int count = 0;
    int transferCount = 0;  // units marked to move or selected; 0 means all
    const InvItem* invItem = nullptr;
    std::vector<InvVar> invVars;
    CursorIcon cursorIcon;
    int lastInteractionIndex = 0;
    SelectItemMode selectItemMode = SelectItemMode::Use;
    bool canBeAnimated = false;
    std::set<int> disabledInteractionIDs;
    std::set<int> disabledCombineIDs;
    // The item's interactions minus the disabled ones (pointers into the item).
    std::vector<const InvInteraction*> enabledInteractions;
    std::vector<const InvCombineInteraction*> enabledCombineInteractions;

    InvInstance() = default;
    // The count is the amount clamped to [0, maxCount] for a stackable item, 1 for any other item,
    // and max(amount, 0) without an item. An unknown ID or label gives item ID -1.
    InvInstance(const InvItem* item, int amount);
    InvInstance(int itemID, int amount);
    InvInstance(const std::string& itemLabel, int amount);
    // From a save record: as above, then the property and disabled-interaction texts are applied.
    InvInstance(int itemID, int amount, const std::string& propertyData, const std::string& disabledData,
                const std::string& disabledCombineData);
    explicit InvInstance(const ContainerItem& entry);
    // Same item and values as `other` (its own copies of the properties and disabled sets), with
    // other's count clamped to the item's maximum.
    InvInstance(const InvInstance& other);
    InvInstance& operator=(const InvInstance&) = delete;

    static bool IsValid(const InvInstance* instance) {
        return instance && instance->count >= 1 && instance->itemID >= 0 && instance->invItem;
    }
    static bool IsValid(const std::shared_ptr<InvInstance>& instance) { return IsValid(instance.get()); }

    int Count() const { return count; }
    // Clamped to [0, maxCount] for a stackable item, to 0 or more otherwise.
    void SetCount(int value);
    // transferCount when at least 1, else count.
    int TransferCount() const { return transferCount >= 1 ? transferCount : count; }
    // Clamped to [0, count].
    void SetTransferCount(int value);
    // maxCount - count; 0 without an item.
    int Capacity() const;
    // The item's mode when count >= 2 and the item stacks to 2 or more; All otherwise.
    ItemStackingMode GetItemStackingMode() const;

    // Splits off a new instance holding the marked units (all when none are marked); this one loses
    // them and its mark returns to 0. A Remove event is raised for the collection this one was in.
    std::shared_ptr<InvInstance> CreateTransferInstance();
    // Drops `amount` units (all by default) of a valid instance.
    void Clear();
    void Clear(int amount);

    bool CanStack() const;
    void AddStack();
    void RemoveStack();
    int GetInventoryDisplayCount() const { return count - std::max(transferCount, 0); }

    // The collection holding this instance: the player's, the crafting grid, else a registered
    // container's; null when none does.
    InvCollection* GetSource();
    Container* GetSourceContainer();

    InvVar* GetProperty(int propertyID);
    InvVar* GetProperty(const std::string& propertyLabel);

    void Select(SelectItemMode mode = SelectItemMode::Use);
    void Deselect();

    void SetInteractionState(int interactionID, bool on);
    void SetCombineInteractionState(int combineID, bool on);

    // "itemID:count:properties:disabled:disabledCombine", or "" for an invalid instance.
    static std::string GetSaveData(const InvInstance* instance);

  private:
    void SetItem(const InvItem* item, int amount);
    void ApplySaveTexts(const std::string& propertyData, const std::string& disabledData,
                        const std::string& disabledCombineData);
    void RebuildEnabledInteractions();
};

using InvInstancePtr = std::shared_ptr<InvInstance>;

}  // namespace fw
