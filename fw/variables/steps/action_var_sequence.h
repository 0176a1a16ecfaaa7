// ActionVarSequence ("Variable: Run sequence"): follows its outputs in turn, one per run. With
// saveToVariable the position is kept, 1-based, in an Integer variable (so it is saved with the
// game); otherwise in the step's own counter. Past the last output the sequence starts again with
// doLoop, or stays on the last output.
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionVarSequence : public ActionCheckMultiple {
  public:
    ActionVarSequence();
    FW_ACTION_CLONE(ActionVarSequence)

    bool doLoop = false;
    bool saveToVariable = false;
    VariableReference target;
    // The next output when the position is not kept in a variable.
    int ownVarValue = 0;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    int GetNextOutputIndex() override;

  private:
    ActionList* parentList_ = nullptr;
};

}  // namespace fw
