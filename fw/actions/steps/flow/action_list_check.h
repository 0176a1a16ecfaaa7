// ActionListCheck ("Check List"): one of the game's own steps. Tests a list of texts kept in a
// String variable (items separated by ","): whether it contains an item, or whether the item at a
// position is a given text. Output 0 when the test holds, else output 1.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/action_var_list_set.h"

namespace fw {

enum class ListCheckType { listContains = 0, itemNumberIs = 1 };
FW_ENUM(ListCheckType, listContains, itemNumberIs)

class ActionListCheck : public ActionCheck {
  public:
    ActionListCheck();
    FW_ACTION_CLONE(ActionListCheck)

    int listVarID = 0;
    TypeVar typeVar = TypeVar::global;
    ListCheckType changeType = ListCheckType::listContains;
    // The item to look for or compare with, as text with tokens.
    std::string checkValue;
    // The position for itemNumberIs, as text with tokens.
    std::string myPos;
    // The position found (listContains) or read (itemNumberIs) by the last check.
    int pos = 0;

    ActionCategory Category() const override { return ActionCategory::Variable; }
    std::string Title() const override { return "Check List"; }
    std::string Description() const override { return "Check list values"; }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    ActionList* parentList_ = nullptr;
    std::string runtimeValue_;
    std::string runtimePos_;
};

}  // namespace fw
