/*
 * Adds items to a container, deletes them from it, or moves them into another collection. Upgrade
 * first folds an old flag into containerTransfer, which AssignValues reads to decide whether a
 * second container is needed. AssignValues also fixes the item and the amount, and Run uses those
 * stored results. In Run a null destination means that removed items go nowhere.
 */
#include "fw/inventory/steps/action_container_set.h"

#include "fw/inventory/container.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

namespace {

// The second container reference is visited by the same visitor as the first, so it needs field
// names of its own to keep the two apart.
constexpr ContainerReference::Names kTransferNames{
    nullptr, "transferContainer", "transferContainerConstantID", "transferContainerParameterID"};

}  // namespace

ActionContainerSet::ActionContainerSet() {
    category = ActionCategory::Container;
    title = "Add or remove";
    description = "Adds or removes inventory items from a Container.";
}

void ActionContainerSet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("containerAction", containerAction);
    target.VisitFields(v);
    v.Field("invID", invID);
    v.Field("invParameterID", invParameterID);
    v.Field("setAmount", setAmount);
    v.Field("amount", amount);
    v.Field("amountParameterID", amountParameterID);
    v.Field("removeAllInstances", removeAllInstances);
    v.Field("containerTransfer", containerTransfer);
    transferTarget.VisitFields(v, kTransferNames);
    v.Field("transferToPlayer", transferToPlayer);
}

void ActionContainerSet::Upgrade() {
    Action::Upgrade();
    // The old flag overrides whatever containerTransfer held. Clearing it keeps a repeated call
    // from undoing a later change to containerTransfer.
    if (transferToPlayer) {
        containerTransfer = ContainerTransfer::TransferToPlayer;
        transferToPlayer = false;
    }
}

void ActionContainerSet::AssignValues(std::vector<ActionParameter>* parameters) {
    container_ = ComponentRef<Container>::Of(target.Resolve(parameters));
    // Outside TransferToOtherContainer this is reset to an empty reference, so a container from an
    // earlier run is not kept.
    transferContainer_ = containerTransfer == ContainerTransfer::TransferToOtherContainer
                             ? ComponentRef<Container>::Of(transferTarget.Resolve(parameters))
                             : ComponentRef<Container>();
    runtimeInvID_ = AssignInvItemID(parameters, invParameterID, invID);
    // The authored amount and its parameter count only with setAmount; otherwise the step handles
    // one unit.
    runtimeAmount_ = setAmount ? AssignInteger(parameters, amountParameterID, amount) : 1;
}

float ActionContainerSet::Run() {
    Container* container = container_.get();
    if (!container) return 0;
    // Worked out before the action is looked at, so a chosen transfer with no destination stops
    // the step whatever the action is, Add included.
    InvCollection* destination = nullptr;
    if (containerTransfer == ContainerTransfer::TransferToPlayer) {
        RuntimeInventory* runtime = inventory_steps::Runtime();
        if (!runtime) return 0;
        destination = &runtime->playerInvCollection;
    } else if (containerTransfer == ContainerTransfer::TransferToOtherContainer) {
        Container* other = transferContainer_.get();
        // Without this return the destination would stay null, and Remove would delete the items
        // instead of moving them.
        if (!other) return 0;
        destination = &other->invCollection;
    }

    switch (containerAction) {
        case ContainerAction::Add:
            container->Add(runtimeInvID_, runtimeAmount_);
            break;
        case ContainerAction::Remove:
            if (!destination) {
                if (removeAllInstances)
                    container->Remove(runtimeInvID_);
                else
                    container->Remove(runtimeInvID_, runtimeAmount_);
            } else if (removeAllInstances) {
                // Transfer is called on the receiving collection and takes the source as its
                // argument. Swapping the two would reverse the move.
                destination->Transfer(runtimeInvID_, container->invCollection);
            } else {
                // With amount 3, setAmount on and TransferToPlayer, the player's collection is
                // asked to take 3 units from this container.
                destination->Transfer(runtimeInvID_, container->invCollection, runtimeAmount_);
            }
            break;
        case ContainerAction::RemoveAll:
            if (destination)
                destination->TransferAll(container->invCollection);
            else
                container->RemoveAll();
            break;
    }
    return 0;
}

}  // namespace fw
