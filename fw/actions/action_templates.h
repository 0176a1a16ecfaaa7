// Blank step classes that serve as starting points for new steps.
#pragma once

#include "fw/actions/action.h"

namespace fw {

// Finishes on its second call: the smallest step that takes time.
class ActionTemplate : public Action {
  public:
    ActionTemplate();
    FW_ACTION_CLONE(ActionTemplate)
    float Run() override;
    void Skip() override { Run(); }
};

class ActionCheckTemplate : public ActionCheck {
  public:
    ActionCheckTemplate();
    FW_ACTION_CLONE(ActionCheckTemplate)
    bool CheckCondition() override { return false; }
};

// Follows one of its outputs at random.
class ActionCheckMultipleTemplate : public ActionCheckMultiple {
  public:
    ActionCheckMultipleTemplate();
    FW_ACTION_CLONE(ActionCheckMultipleTemplate)
    int GetNextOutputIndex() override;
};

}  // namespace fw
