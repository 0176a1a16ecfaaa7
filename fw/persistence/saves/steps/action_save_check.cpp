/*
 * Answers one yes-or-no question about saves or profiles, chosen by saveCheck. AssignValues
 * resolves the number to compare with, and CheckCondition then either passes a count through
 * Compare or asks the save system or the options directly. AssignValues must come first, or the
 * check uses an old number.
 */
#include "fw/persistence/saves/steps/action_save_check.h"

#include "fw/core/kick_starter.h"
#include "fw/persistence/options.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

void ActionSaveCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("saveCheck", saveCheck);
    v.Field("includeAutoSaves", includeAutoSaves);
    v.Field("checkByElementIndex", checkByElementIndex);
    v.Field("checkByName", checkByName);
    v.Field("intValue", intValue);
    v.Field("checkParameterID", checkParameterID);
    v.Field("intCondition", intCondition);
    v.Field("profileVarID", profileVarID);
}

void ActionSaveCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeIntValue_ = AssignInteger(parameters, checkParameterID, intValue);
}

bool ActionSaveCheck::Compare(int value) const {
    // The counted value stands on the left: with 2 saves and a runtime value of 3, LessThan is
    // true and MoreThan is false.
    switch (intCondition) {
        case IntCondition::EqualTo:
            return value == runtimeIntValue_;
        case IntCondition::NotEqualTo:
            return value != runtimeIntValue_;
        case IntCondition::LessThan:
            return value < runtimeIntValue_;
        case IntCondition::MoreThan:
            return value > runtimeIntValue_;
    }
    return false;
}

bool ActionSaveCheck::CheckCondition() {
    SaveSystem* saves = KickStarter::saveSystem();
    switch (saveCheck) {
        case SaveCheck::NumberOfSaveGames:
            // No save system counts as 0 saves, so "equal to 0" holds then.
            return Compare(saves ? saves->GetNumSaves(includeAutoSaves) : 0);
        case SaveCheck::NumberOfProfiles:
            return Compare(Options::GetNumProfiles());
        case SaveCheck::IsSavingPossible:
            // Every condition must hold: a save system exists, it is neither saving nor loading,
            // and the menus do not lock saving.
            return saves && !saves->IsSaving() && saves->loadingGame() == LoadingGame::No &&
                   !KickStarter::menusPort().IsSaveLocked();
        case SaveCheck::IsSlotEmpty:
            // True when the slot is free.
            return !saves || !saves->DoesSaveExist(runtimeIntValue_, runtimeIntValue_, !checkByElementIndex);
        case SaveCheck::DoesProfileExist:
            // The number is either a position in the list or a profile ID, depending on
            // checkByElementIndex.
            if (checkByElementIndex) return Options::DoesProfileExist(runtimeIntValue_, true);
            return Options::DoesProfileIDExist(runtimeIntValue_);
        case SaveCheck::DoesProfileNameExist: {
            const GVar* var = GlobalVariables::GetVariable(profileVarID);
            // A missing variable gives the same false as an unknown name, and only the warning
            // tells them apart.
            if (!var) {
                LogWarning("Could not check for profile name - no variable found.");
                return false;
            }
            return Options::DoesProfileExist(var->TextValue());
        }
    }
    return false;
}

}  // namespace fw
