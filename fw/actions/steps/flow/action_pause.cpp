#include "fw/actions/steps/flow/action_pause.h"

#include <cmath>
#include <limits>

namespace fw {

float StepWait(float seconds) {
    if (std::isnan(seconds)) seconds = 0;
    if (seconds < 0) return defaultPauseTime;
    // The runner treats a zero wait as "finished", so zero seconds is the smallest wait it honours.
    if (IsZeroWait(seconds)) return std::numeric_limits<float>::min();
    return seconds;
}

ActionPause::ActionPause() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPause::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("timeToPause", timeToPause);
    v.Field("parameterID", parameterID);
}

void ActionPause::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeTime_ = AssignFloat(parameters, parameterID, timeToPause);
}

float ActionPause::Run() {
    if (!isRunning) {
        isRunning = true;
        return StepWait(runtimeTime_);
    }
    isRunning = false;
    return 0;
}

}  // namespace fw
