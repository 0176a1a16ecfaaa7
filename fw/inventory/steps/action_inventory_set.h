// ActionInventorySet ("Inventory: Add or remove"): adds an item to, removes it from, or replaces
// another item with it in the player's inventory (or another player's stored inventory, when
// player switching keeps separate inventories).
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class InvAction { Add = 0, Remove = 1, Replace = 2 };
FW_ENUM(InvAction, Add, Remove, Replace)

class ActionInventorySet : public Action {
  public:
    ActionInventorySet();
    FW_ACTION_CLONE(ActionInventorySet)

    InvAction invAction = InvAction::Add;
    int invID = 0;
    int parameterID = -1;
    int invIDReplace = 0;
    bool setAmount = false;
    int amount = 1;
    int amountParameterID = -1;
    bool setPlayer = false;
    int playerID = -1;
    bool addToFront = false;
    bool removeLast = false;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    int runtimeInvID_ = 0;
    int runtimeAmount_ = 1;
};

}  // namespace fw
