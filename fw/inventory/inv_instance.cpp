/*
 * Holds the state of one stack of an item: which item, how many units, its own copy of the item's
 * properties and the interactions switched off for it. The constructors that build from an item,
 * id, label, saved text or container entry go through SetItem, and the enabled interaction lists
 * are derived from the item and the disabled sets, so they are rebuilt whenever either changes.
 * Units leave a stack by first setting transferCount and then splitting off a new instance. An
 * instance stores no link to its owner here; the owning collection is found by searching.
 */
#include "fw/inventory/inv_instance.h"

#include <algorithm>

#include "fw/core/saved_text.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inv_collection.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/runtime_inventory.h"

namespace fw {

using namespace SavedText;

namespace {

// Gives null when there is no manager, which SetItem turns into an instance with itemID -1.
const InvItem* FindItem(int id) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(id) : nullptr;
}

const InvItem* FindItem(const std::string& label) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(label) : nullptr;
}

}  // namespace

InvInstance::InvInstance(const InvItem* item, int amount) {
    SetItem(item, amount);
}

InvInstance::InvInstance(int id, int amount) {
    SetItem(FindItem(id), amount);
}

InvInstance::InvInstance(const std::string& itemLabel, int amount) {
    SetItem(FindItem(itemLabel), amount);
}

InvInstance::InvInstance(int id, int amount, const std::string& propertyData, const std::string& disabledData,
                         const std::string& disabledCombineData) {
    SetItem(FindItem(id), amount);
    ApplySaveTexts(propertyData, disabledData, disabledCombineData);
}

InvInstance::InvInstance(const ContainerItem& entry) {
    SetItem(FindItem(entry.linkedID), entry.count);
}

// transferCount is not copied, so a selection in progress stays with the original. The
// shared_from_this base is freshly constructed because the copy needs its own shared owner.
InvInstance::InvInstance(const InvInstance& other)
    : std::enable_shared_from_this<InvInstance>(),
      itemID(other.itemID),
      count(other.count),
      invItem(other.invItem),
      invVars(other.invVars),
      cursorIcon(other.cursorIcon),
      selectItemMode(other.selectItemMode),
      canBeAnimated(other.canBeAnimated),
      disabledInteractionIDs(other.disabledInteractionIDs),
      disabledCombineIDs(other.disabledCombineIDs) {
    if (invItem) count = std::min(count, invItem->maxCount);
    RebuildEnabledInteractions();
}

void InvInstance::SetItem(const InvItem* item, int amount) {
    invItem = item;
    if (!item) {
        // Without an item the requested amount is still kept, floored at 0, and the properties and
        // icon are left untouched.
        itemID = -1;
        count = std::max(amount, 0);
        return;
    }
    itemID = item->id;
    // An item that cannot be carried in multiples gets count 1 whatever amount was asked for.
    // Otherwise, with maxCount 10, an amount of 14 becomes 10. The inner max keeps the upper bound
    // from falling below 0, which std::clamp does not allow.
    count = item->canCarryMultiple ? std::clamp(amount, 0, std::max(item->maxCount, 0)) : 1;
    invVars = item->vars;
    cursorIcon.Copy(item->cursorIcon, true);
    canBeAnimated = item->cursorIcon.isAnimated;
    if (!inventory_core::SingleInteractions()) {
        for (const InvInteraction& i : item->interactions)
            if (i.disabledOnStart) disabledInteractionIDs.insert(i.ID);
        for (const InvCombineInteraction& i : item->combineInteractions)
            if (i.disabledOnStart) disabledCombineIDs.insert(i.ID);
    }
    RebuildEnabledInteractions();
}

void InvInstance::ApplySaveTexts(const std::string& propertyData, const std::string& disabledData,
                                 const std::string& disabledCombineData) {
    for (const std::string& entry : Split(propertyData, "#")) {
        std::vector<std::string> parts = Split(entry, "_");
        int id = -1;
        // An entry must split into exactly an id and a value: "3_12" loads "12" into property 3,
        // while an empty or malformed entry is skipped.
        if (parts.size() != 2 || !TryParseInt(parts[0], id) || id < 0) continue;
        if (InvVar* var = GetProperty(id)) var->LoadData(parts[1]);
    }
    for (const std::string& entry : Split(disabledData, "#")) {
        int id = 0;
        if (TryParseInt(entry, id)) disabledInteractionIDs.insert(id);
    }
    for (const std::string& entry : Split(disabledCombineData, "#")) {
        int id = 0;
        if (TryParseInt(entry, id)) disabledCombineIDs.insert(id);
    }
    RebuildEnabledInteractions();
}

// The lists point at elements of the item's own vectors, so the item must outlive this instance
// and those vectors must not be resized meanwhile.
void InvInstance::RebuildEnabledInteractions() {
    enabledInteractions.clear();
    enabledCombineInteractions.clear();
    if (!invItem) return;
    for (const InvInteraction& i : invItem->interactions)
        if (!disabledInteractionIDs.count(i.ID)) enabledInteractions.push_back(&i);
    for (const InvCombineInteraction& i : invItem->combineInteractions)
        if (!disabledCombineIDs.count(i.ID)) enabledCombineInteractions.push_back(&i);
}

// Only items that can be carried in multiples are capped at maxCount; for others just the lower
// bound of 0 applies. transferCount is not adjusted.
void InvInstance::SetCount(int value) {
    if (invItem && invItem->canCarryMultiple)
        count = std::clamp(value, 0, std::max(invItem->maxCount, 0));
    else
        count = std::max(value, 0);
}

void InvInstance::SetTransferCount(int value) {
    transferCount = std::clamp(value, 0, std::max(count, 0));
}

int InvInstance::Capacity() const {
    return invItem ? invItem->maxCount - count : 0;
}

ItemStackingMode InvInstance::GetItemStackingMode() const {
    if (invItem && count >= 2 && invItem->canCarryMultiple && invItem->maxCount >= 2)
        return invItem->itemStackingMode;
    return ItemStackingMode::All;
}

// Splits units off into a new instance that carries the same properties and disabled sets. A
// transferCount of 0 means the whole stack: with count 5, a transferCount of 2 gives a split of 2
// and leaves 3 here, while 0 moves all 5 and leaves this instance at count 0, still in its slot.
std::shared_ptr<InvInstance> InvInstance::CreateTransferInstance() {
    InvCollection* source = GetSource();
    // SetCount may have lowered count since transferCount was set, hence the min.
    int moving = transferCount > 0 ? std::min(transferCount, count) : count;
    auto split = std::make_shared<InvInstance>(*this);
    split->count = moving;
    split->transferCount = 0;
    count -= moving;
    transferCount = 0;
    inventory_core::RaiseChangeInventory(source, this, InventoryEventType::Remove, moving);
    return split;
}

void InvInstance::Clear() {
    Clear(count);
}

// Removes units by splitting them off and dropping the returned instance, so listeners still get
// the Remove event.
void InvInstance::Clear(int amount) {
    if (!IsValid(this)) return;
    SetTransferCount(amount);
    CreateTransferInstance();
}

bool InvInstance::CanStack() const {
    return GetItemStackingMode() == ItemStackingMode::Stack && count != transferCount;
}

void InvInstance::AddStack() {
    int before = transferCount;
    SetTransferCount(transferCount + 1);
    // Once every unit is selected the clamp leaves transferCount unchanged, and no event is
    // raised.
    if (transferCount != before)
        inventory_core::RaiseChangeInventory(nullptr, this, InventoryEventType::Select);
}

void InvInstance::RemoveStack() {
    transferCount -= 1;
    RuntimeInventory* runtime = inventory_core::Runtime();
    // Taking back the last selected unit of the currently selected instance deselects it through
    // SetNull, without the Select event raised below.
    if (transferCount <= 0 && runtime && runtime->SelectedInstance().get() == this) {
        transferCount = 0;
        runtime->SetNull();
        return;
    }
    if (transferCount < 0) transferCount = 0;
    inventory_core::RaiseChangeInventory(nullptr, this, InventoryEventType::Select);
}

// Searches the player's inventory, then the crafting grid, then the containers. Returns null for
// an instance in none of them, such as a fresh split.
InvCollection* InvInstance::GetSource() {
    if (RuntimeInventory* runtime = inventory_core::Runtime()) {
        if (runtime->playerInvCollection.Contains(this)) return &runtime->playerInvCollection;
        if (runtime->craftingInvCollection.Contains(this)) return &runtime->craftingInvCollection;
    }
    if (Container* container = GetSourceContainer()) return &container->invCollection;
    return nullptr;
}

Container* InvInstance::GetSourceContainer() {
    for (Container* container : inventory_core::Containers())
        if (container->invCollection.Contains(this)) return container;
    return nullptr;
}

// Returns a pointer into this instance's own copies, so writing through it leaves the item's
// definition alone.
InvVar* InvInstance::GetProperty(int propertyID) {
    for (InvVar& var : invVars)
        if (var.id == propertyID) return &var;
    return nullptr;
}

InvVar* InvInstance::GetProperty(const std::string& propertyLabel) {
    for (InvVar& var : invVars)
        if (var.label == propertyLabel) return &var;
    return nullptr;
}

void InvInstance::Select(SelectItemMode mode) {
    // shared_from_this requires that a shared_ptr already owns this instance; otherwise it throws
    // std::bad_weak_ptr.
    if (RuntimeInventory* runtime = inventory_core::Runtime()) runtime->SelectItem(shared_from_this(), mode);
}

void InvInstance::Deselect() {
    RuntimeInventory* runtime = inventory_core::Runtime();
    if (runtime && runtime->SelectedInstance().get() == this) runtime->SetNull();
}

void InvInstance::SetInteractionState(int interactionID, bool on) {
    if (on)
        disabledInteractionIDs.erase(interactionID);
    else
        disabledInteractionIDs.insert(interactionID);
    RebuildEnabledInteractions();
}

void InvInstance::SetCombineInteractionState(int combineID, bool on) {
    if (on)
        disabledCombineIDs.erase(combineID);
    else
        disabledCombineIDs.insert(combineID);
    RebuildEnabledInteractions();
}

namespace {

// The set is ordered, so IDs 7 and 3 give "3#7".
std::string JoinIDs(const std::set<int>& ids) {
    if (ids.empty()) return "#";
    std::string out;
    for (int id : ids) {
        if (!out.empty()) out += "#";
        out += ToText(id);
    }
    return out;
}

}  // namespace

std::string InvInstance::GetSaveData(const InvInstance* instance) {
    if (!IsValid(instance)) return "";
    std::string properties;
    for (const InvVar& var : instance->invVars) {
        if (var.type == VariableType::String) {
            properties += "#";  // string values are not saved: the entry stays empty
            continue;
        }
        properties += ToText(var.id) + "_" + var.SaveValue() + "#";
    }
    // Drops the trailing separator. Properties 1 and 3 with saved values 5 and 9 and a string
    // property between them give "1_5##3_9"; a lone string property leaves nothing, so the field
    // falls back to "#".
    if (!properties.empty()) properties.pop_back();
    if (properties.empty()) properties = "#";
    return ToText(instance->itemID) + ":" + ToText(instance->count) + ":" + properties + ":" +
           JoinIDs(instance->disabledInteractionIDs) + ":" + JoinIDs(instance->disabledCombineIDs);
}

}  // namespace fw
