/*
 * Calls authored callbacks one after another inside a single call to Run, which returns 0 so the
 * step never waits. Each callback looks up its target only when its turn comes, then hands the
 * operation name to MessageTargets, with or without the integer. Skipping goes through the same
 * path and differs only in which list it takes.
 */
#include "fw/actions/steps/flow/action_event.h"

#include "fw/actions/steps/flow/message_targets.h"

namespace fw {

void MessageCall::VisitFields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("operation", operation);
    v.Field("sendValue", sendValue);
    v.Field("value", value);
}

void MessageCall::Invoke() {
    engine::Object* object = target.Resolve();
    if (!object || operation.empty()) return;
    if (sendValue) {
        MessageTargets::Send(object, operation, value);
    } else {
        MessageTargets::Send(object, operation);
    }
}

namespace {

void InvokeAll(std::vector<MessageCall>& calls) {
    // A callback may change the step's lists (a step built in code); walk a copy.
    std::vector<MessageCall> snapshot = calls;
    for (MessageCall& call : snapshot) call.Invoke();
}

}  // namespace

ActionEvent::ActionEvent() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionEvent::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("runEvent", runEvent);
    v.Field("skipEvent", skipEvent);
    v.Field("ignoreWhenSkipping", ignoreWhenSkipping);
}

float ActionEvent::Run() {
    InvokeAll(runEvent);
    return 0;
}

void ActionEvent::Skip() {
    if (ignoreWhenSkipping) {
        // An empty second list therefore makes the step do nothing when skipped.
        InvokeAll(skipEvent);
    } else {
        Run();
    }
}

}  // namespace fw
