// ActionInventoryCheckSelected ("Inventory: Check selected"): whether the selected item is a given
// item, is in a given category, or whether nothing is selected.
#pragma once

#include "fw/actions/action.h"

namespace fw {

enum class SelectedCheckMethod { SpecificItem = 0, InSpecificCategory = 1, NoneSelected = 2 };
FW_ENUM(SelectedCheckMethod, SpecificItem, InSpecificCategory, NoneSelected)

class ActionInventoryCheckSelected : public ActionCheck {
  public:
    ActionInventoryCheckSelected();
    FW_ACTION_CLONE(ActionInventoryCheckSelected)

    SelectedCheckMethod selectedCheckMethod = SelectedCheckMethod::SpecificItem;
    int invID = 0;
    int parameterID = -1;
    int binID = 0;
    // Tests the last selected item when nothing is selected.
    bool includeLast = false;
    // The older form of NoneSelected; converted when the list starts.
    bool checkNothing = false;

    void VisitFields(FieldVisitor& v) override;
    void Upgrade() override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    int runtimeInvID_ = 0;
};

}  // namespace fw
