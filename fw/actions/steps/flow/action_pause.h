// ActionPause ("Wait"): waits a set time of game time before the list goes on.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

class ActionPause : public Action {
  public:
    ActionPause();
    FW_ACTION_CLONE(ActionPause)

    float timeToPause = 0;
    // A Float parameter that replaces timeToPause.
    int parameterID = -1;

    ActionCategory Category() const override { return ActionCategory::Engine; }
    std::string Title() const override { return "Wait"; }
    std::string Description() const override { return "Waits a set time before continuing."; }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    // First call: starts waiting (a negative time until the end of the frame); second call: done.
    float Run() override;

  private:
    float runtimeTime_ = 0;
};

// The wait a step returns to be called again after `seconds` of game time. Zero is a real wait
// too, of no game time, so that the step still takes its second call; a negative time waits until
// the end of the frame.
float StepWait(float seconds);

}  // namespace fw
