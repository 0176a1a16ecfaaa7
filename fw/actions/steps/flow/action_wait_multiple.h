// ActionWaitMultiple ("Wait for preceding"): joins branches. Every branch that arrives here stops,
// except the last of those that can lead here, which goes on past it, once.
//
// When its list is reset (every time the list starts) it counts the steps that lead here: a step
// standing directly before it with a Continue output, or any step with a Skip output to it.
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class ActionWaitMultiple : public Action {
  public:
    ActionWaitMultiple();
    FW_ACTION_CLONE(ActionWaitMultiple)

    // Branches still to arrive; 100 once the last one has gone on, so later arrivals stop.
    int triggersToWait = 0;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Wait for preceding"; }
    std::string Description() const override {
        return "This Action will only trigger its 'After running' command once all Actions that can run it "
               "have "
               "been run.";
    }

    void VisitFields(FieldVisitor& v) override;
    void Reset(ActionList* actionList) override;
    float Run() override;
    int GetNextOutputIndex() override;
};

}  // namespace fw
