/*
 * Waits for a random time, using two calls to Run: the first draws the time and returns it as the
 * wait, the second ends the step. AssignValues must set the limits before the first call. The draw
 * uses the generator shared through ActionListAssetManager, so an extra draw here shifts the later
 * results of its other users.
 */
#include "fw/actions/steps/flow/action_pause_random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/steps/flow/action_pause.h"

namespace fw {

float RandomBetween(float a, float b) {
    // An infinite or NaN limit is ignored in favour of the other: NaN and 3 give 3, and two such
    // limits give 0.
    if (!std::isfinite(a) || !std::isfinite(b)) return std::isfinite(a) ? a : (std::isfinite(b) ? b : 0.0f);
    float lo = std::min(a, b);
    float hi = std::max(a, b);
    if (lo == hi) return lo;
    // The distribution's upper end is open; widening it by one step includes `hi`.
    float top = std::nextafter(hi, std::numeric_limits<float>::infinity());
    if (!std::isfinite(top - lo)) return lo + (hi - lo) * 0.5f;
    std::uniform_real_distribution<float> pick(lo, top);
    // The clamp brings a draw that landed on the widened end back to hi.
    return std::clamp(pick(ActionListAssetManager::Random()), lo, hi);
}

ActionPauseRandom::ActionPauseRandom() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPauseRandom::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("timeToPauseMin", timeToPauseMin);
    v.Field("timeToPauseMax", timeToPauseMax);
    v.Field("parameterIDMin", parameterIDMin);
    v.Field("parameterIDMax", parameterIDMax);
}

void ActionPauseRandom::AssignValues(std::vector<ActionParameter>* parameters) {
    // A negative limit must not get through, because StepWait reads a negative time as "until the
    // end of the frame". NaN also becomes 0 here, since the comparison inside std::max is false
    // for it.
    runtimeMin_ = std::max(0.0f, AssignFloat(parameters, parameterIDMin, timeToPauseMin));
    runtimeMax_ = std::max(0.0f, AssignFloat(parameters, parameterIDMax, timeToPauseMax));
}

float ActionPauseRandom::Run() {
    if (!isRunning) {
        isRunning = true;
        return StepWait(RandomBetween(runtimeMin_, runtimeMax_));
    }
    isRunning = false;
    return 0;
}

}  // namespace fw
