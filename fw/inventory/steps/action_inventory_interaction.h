// ActionInventoryInteraction ("Inventory: Change interaction"): enables or disables a use or combine
// interaction on every instance of an item the player carries.
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class InvInteractionType { Standard = 0, Combine = 1 };
FW_ENUM(InvInteractionType, Standard, Combine)

class ActionInventoryInteraction : public Action {
  public:
    ActionInventoryInteraction();
    FW_ACTION_CLONE(ActionInventoryInteraction)

    InvInteractionType invInteractionType = InvInteractionType::Standard;
    int invID = 0;
    int parameterID = -1;
    int interactionID = 0;
    int changeType = 0;  // 0 enables, 1 disables

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    int runtimeInvID_ = 0;
};

}  // namespace fw
