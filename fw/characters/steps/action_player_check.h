// ActionPlayerCheck ("Check"): whether the player being controlled is the one with the chosen ID
// (an Integer or PopUp parameter may give the ID). Only games that allow player switching have more
// than one player to tell apart; elsewhere the check fails with a warning.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

class ActionPlayerCheck : public ActionCheck {
  public:
    ActionPlayerCheck();
    FW_ACTION_CLONE(ActionPlayerCheck)

    int playerToCheck = 0;
    int playerToCheckParameterID = -1;

    ActionCategory Category() const override { return ActionCategory::Player; }
    std::string Title() const override { return "Check"; }
    std::string Description() const override {
        return "Queries which Player is currently being controlled. This only applies to games for which "
               "'Player switching' has been allowed in the Settings Manager.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    int runtimePlayerToCheck_ = 0;
};

}  // namespace fw
