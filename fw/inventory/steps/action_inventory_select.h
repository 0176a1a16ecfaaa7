// ActionInventorySelect ("Inventory: Select"): selects an item (carried, added first, or a fresh
// one outside every collection), or clears the selection.
#pragma once

#include "fw/actions/action.h"
#include "fw/inventory/inventory_enums.h"

namespace fw {

// A forward declaration is enough because this header only names the type in a reference
// parameter.
class RuntimeInventory;

enum class SelectInventoryType { SelectItem = 0, DeselectActive = 1 };
FW_ENUM(SelectInventoryType, SelectItem, DeselectActive)

enum class CarryCondition { OnlyIfCarrying = 0, AddIfNotCarrying = 1, IgnoreCurrentInventory = 2 };
FW_ENUM(CarryCondition, OnlyIfCarrying, AddIfNotCarrying, IgnoreCurrentInventory)

class ActionInventorySelect : public Action {
  public:
    ActionInventorySelect();
    FW_ACTION_CLONE(ActionInventorySelect)

    SelectInventoryType selectType = SelectInventoryType::SelectItem;
    int invID = 0;
    int parameterID = -1;
    SelectItemMode selectItemMode = SelectItemMode::Use;
    // Decides where the selected instance comes from; it has no effect when selectType is
    // DeselectActive.
    CarryCondition carryCondition = CarryCondition::OnlyIfCarrying;
    // When false, amount is ignored and one unit is used wherever the step adds or creates the
    // item.
    bool setAmount = false;
    int amount = 1;
    int amountParameterID = -1;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    // Leaves the current selection alone when setAmount is on and no single instance holds enough
    // units.
    void SelectCarried(RuntimeInventory& runtime);

    int runtimeInvID_ = 0;
    // Filled by AssignValues even when setAmount is false, so check that flag before using it.
    int runtimeAmount_ = 1;
};

}  // namespace fw
