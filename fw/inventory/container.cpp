/*
 * Stores items for a scene object by passing nearly all item work to an InvCollection, and adds
 * the container's own part: building that collection, registering with the state handler, opening,
 * and reporting refused items. Awake must run before items are added, because it replaces the
 * whole collection with one built from the authored entries.
 */
#include "fw/inventory/container.h"

#include "engine/object.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/variables/text_tokens.h"

namespace fw {

ContainerItem::ContainerItem(int itemID, int amount, const std::vector<int>& idArray)
    : linkedID(itemID), count(amount) {
    // For example, existing IDs 0, 1 and 3 give 2: the ID moves to 1, then to 2, and 3 does not
    // match.
    for (int existing : idArray)
        if (existing == id) id = existing + 1;
}

const InvItem* ContainerItem::GetInvItem() const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(linkedID) : nullptr;
}

void Container::VisitFields(FieldVisitor& v) {
    v.Field("items", items);
    v.Field("limitToCategory", limitToCategory);
    v.Field("categoryIDs", categoryIDs);
    v.Field("maxSlots", maxSlots);
    v.Field("swapIfFull", swapIfFull);
    v.Field("label", label);
    v.Field("labelLineID", labelLineID);
}

void Container::Awake() {
    // The slot and category limits are copied here, so a later change to those fields does not
    // reach the collection.
    invCollection = InvCollection(*this);
}

void Container::OnEnable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Register(this);
}

void Container::OnDisable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Unregister(this);
}

void Container::Interact() {
    // A missing or inactive object is refused, and the container opened before stays the active
    // one.
    if (!object() || !object()->activeInHierarchy()) {
        inventory_core::Warning("Cannot open the Container " + (object() ? object()->name() : std::string()) +
                                    " because its GameObject is disabled",
                                object());
        return;
    }
    if (PlayerInput* input = KickStarter::playerInput())
        input->activeContainer = ComponentRef<Container>::Of(this);
}

int Container::Add(int itemID, int amount) {
    auto instance = std::make_shared<InvInstance>(itemID, amount);
    if (!InvInstance::IsValid(instance)) return 0;
    // AddWhole spreads units over several stacks as needed and returns what is left over.
    int refused = invCollection.AddWhole(instance);
    // A new instance comes from no container, so the refusal is reported for this one.
    if (refused > 0) inventory_core::RaiseContainerFail(this, instance.get());
    if (refused > 0)
        inventory_core::Warning("Container '" + (object() ? object()->name() : std::string()) + "' refused " +
                                    std::to_string(refused) + " unit(s) of '" + instance->invItem->label +
                                    "'",
                                object());
    return refused;
}

InvInstancePtr Container::Add(InvInstancePtr instance) {
    // The collection's own failure event names the instance's source container. Only an instance
    // without one needs the extra event below, which names this container.
    const bool fromNoContainer = instance && !instance->GetSourceContainer();
    InvInstancePtr placed = invCollection.Add(instance);
    if (!placed && fromNoContainer) inventory_core::RaiseContainerFail(this, instance.get());
    return placed;
}

InvInstancePtr Container::InsertAt(InvInstancePtr instance, int index, int amountOverride) {
    if (!InvInstance::IsValid(instance)) return nullptr;
    // The transfer count must be set first, since Insert reads it to know how many units to move.
    instance->SetTransferCount(std::max(amountOverride, 0));
    return invCollection.Insert(std::move(instance), index, OccupiedSlotBehaviour::ShiftItems);
}

void Container::Remove(int itemID, int amount) {
    invCollection.Delete(itemID, amount);
}

void Container::Remove(const InvInstancePtr& instance) {
    invCollection.Delete(instance);
}

void Container::Remove(int itemID) {
    invCollection.DeleteAllOfType(itemID);
}

void Container::RemoveAll() {
    invCollection.DeleteAll();
}

int Container::FilledSlots() const {
    // Counts slots, not units: a stack of 5 adds 1, and an empty slot adds nothing.
    int filled = 0;
    for (const InvInstancePtr& slot : invCollection.InvInstances())
        filled += InvInstance::IsValid(slot) ? 1 : 0;
    return filled;
}

std::string Container::GetLabel(int languageNumber) const {
    return AdvGame::ConvertTokens(label, languageNumber);
}

}  // namespace fw
