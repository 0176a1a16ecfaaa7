// Container: a scene component that stores items outside the player's inventory (a chest, a drawer,
// a shop shelf). Its live contents are an InvCollection built from the authored entries when the
// component wakes; while enabled it is registered with the state handler, so any instance can find
// the container holding it.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/inventory/inv_collection.h"

namespace fw {

// The translation-export kind of a container's label.
inline constexpr int kContainerTextType = 14;

class ContainerItem {
  public:
    int linkedID = -1;  // the item, -1 for an empty slot
    int count = 1;
    int id = 0;  // unique within the container

    ContainerItem() = default;
    // A new entry: the ID starts at 0 and steps past every existing ID it meets, in one walk.
    ContainerItem(int itemID, int amount, const std::vector<int>& idArray);

    void VisitFields(FieldVisitor& v) {
        v.Field("linkedID", linkedID);
        v.Field("count", count);
        v.Field("id", id);
    }

    int ItemID() const { return linkedID; }
    // The item in the inventory manager, or null.
    const InvItem* GetInvItem() const;
};

class Container : public engine::Component, public Authored {
  public:
    std::vector<ContainerItem> items;
    bool limitToCategory = false;
    std::vector<int> categoryIDs;
    int maxSlots = 0;
    bool swapIfFull = false;  // the container's inventory box swaps instead of failing when full
    std::string label;
    int labelLineID = -1;
    InvCollection invCollection;

    void VisitFields(FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Makes this the container the player has opened (its menus show it).
    void Interact();

    // Adds `amount` units of an item, every unit placed. Returns the units refused (0 when all fit).
    int Add(int itemID, int amount);
    InvInstancePtr Add(InvInstancePtr instance);
    // Marks max(amountOverride, 0) units (0: all) and inserts them at `index`, shifting later slots.
    InvInstancePtr InsertAt(InvInstancePtr instance, int index, int amountOverride = 0);
    void Remove(int itemID, int amount);
    void Remove(const InvInstancePtr& instance);
    void Remove(int itemID);
    void RemoveAll();

    int GetCount(int itemID) const { return invCollection.GetCount(itemID, true); }
    // Units of every item.
    int Count() const { return invCollection.GetCount(true); }
    int FilledSlots() const;
    bool IsFull() const { return maxSlots > 0 && FilledSlots() >= maxSlots; }
    std::string GetLabel(int languageNumber = 0) const;
    InvCollection& InvCollectionRef() { return invCollection; }
};

}  // namespace fw
