/*
 * Joins branches by counting them down. Reset counts the steps with an output to this one, Run
 * takes one off for each arrival, and GetNextOutputIndex then decides whether that arrival goes
 * on. They must be called in that order, since the decision reads the count that Run has just
 * lowered.
 */
#include "fw/actions/steps/flow/action_wait_multiple.h"

#include "fw/actions/action_list.h"

namespace fw {

namespace {

// Continue leads only to the next index: step 2 reaches a target at 3, not one at 4. For Skip a
// direct step reference wins, and the index is compared only when there is none.
bool LeadsTo(ResultAction result, int skipAction, const Action* skipActionActual, int stepIndex,
             int targetIndex, const Action* target) {
    if (result == ResultAction::Continue) return stepIndex == targetIndex - 1;
    if (result == ResultAction::Skip)
        return skipActionActual ? skipActionActual == target : skipAction == targetIndex;
    return false;
}

// Whether `step` (at `stepIndex`) has an output leading to `target` (at `targetIndex`). A step whose
// old single- or two-output data has not been converted yet is read from that data.
bool StepLeadsTo(const Action& step, int stepIndex, const Action* target, int targetIndex) {
    // Converted outputs take precedence over the old fields. The first match ends the search, so a
    // step with two outputs to the target still counts as one.
    if (!step.endings.empty()) {
        for (const ActionEnd& end : step.endings)
            if (LeadsTo(end.resultAction, end.skipAction, end.skipActionActual, stepIndex, targetIndex,
                        target))
                return true;
        return false;
    }
    // A check keeps its two old outputs in fields of its own, so it must be handled before the
    // single-output fields below are read.
    if (const auto* check = dynamic_cast<const ActionCheck*>(&step)) {
        if (check->skipActionTrue == -99) return false;
        return LeadsTo(check->resultActionTrue, check->skipActionTrue, check->skipActionTrueActual, stepIndex,
                       targetIndex, target) ||
               LeadsTo(check->resultActionFail, check->skipActionFail, check->skipActionFailActual, stepIndex,
                       targetIndex, target);
    }
    if (step.skipAction == -99) return false;
    return LeadsTo(step.endAction, step.skipAction, step.skipActionActual, stepIndex, targetIndex, target);
}

}  // namespace

ActionWaitMultiple::ActionWaitMultiple() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionWaitMultiple::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("triggersToWait", triggersToWait);
}

void ActionWaitMultiple::Reset(ActionList* actionList) {
    Action::Reset(actionList);
    triggersToWait = 0;
    if (!actionList) return;
    const int own = actionList->IndexOf(this);
    if (own < 0) return;
    if (own == 0) {
        LogWarning(
            "This Action should not be first in an ActionList, as it will prevent others from running!",
            actionList->object());
        return;
    }
    const int n = actionList->NumActions();
    for (int i = 0; i < n; ++i) {
        const Action* step = actionList->ActionAt(i);
        // The count comes from the outputs as they are set up, not from the branches that will
        // really be taken. This step's own outputs and empty slots are left out.
        if (i != own && step && StepLeadsTo(*step, i, this, own)) ++triggersToWait;
    }
}

float ActionWaitMultiple::Run() {
    --triggersToWait;
    return 0;
}

// Returns -1 to stop the branch and 0 to go on. With three steps leading here the count goes 3, 2,
// 1, 0: the first two arrivals stop and the third goes on and sets 100. A fourth lowers that to 99
// and stops.
int ActionWaitMultiple::GetNextOutputIndex() {
    if (triggersToWait > 0) return -1;
    triggersToWait = 100;
    return 0;
}

}  // namespace fw
