// ActionCheckVarIsInt ("Check if variable is int"): the game's check that a global String variable
// holds a whole number (surrounding spaces and a leading "+" allowed).
#pragma once

#include "fw/actions/action.h"

namespace fw {

class ActionCheckVarIsInt : public ActionCheck {
  public:
    ActionCheckVarIsInt();
    FW_ACTION_CLONE(ActionCheckVarIsInt)

    int varID = 0;

    void VisitFields(FieldVisitor& v) override;
    bool CheckCondition() override;
};

}  // namespace fw
