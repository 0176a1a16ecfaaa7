/*
 * Keeps an ordered list of item stacks, where a null entry is an empty slot, and moves units
 * between such lists. Add looks for a slot or stack that can take units and falls back to Insert,
 * which works on a chosen index; both check the item rules first. Units leave a stack through its
 * transfer count and a split instance. Clean then restores the list's form, and the list the units
 * came from needs it as well. Collections are told apart by address when the code asks whether one
 * belongs to the player, the crafting grid or a container.
 */
#include "fw/inventory/inv_collection.h"

#include <algorithm>

#include "fw/core/kick_starter.h"
#include "fw/core/menus_port.h"
#include "fw/core/saved_text.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/recipe.h"
#include "fw/inventory/runtime_inventory.h"

namespace fw {

using namespace SavedText;

namespace {

bool Stackable(const InvInstance& instance) {
    return instance.invItem && instance.invItem->canCarryMultiple;
}

bool SameStackableItem(const InvInstance& a, const InvInstance& b) {
    return a.itemID == b.itemID && Stackable(a) && Stackable(b);
}

// Splits `amount` units (at most the instance's count) off `from` and adds them to `to`; returns
// the units moved.
int MergeInto(InvInstance& from, InvInstance& to, int amount) {
    // The amount is held to what the source has and the target has room for. Moving 5 units into a
    // stack with room for 2 moves 2 and leaves 3 in `from`.
    amount = std::min({amount, from.count, std::max(to.Capacity(), 0)});
    from.SetTransferCount(amount);
    InvInstancePtr split = from.CreateTransferInstance();
    to.SetCount(to.count + split->count);
    return split->count;
}

}  // namespace

InvCollection::InvCollection(const std::vector<InvInstancePtr>& instances) {
    for (const InvInstancePtr& instance : instances) AddToEnd(instance);
    Clean();
}

InvCollection::InvCollection(const std::vector<const InvItem*>& items) {
    for (const InvItem* item : items) {
        if (!item) continue;
        int amount = item->count;
        // A count above the item's maximum is cut into stacks: 25 units with a maximum of 10
        // become 10, 10 and 5. A maximum of 0 or less means no limit.
        if (item->canCarryMultiple && item->maxCount > 0 && amount > item->maxCount) {
            while (amount > 0) {
                int stack = std::min(amount, item->maxCount);
                invInstances.push_back(std::make_shared<InvInstance>(item, stack));
                amount -= stack;
            }
        } else {
            invInstances.push_back(std::make_shared<InvInstance>(item, amount));
        }
    }
    Clean();
}

InvCollection::InvCollection(const Container& container) {
    maxSlots = container.maxSlots;
    if (container.limitToCategory) limitToCategoryIDs = container.categoryIDs;
    std::vector<int> emptySlots;
    for (const ContainerItem& entry : container.items) {
        InvInstance probe(entry);
        if (!InvInstance::IsValid(&probe)) {
            // An authored gap is remembered only where reordering keeps gaps. In the layout A,
            // gap, B, gap, the positions are 1 + 0 = 1 and 2 + 1 = 3.
            if (entry.linkedID == -1 && inventory_core::CanReorderItems())
                emptySlots.push_back(static_cast<int>(invInstances.size() + emptySlots.size()));
            continue;
        }
        const InvItem* item = probe.invItem;
        int amount = entry.count;
        if (item->canCarryMultiple && item->maxCount > 0 && amount > item->maxCount) {
            while (amount > 0) {
                int stack = std::min(amount, item->maxCount);
                invInstances.push_back(std::make_shared<InvInstance>(item, stack));
                amount -= stack;
            }
        } else {
            invInstances.push_back(std::make_shared<InvInstance>(entry));
        }
    }
    Clean();
    if (emptySlots.empty()) return;
    // Positions are indices in the authored layout (empty slots included), so restoring them in
    // ascending order puts each one back where it was authored.
    for (int position : emptySlots) {
        // Clean may have cut the list to maxSlots, so a position can lie past its end. With 2
        // slots and A, B, C, gap, position 3 becomes 2.
        position = std::min(position, static_cast<int>(invInstances.size()));
        invInstances.insert(invInstances.begin() + position, nullptr);
    }
    Clean();
}

bool InvCollection::IsCraftingGrid() const {
    RuntimeInventory* runtime = inventory_core::Runtime();
    return runtime && &runtime->craftingInvCollection == this;
}

bool InvCollection::CanReorder() const {
    return inventory_core::CanReorderItems() || IsCraftingGrid();
}

bool InvCollection::IsPlayerInventory() const {
    RuntimeInventory* runtime = inventory_core::Runtime();
    return runtime && &runtime->playerInvCollection == this;
}

Container* InvCollection::GetSourceContainer() const {
    for (Container* container : inventory_core::Containers())
        if (&container->invCollection == this) return container;
    return nullptr;
}

// The order matters. Slots past the limit go first, then invalid stacks become gaps, then gaps at
// the end go, and the remaining ones are closed up when reordering is off. A, gap, B, gap becomes
// A, gap, B with reordering and A, B without. Indices taken before this call may no longer fit.
void InvCollection::Clean() {
    if (maxSlots > 0 && static_cast<int>(invInstances.size()) > maxSlots) invInstances.resize(maxSlots);
    for (InvInstancePtr& slot : invInstances)
        if (!InvInstance::IsValid(slot)) slot = nullptr;
    while (!invInstances.empty() && !invInstances.back()) invInstances.pop_back();
    if (!CanReorder()) std::erase(invInstances, nullptr);
}

void InvCollection::Fail(const InvInstancePtr& instance) {
    if (InvInstance::IsValid(instance))
        inventory_core::RaiseContainerFail(instance->GetSourceContainer(), instance.get());
}

bool InvCollection::PassesItemRules(const InvInstancePtr& instance) {
    if (!InvInstance::IsValid(instance)) return false;
    // A stack already in this collection passes before the other rules; otherwise the single-item
    // rule would block a move within the collection, because it would find the stack itself.
    if (Contains(instance)) return true;
    if (!instance->invItem->canCarryMultiple && Contains(instance->itemID)) return false;
    if (limitToCategoryIDs && !limitToCategoryIDs->empty() &&
        std::find(limitToCategoryIDs->begin(), limitToCategoryIDs->end(), instance->invItem->binID) ==
            limitToCategoryIDs->end())
        return false;
    if (IsPlayerInventory()) {
        if (Container* container = instance->GetSourceContainer()) {
            RuntimeInventory* runtime = inventory_core::Runtime();
            if (runtime && !runtime->CanTransferContainerItemsToInventory(*container, instance)) return false;
        }
    }
    return true;
}

bool InvCollection::CanAccept(const InvInstancePtr& instance, int slot, OccupiedSlotBehaviour behaviour) {
    if (!PassesItemRules(instance)) return false;
    if (Contains(instance)) return true;
    const int size = static_cast<int>(invInstances.size());
    // An empty slot, or a matching stack with room for the whole transfer, needs no new slot, so
    // both are accepted even in a full collection.
    if (slot >= 0 && slot < size) {
        const InvInstancePtr& occupant = invInstances[slot];
        if (!InvInstance::IsValid(occupant)) return true;
        if (SameStackableItem(*occupant, *instance) && occupant->Capacity() >= instance->TransferCount())
            return true;
    }
    // A limit of 0 or less means unlimited. In a full collection a swap or overwrite still passes,
    // since either reuses a slot rather than adding one.
    if (maxSlots <= 0 || size < maxSlots) return true;
    return behaviour == OccupiedSlotBehaviour::SwapItems || behaviour == OccupiedSlotBehaviour::Overwrite;
}

InvInstancePtr InvCollection::Insert(InvInstancePtr instance, int index, OccupiedSlotBehaviour behaviour) {
    RuntimeInventory* runtime = inventory_core::Runtime();
    const int size = static_cast<int>(invInstances.size());

    // A swap must not give the player a second copy of a single item.
    if (behaviour == OccupiedSlotBehaviour::SwapItems && index >= 0 && index < size && instance) {
        // The occupant would go back to the player, who already holds that item. As a shift, the
        // insert needs room for one more slot and CanAccept can refuse it. A move within the
        // player's own collection is turned back into a swap below.
        const InvInstancePtr& occupant = invInstances[index];
        if (InvInstance::IsValid(occupant) && !Stackable(*occupant) && runtime &&
            instance->GetSource() == &runtime->playerInvCollection &&
            runtime->playerInvCollection.Contains(occupant->itemID))
            behaviour = OccupiedSlotBehaviour::ShiftItems;
    }

    if (!CanAccept(instance, index, behaviour)) {
        Fail(instance);
        return nullptr;
    }

    const bool alreadyHere = Contains(instance);
    // Within one collection the move trades places with an occupant, so the other stacks keep
    // their slots. Without reordering, or with an index past the limit, the stack stays where it
    // is.
    if (alreadyHere) {
        if (!CanReorder() || (maxSlots > 0 && index >= maxSlots)) return instance;
        behaviour = OccupiedSlotBehaviour::SwapItems;
    }
    InvCollection* origin = alreadyHere ? this : instance->GetSource();

    InvInstancePtr placed;
    // -1 tells the change event that the units were placed rather than merged into a stack.
    int mergedAmount = -1;
    bool append = false;
    // A negative index means the first empty slot, or the end if there is none. Meeting the
    // instance itself earlier leaves it in place.
    if (index < 0) {
        append = true;
        for (InvInstancePtr& slot : invInstances) {
            if (slot == instance) return instance;
            if (!InvInstance::IsValid(slot)) {
                placed = instance->CreateTransferInstance();
                slot = placed;
                append = false;
                break;
            }
        }
    } else if (index >= size) {
        append = true;
    } else {
        InvInstancePtr occupant = invInstances[index];
        if (!InvInstance::IsValid(occupant)) {
            placed = instance->CreateTransferInstance();
            invInstances[index] = placed;
        } else if (occupant == instance) {
            return instance;
        } else if (SameStackableItem(*occupant, *instance) && occupant->Capacity() > 0) {
            // The merge takes as much as the occupant has room for; the rest stays in the instance
            // where it was.
            mergedAmount = MergeInto(*instance, *occupant, instance->TransferCount());
            placed = occupant;
        } else {
            switch (behaviour) {
                case OccupiedSlotBehaviour::ShiftItems:
                    placed = instance->CreateTransferInstance();
                    invInstances.insert(invInstances.begin() + index, placed);
                    break;
                case OccupiedSlotBehaviour::SwapItems: {
                    // A swap exchanges the pointers themselves, with no split, so it needs the
                    // whole stack and its slot in the origin. Moving 3 units of a stack of 5
                    // fails, because the occupant would have no free slot to go to.
                    int originIndex = origin ? origin->IndexOf(instance.get()) : -1;
                    if (instance->count != instance->TransferCount() || originIndex < 0) {
                        Fail(instance);
                        return nullptr;
                    }
                    origin->invInstances[originIndex] = occupant;
                    invInstances[index] = instance;
                    placed = instance;
                    // The selection passes to the occupant, which now sits in the slot the
                    // selected stack came from.
                    if (runtime && runtime->SelectedInstance() == instance)
                        runtime->SelectItem(occupant, SelectItemMode::Use);
                    break;
                }
                case OccupiedSlotBehaviour::FailTransfer:
                    Fail(instance);
                    return nullptr;
                case OccupiedSlotBehaviour::Overwrite:
                    // Raised while the occupant is still in its slot, before the replacement takes
                    // over.
                    inventory_core::RaiseChangeInventory(this, occupant.get(), InventoryEventType::Remove);
                    placed = instance->CreateTransferInstance();
                    invInstances[index] = placed;
                    break;
            }
        }
    }

    if (append) {
        // Checked again because CanAccept lets a swap or overwrite into a full collection even if
        // the index names no existing slot.
        if (maxSlots > 0 && static_cast<int>(invInstances.size()) >= maxSlots) return nullptr;
        // Gaps fill the list up to the asked index: with 2 entries and index 5, three gaps take 2
        // to 4 and the stack lands at 5.
        if (CanReorder() && index > 0)
            while (static_cast<int>(invInstances.size()) < index) invInstances.push_back(nullptr);
        placed = instance->CreateTransferInstance();
        invInstances.push_back(placed);
    }

    // The origin may still hold the emptied stack. Both lists are put in order before the menus
    // are reset and the event is raised.
    if (origin && origin != this) origin->Clean();
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
    inventory_core::RaiseChangeInventory(this, placed.get(), InventoryEventType::Add, mergedAmount);
    return placed;
}

InvInstancePtr InvCollection::Add(InvInstancePtr instance) {
    // A stack of the same item with room takes units even when every slot is taken.
    bool stackHasRoom = false;
    if (InvInstance::IsValid(instance))
        for (const InvInstancePtr& slot : invInstances)
            if (InvInstance::IsValid(slot) && slot != instance && SameStackableItem(*slot, *instance) &&
                slot->Capacity() > 0)
                stackHasRoom = true;
    // With no slot named, CanAccept refuses a full collection, so the stack check is a second way
    // in. It still has to pass the item rules, and an invalid instance fails both ways, which lets
    // the code below use it without a null check.
    if (!CanAccept(instance, -1, OccupiedSlotBehaviour::ShiftItems) &&
        !(stackHasRoom && PassesItemRules(instance))) {
        Fail(instance);
        return nullptr;
    }
    InvCollection* source = instance->GetSource();
    InvInstancePtr chosen;
    // The first gap or stack with room wins, in slot order, so a gap in slot 0 is used before a
    // part-filled stack in slot 1. A merge moves no more than the stack has room for and leaves
    // the rest with the caller's instance.
    for (InvInstancePtr& slot : invInstances) {
        if (!InvInstance::IsValid(slot)) {
            chosen = instance->CreateTransferInstance();
            slot = chosen;
            inventory_core::RaiseChangeInventory(this, chosen.get(), InventoryEventType::Add, -1);
            break;
        }
        if (slot != instance && SameStackableItem(*slot, *instance) && slot->Capacity() > 0) {
            int moved = MergeInto(*instance, *slot, instance->TransferCount());
            chosen = slot;
            inventory_core::RaiseChangeInventory(this, chosen.get(), InventoryEventType::Add, moved);
            break;
        }
    }
    // Neither a gap nor a stack with room was found, so Insert is left to add a slot and raise the
    // event itself.
    if (!InvInstance::IsValid(chosen)) return Insert(instance, -1, OccupiedSlotBehaviour::ShiftItems);
    if (source && source != this) source->Clean();
    Clean();
    return chosen;
}

// Calls Add until it refuses or the units run out. With 12 units and a first stack with room for
// 2, the first call merges 2 and the next works on the other 10. An instance that belongs to a
// collection gets one call. firstPlaced receives the first stack that took units, or null.
int InvCollection::AddWhole(InvInstancePtr instance, InvInstancePtr* firstPlaced) {
    if (firstPlaced) *firstPlaced = nullptr;
    while (InvInstance::IsValid(instance)) {
        int before = instance->count;
        InvInstancePtr placed = Add(instance);
        if (!placed) break;
        if (firstPlaced && !*firstPlaced) *firstPlaced = placed;
        // A whole move hands the units to a new instance and leaves this one empty.
        if (instance->count >= before || instance->GetSource()) break;
    }
    return InvInstance::IsValid(instance) ? instance->count : 0;
}

void InvCollection::Transfer(int itemID, InvCollection& from) {
    if (!from.Contains(itemID)) return;
    // Works on a copied list, since Add cleans `from` and can change its slots during the loop.
    // Refused stacks stay in `from`.
    for (const InvInstancePtr& instance : from.GetAllInstances(itemID)) Add(instance);
    from.Clean();
}

void InvCollection::Transfer(int itemID, InvCollection& from, int amount) {
    amount = std::max(amount, 0);
    for (const InvInstancePtr& instance : from.GetAllInstances(itemID)) {
        // Read before Add, which can empty the stack. Asking for 7 from stacks of 5 and 4 offers
        // 5, then 2 of the 4, and stops.
        int held = instance->count;
        instance->SetTransferCount(std::min(held, amount));
        Add(instance);
        if (held >= amount) break;
        amount -= held;
    }
    from.Clean();
}

void InvCollection::TransferAll(InvCollection& from) {
    std::vector<InvInstancePtr> snapshot = from.invInstances;
    for (const InvInstancePtr& instance : snapshot)
        if (InvInstance::IsValid(instance)) Add(instance);
    from.Clean();
}

void InvCollection::Delete(const InvInstancePtr& instance) {
    if (!instance) return;
    Delete(instance, instance->count);
}

void InvCollection::Delete(const InvInstancePtr& instance, int amount) {
    if (!Contains(instance)) return;
    instance->Clear(amount);
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void InvCollection::Delete(int itemID, int amount) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    const InvItem* item = manager ? manager->GetItem(itemID) : nullptr;
    if (!item) return;
    for (const InvInstancePtr& instance : GetAllInstances(itemID)) {
        if (amount <= 0) break;
        // A single item counts as one unit: one instance goes and the loop ends, whatever amount
        // was asked.
        if (!Stackable(*instance)) {
            instance->Clear();
            break;
        }
        int lost = std::min(instance->count, amount);
        instance->Clear(lost);
        amount -= lost;
    }
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void InvCollection::DeleteAtIndex(int index, int amount) {
    if (index < 0 || index >= static_cast<int>(invInstances.size())) return;
    InvInstancePtr instance = invInstances[index];
    if (!InvInstance::IsValid(instance)) return;
    instance->Clear(amount);
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void InvCollection::DeleteAllOfType(int itemID) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    if (!manager || !manager->GetItem(itemID)) return;
    for (const InvInstancePtr& instance : GetAllInstances(itemID)) instance->Clear();
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void InvCollection::DeleteAll() {
    invInstances.clear();
    Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void InvCollection::DeleteAllInCategory(int categoryID) {
    // Empties the slots without clearing the instances, so other code holding one still sees its
    // count.
    for (InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->invItem->binID == categoryID) slot = nullptr;
    Clean();
}

void InvCollection::DeleteRecipeIngredients(const Recipe& recipe) {
    if (recipe.useSpecificSlots) {
        // Takes units from the exact crafting slot of each ingredient. Clean waits until the loop
        // is done, since closing gaps earlier could move the later indices.
        for (const Ingredient& ingredient : recipe.ingredients) {
            InvInstancePtr instance = GetInstanceAtIndex(ingredient.CraftingIndex());
            if (instance) instance->SetCount(instance->count - ingredient.Amount());
        }
        Clean();
        KickStarter::menusPort().ResetInventoryBoxes();
        return;
    }
    for (const Ingredient& ingredient : recipe.ingredients) Delete(ingredient.ItemID(), ingredient.Amount());
}

bool InvCollection::Contains(int itemID) const {
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->itemID == itemID) return true;
    return false;
}

bool InvCollection::Contains(const InvInstance* instance) const {
    return instance && IndexOf(instance) >= 0;
}

// Matches the object itself, not an equal stack. The extra check on `instance` stops null from
// matching an empty slot.
int InvCollection::IndexOf(const InvInstance* instance) const {
    for (std::size_t i = 0; i < invInstances.size(); ++i)
        if (invInstances[i].get() == instance && instance) return static_cast<int>(i);
    return -1;
}

InvInstancePtr InvCollection::GetInstanceAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(invInstances.size())) return nullptr;
    return InvInstance::IsValid(invInstances[index]) ? invInstances[index] : nullptr;
}

int InvCollection::GetCount(int itemID, bool includeMultipleInSameSlot) const {
    // With the flag, stacks of 10 and 4 count as 14, without it as 2. An item that cannot stack
    // counts as 1 either way.
    int total = 0;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->itemID == itemID)
            total += includeMultipleInSameSlot && Stackable(*slot) ? slot->count : 1;
    return total;
}

int InvCollection::GetCount(bool includeMultipleInSameSlot) const {
    int total = 0;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot))
            total += includeMultipleInSameSlot && Stackable(*slot) ? slot->count : 1;
    return total;
}

int InvCollection::GetCountInCategory(int categoryID, bool includeMultipleInSameSlot) const {
    int total = 0;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->invItem->binID == categoryID)
            total += includeMultipleInSameSlot && Stackable(*slot) ? slot->count : 1;
    return total;
}

InvInstancePtr InvCollection::GetFirstInstance(int itemID) const {
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->itemID == itemID) return slot;
    return nullptr;
}

InvInstancePtr InvCollection::GetFirstInstance(const std::string& itemLabel) const {
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->invItem->label == itemLabel) return slot;
    return nullptr;
}

std::vector<InvInstancePtr> InvCollection::GetAllInstances(int itemID) const {
    std::vector<InvInstancePtr> out;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->itemID == itemID) out.push_back(slot);
    return out;
}

std::vector<InvInstancePtr> InvCollection::GetAllInstances(const std::string& itemLabel) const {
    std::vector<InvInstancePtr> out;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->invItem->label == itemLabel) out.push_back(slot);
    return out;
}

std::vector<InvInstancePtr> InvCollection::GetInstancesInCategory(int categoryID) const {
    std::vector<InvInstancePtr> out;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot) && slot->invItem->binID == categoryID) out.push_back(slot);
    return out;
}

namespace {

// The sum of one property over the collection's valid stacks, counting only properties of `type`;
// the property is found by ID or by label.
template <class Key, class T, class Holder>
T SumProperty(const std::vector<InvInstancePtr>& slots, const Key& key, VariableType type, T Holder::*value) {
    T total = 0;
    for (const InvInstancePtr& slot : slots)
        if (InvInstance::IsValid(slot))
            if (InvVar* var = slot->GetProperty(key); var && var->type == type) total += (*var).*value;
    return total;
}

}  // namespace

int InvCollection::GetTotalIntProperty(int propertyID) const {
    return SumProperty(invInstances, propertyID, VariableType::Integer, &InvVar::val);
}

int InvCollection::GetTotalIntProperty(const std::string& propertyLabel) const {
    return SumProperty(invInstances, propertyLabel, VariableType::Integer, &InvVar::val);
}

float InvCollection::GetTotalFloatProperty(int propertyID) const {
    return SumProperty(invInstances, propertyID, VariableType::Float, &InvVar::floatVal);
}

float InvCollection::GetTotalFloatProperty(const std::string& propertyLabel) const {
    return SumProperty(invInstances, propertyLabel, VariableType::Float, &InvVar::floatVal);
}

std::optional<InvVar> InvCollection::GetPropertyTotals(int propertyID) const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    const InvVar* definition = manager ? manager->GetProperty(propertyID) : nullptr;
    if (!definition) return std::nullopt;
    // Copying the definition keeps its description of the property, while zeroing the values stops
    // defaults from entering the sum. A known property that no stack has gives zeros, not nullopt.
    InvVar total(*definition);
    total.val = 0;
    total.floatVal = 0;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot))
            if (InvVar* var = slot->GetProperty(propertyID)) total.TransferValues(*var, true);
    return total;
}

bool InvCollection::ItemBlockedByCategory(const InvItem& item) const {
    // An unset or empty list blocks nothing. PassesItemRules makes the same test, so the two must
    // change together.
    return limitToCategoryIDs && !limitToCategoryIDs->empty() &&
           std::find(limitToCategoryIDs->begin(), limitToCategoryIDs->end(), item.binID) ==
               limitToCategoryIDs->end();
}

std::vector<const InvItem*> InvCollection::InvItems() const {
    std::vector<const InvItem*> out;
    for (const InvInstancePtr& slot : invInstances)
        if (InvInstance::IsValid(slot)) out.push_back(slot->invItem);
    return out;
}

std::string InvCollection::GetSaveData() const {
    // Gaps are written only where slots can be reordered, so that each stack's index is kept in
    // the text.
    const bool keepEmpty = CanReorder();
    std::string out;
    for (const InvInstancePtr& slot : invInstances) {
        if (InvInstance::IsValid(slot))
            out += InvInstance::GetSaveData(slot.get()) + "|";
        else if (keepEmpty)
            out += "-1:0:_:_:_|";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

InvCollection InvCollection::LoadData(const std::string& text) {
    // Only the slots come from the text; the slot and category limits are not in it, so a caller
    // that needs them must set them.
    InvCollection collection;
    if (text.empty()) return collection;
    for (const std::string& record : Split(text, "|")) {
        std::vector<std::string> fields = Split(record, ":");
        int itemID = 0;
        // A record whose ID is not a number is skipped; -1 makes a gap, and other negative IDs are
        // skipped too.
        if (fields.empty() || !TryParseInt(fields[0], itemID)) continue;
        if (itemID == -1) {
            collection.invInstances.push_back(nullptr);
            continue;
        }
        if (itemID < 0) continue;
        int count = 0;
        if (fields.size() > 1 && !TryParseInt(fields[1], count)) count = 0;
        // Missing fields read as empty text, so a short record such as 12:3 still loads as item 12
        // with count 3.
        auto field = [&](std::size_t i) { return fields.size() > i ? fields[i] : std::string(); };
        collection.invInstances.push_back(
            std::make_shared<InvInstance>(itemID, count, field(2), field(3), field(4)));
    }
    collection.Clean();
    return collection;
}

}  // namespace fw
