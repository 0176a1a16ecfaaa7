// ActionSaveCheck ("Save: Check"): compares the number of saves or profiles with a value, or asks
// whether saving is possible, a slot is taken, or a profile exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"

namespace fw {

enum class SaveCheck {
    NumberOfSaveGames = 0,
    NumberOfProfiles = 1,
    IsSavingPossible = 2,
    IsSlotEmpty = 3,
    DoesProfileExist = 4,
    DoesProfileNameExist = 5
};
FW_ENUM(SaveCheck, NumberOfSaveGames, NumberOfProfiles, IsSavingPossible, IsSlotEmpty, DoesProfileExist,
        DoesProfileNameExist)

class ActionSaveCheck : public ActionCheck {
  public:
    FW_ACTION_CLONE(ActionSaveCheck)

    SaveCheck saveCheck = SaveCheck::NumberOfSaveGames;
    bool includeAutoSaves = true;
    // IsSlotEmpty and DoesProfileExist: intValue is an index into the found list (else an ID).
    bool checkByElementIndex = false;
    // DoesProfileExist: by the name in the String global profileVarID.
    bool checkByName = false;
    int intValue = 0;
    int checkParameterID = -1;
    IntCondition intCondition = IntCondition::EqualTo;
    int profileVarID = 0;

    ActionCategory Category() const override { return ActionCategory::Save; }
    std::string Title() const override { return "Check"; }
    std::string Description() const override {
        return "Queries the number of save files or profiles, whether saving is possible, or whether a slot "
               "or profile exists.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    bool CheckCondition() override;

  private:
    bool Compare(int value) const;
    int runtimeIntValue_ = 0;
};

}  // namespace fw
