// ActionRandomCheck ("Check random number"): follows one of its outputs at random. With
// disallowSuccessive it never follows the same output twice in a row; the previous result is kept
// in an Integer variable (saveToVariable) or in the step itself (ownVarValue).
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionRandomCheck : public ActionCheckMultiple {
  public:
    ActionRandomCheck();
    FW_ACTION_CLONE(ActionRandomCheck)

    bool disallowSuccessive = false;
    bool saveToVariable = true;
    // The previous result when it is not kept in a variable; -1 for none.
    int ownVarValue = -1;
    // The Integer variable that remembers the previous result (location, variableID, parameterID,
    // variables, variablesConstantID).
    VariableReference variable;

    ActionCategory Category() const override { return ActionCategory::Variable; }
    std::string Title() const override { return "Check random number"; }
    std::string Description() const override {
        return "Picks a number at random between zero and a specified integer \u2013 the value of which "
               "determine "
               "which subsequent Action is run next.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    int GetNextOutputIndex() override;

  private:
    ActionList* parentList_ = nullptr;
    bool resolved_ = false;
};

}  // namespace fw
