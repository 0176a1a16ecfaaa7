// ActionEvent ("Call event"): calls authored callbacks, each a named operation on a scene object
// (see MessageTargets). When the list is skipped it calls them too, unless ignoreWhenSkipping asks
// for the second list of callbacks instead.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

// One authored callback: the operation `operation` of every component of `target` that accepts it,
// given `value` when `sendValue` is set.
struct MessageCall {
    SceneRef<engine::Object> target;
    std::string operation;
    bool sendValue = false;
    int value = 0;

    void VisitFields(FieldVisitor& v);
    // Nothing happens without a target object or an operation name.
    void Invoke();
};

class ActionEvent : public Action {
  public:
    ActionEvent();
    FW_ACTION_CLONE(ActionEvent)

    std::vector<MessageCall> runEvent;
    std::vector<MessageCall> skipEvent;
    bool ignoreWhenSkipping = false;

    ActionCategory Category() const override { return ActionCategory::Object; }
    std::string Title() const override { return "Call event"; }
    std::string Description() const override { return "Calls a given function on a scene object."; }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
    void Skip() override;
};

}  // namespace fw
