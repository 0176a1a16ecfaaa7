// ActionParallel ("Run in parallel"): follows all of its outputs at once, each as a branch of its
// own, so that several chains of steps (in this list or in others) run side by side.
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class ActionParallel : public ActionCheckMultiple {
  public:
    ActionParallel();
    FW_ACTION_CLONE(ActionParallel)

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Run in parallel"; }
    std::string Description() const override {
        return "Runs any subsequent Actions (whether in the same list or in a new one) simultaneously. This "
               "is "
               "useful when making complex cutscenes that require timing to be exact.";
    }

    bool RunAllOutputs() const override { return true; }
};

}  // namespace fw
