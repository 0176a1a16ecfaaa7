// The game's steps on component variables reached through a global SceneObject variable:
// ActionCheckCompVar ("Check component var") tests, and ActionSetCompVar ("Set component var")
// sets, the integer value of a variable of the Variables component on the object that global
// variable `varID` refers to. The component variable is found by `varID2` or by `varName`.
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class GVar;

enum class CheckVarBy { byId = 0, byName = 1 };
FW_ENUM(CheckVarBy, byId, byName)

class Variables;

// The component variable such a step names (and, in `owner`, its component); null, after a warning
// through the step, when any link of the chain is missing.
GVar* FindComponentVariable(const Action& step, int varID, int varID2, const std::string& varName,
                            CheckVarBy checkVar, Variables** owner = nullptr);

class ActionCheckCompVar : public ActionCheck {
  public:
    ActionCheckCompVar();
    FW_ACTION_CLONE(ActionCheckCompVar)

    int varID = 0;
    int varID2 = 0;
    int checkValue = 0;
    std::string varName;
    CheckVarBy checkVar = CheckVarBy::byId;

    void VisitFields(FieldVisitor& v) override;
    bool CheckCondition() override;
};

class ActionSetCompVar : public Action {
  public:
    ActionSetCompVar();
    FW_ACTION_CLONE(ActionSetCompVar)

    int varID = 0;
    int varID2 = 0;
    int checkValue = 0;
    std::string varName;
    CheckVarBy checkVar = CheckVarBy::byId;
    int newValue = 0;

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
