// ActionInventoryCheck ("Inventory: Check"): whether the player carries an item (or how many units
// of it, or how many items), for the active player, a specific player or all players.
#pragma once

#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"

namespace fw {

enum class InvCheckType { CarryingSpecificItem = 0, NumberOfItemsCarrying = 1 };
FW_ENUM(InvCheckType, CarryingSpecificItem, NumberOfItemsCarrying)

enum class PlayerToCheck { Active = 0, Specific = 1, Any = 2 };
FW_ENUM(PlayerToCheck, Active, Specific, Any)

class ActionInventoryCheck : public ActionCheck {
  public:
    ActionInventoryCheck();
    FW_ACTION_CLONE(ActionInventoryCheck)

    InvCheckType invCheckType = InvCheckType::CarryingSpecificItem;
    int invID = 0;
    int parameterID = -1;
    bool checkNumberInCategory = false;
    int categoryIDToCheck = -1;
    bool doCount = false;
    int intValue = 1;
    int checkParameterID = -1;
    IntCondition intCondition = IntCondition::EqualTo;
    PlayerToCheck playerToCheck = PlayerToCheck::Active;
    int playerID = -1;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    int runtimeInvID_ = 0;
    int runtimeIntValue_ = 1;
};

}  // namespace fw
