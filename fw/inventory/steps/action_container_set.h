// ActionContainerSet ("Container: Add or remove"): adds items to a container, removes them, or moves
// them to the player or to another container.
#pragma once

#include "fw/actions/action.h"
#include "fw/core/component_ref.h"
#include "fw/inventory/steps/container_step_target.h"

namespace fw {

enum class ContainerAction { Add = 0, Remove = 1, RemoveAll = 2 };
FW_ENUM(ContainerAction, Add, Remove, RemoveAll)

enum class ContainerTransfer { DoNotTransfer = 0, TransferToPlayer = 1, TransferToOtherContainer = 2 };
FW_ENUM(ContainerTransfer, DoNotTransfer, TransferToPlayer, TransferToOtherContainer)

class ActionContainerSet : public Action {
  public:
    ActionContainerSet();
    FW_ACTION_CLONE(ActionContainerSet)

    ContainerAction containerAction = ContainerAction::Add;
    ContainerReference target;
    int invID = 0;
    int invParameterID = -1;
    bool setAmount = false;
    int amount = 1;
    int amountParameterID = -1;
    bool removeAllInstances = false;
    ContainerTransfer containerTransfer = ContainerTransfer::DoNotTransfer;
    ContainerReference transferTarget;
    // The older form of TransferToPlayer; converted when the list starts.
    bool transferToPlayer = false;

    void VisitFields(FieldVisitor& v) override;
    void Upgrade() override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ComponentRef<Container> container_;
    ComponentRef<Container> transferContainer_;
    int runtimeInvID_ = 0;
    int runtimeAmount_ = 1;
};

}  // namespace fw
