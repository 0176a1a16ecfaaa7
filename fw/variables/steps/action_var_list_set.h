// ActionVarListSet: the game's step that makes a String variable a comma-separated list of
// `listLength` copies of `emptyValue` (for scripts that keep small lists in one variable).
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

enum class TypeVar { global = 0, local = 1 };
FW_ENUM(TypeVar, global, local)

class ActionVarListSet : public Action {
  public:
    ActionVarListSet();
    FW_ACTION_CLONE(ActionVarListSet)

    // The longest list the step makes; content asking for more is refused, and a longer value set
    // in code is cut to it, so a stray number cannot reserve enormous memory.
    static constexpr int kMaxListLength = 10000;

    int listLength = 0;
    int variableID = 0;
    std::string emptyValue;
    TypeVar typeVar = TypeVar::global;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
};

}  // namespace fw
