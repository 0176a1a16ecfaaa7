// ActionInvProperty ("Inventory: Property to Variable"): copies a property of an item (the selected
// one, the player's first instance of an item, or the item's default values) into a variable.
#pragma once

#include "fw/actions/action.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

enum class SetVarAsPropertyMethod { SpecificItem = 0, SelectedItem = 1 };
FW_ENUM(SetVarAsPropertyMethod, SpecificItem, SelectedItem)

class ActionInvProperty : public Action {
  public:
    ActionInvProperty();
    FW_ACTION_CLONE(ActionInvProperty)

    SetVarAsPropertyMethod setVarAsPropertyMethod = SetVarAsPropertyMethod::SpecificItem;
    int invID = 0;
    int invParameterID = -1;
    int propertyID = 0;
    bool useLiveValues = false;
    bool multiplyByItemCount = false;
    VariableReference target;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
    int runtimeInvID_ = 0;
};

}  // namespace fw
