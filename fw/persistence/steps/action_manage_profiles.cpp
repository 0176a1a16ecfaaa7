/*
 * Carries out one profile operation per run through Options and finishes at once. AssignValues
 * must come before Run, since it fills the runtime index that TargetIndex reads. TargetIndex
 * yields either an ID or an index depending on deleteProfileType, and each branch of Run then
 * converts it or picks the matching Options call. The CreateNew functions build steps with the
 * fields that these branches read.
 */
#include "fw/persistence/steps/action_manage_profiles.h"

#include "fw/core/kick_starter.h"
#include "fw/persistence/options.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

ActionManageProfiles::ActionManageProfiles() {
    category = ActionCategory::Save;
    title = "Manage profiles";
    description = "Creates, renames, deletes or switches player profiles.";
}

void ActionManageProfiles::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("manageProfileType", manageProfileType);
    v.Field("deleteProfileType", deleteProfileType);
    v.Field("profileIndex", profileIndex);
    v.Field("profileIndexParameterID", profileIndexParameterID);
    v.Field("varID", varID);
    v.Field("slotVarID", slotVarID);
    v.Field("useCustomLabel", useCustomLabel);
    v.Field("menuName", menuName);
    v.Field("elementName", elementName);
}

void ActionManageProfiles::AssignValues(std::vector<ActionParameter>* parameters) {
    // Kept apart from profileIndex so that a parameter value does not overwrite the stored
    // setting.
    runtimeProfileIndex_ = AssignInteger(parameters, profileIndexParameterID, profileIndex);
}

// The caller must know which kind of number it gets: ActiveProfile and SetProfileID give an ID,
// SetSlotIndex and SlotIndexFromVariable an index. indexOrID is left untouched when the result is
// false.
bool ActionManageProfiles::TargetIndex(const char* purpose, int& indexOrID) const {
    switch (deleteProfileType) {
        case DeleteProfileType::ActiveProfile:
            indexOrID = Options::GetActiveProfileID();
            return true;
        case DeleteProfileType::SetProfileID:
        case DeleteProfileType::SetSlotIndex:
            indexOrID = runtimeProfileIndex_;
            return true;
        case DeleteProfileType::SlotIndexFromVariable: {
            const GVar* var = GlobalVariables::GetVariable(slotVarID);
            if (!var) {
                LogWarning(std::string("Could not ") + purpose + " profile - no variable found.");
                return false;
            }
            indexOrID = var->IntegerValue();
            return true;
        }
    }
    return false;
}

float ActionManageProfiles::Run() {
    switch (manageProfileType) {
        case ManageProfileType::CreateProfile: {
            std::string label;
            if (useCustomLabel) {
                const GVar* var = GlobalVariables::GetVariable(varID);
                // A missing label variable cancels the creation instead of making a profile with a
                // label the user did not choose.
                if (!var) {
                    LogWarning("Could not create profile - no variable found.");
                    return 0;
                }
                label = var->TextValue();
            }
            Options::CreateProfile(label);
            break;
        }
        case ManageProfileType::DeleteProfile: {
            int id = -1;
            if (!TargetIndex("delete", id)) break;
            // The calls below take an ID, so an index is converted first. An ID from the other two
            // types passes through as it is.
            if (deleteProfileType == DeleteProfileType::SetSlotIndex ||
                deleteProfileType == DeleteProfileType::SlotIndexFromVariable)
                id = Options::ProfileIndexToID(id, true);
            // Covers both an index with no matching profile and an ID that is not in use, before
            // anything is deleted.
            if (id < 0 || !Options::DoesProfileIDExist(id)) {
                LogWarning("Cannot delete profile " + std::to_string(runtimeProfileIndex_) +
                           ", as it does not exist.");
                break;
            }
            // The profile's save slots go with it.
            KickStarter::saveSystemPort().DeleteProfileSaves(id);
            Options::DeleteProfilePrefs(id);
            break;
        }
        case ManageProfileType::RenameProfile: {
            // The label variable is looked up before the target, so nothing is renamed unless both
            // are found.
            const GVar* var = GlobalVariables::GetVariable(varID);
            if (!var) {
                LogWarning("Could not rename profile - no variable found.");
                break;
            }
            int index = 0;
            if (!TargetIndex("rename", index)) break;
            // The ID types and the index types need different calls; passing an index as an ID
            // could rename the wrong profile.
            if (deleteProfileType == DeleteProfileType::ActiveProfile ||
                deleteProfileType == DeleteProfileType::SetProfileID)
                Options::RenameProfileID(var->TextValue(), index);
            else
                Options::RenameProfile(var->TextValue(), index, true);
            break;
        }
        case ManageProfileType::SwitchActiveProfile: {
            int index = 0;
            // Switching to the active profile would change nothing, so that type ends here without
            // a warning.
            if (deleteProfileType == DeleteProfileType::ActiveProfile || !TargetIndex("switch", index)) break;
            if (deleteProfileType == DeleteProfileType::SetProfileID)
                Options::SwitchProfileID(index);
            else
                Options::SwitchProfile(index, true);
            break;
        }
    }
    return 0;
}

std::unique_ptr<ActionManageProfiles> ActionManageProfiles::CreateNew_CreateProfile(int labelVarID) {
    auto step = std::make_unique<ActionManageProfiles>();
    step->manageProfileType = ManageProfileType::CreateProfile;
    // Variable ID 0 counts as a real variable; only a negative ID, such as the default -1, means
    // no custom label.
    step->useCustomLabel = labelVarID >= 0;
    step->varID = labelVarID;
    return step;
}

std::unique_ptr<ActionManageProfiles> ActionManageProfiles::CreateNew_DeleteProfile(DeleteProfileType type,
                                                                                    int indexOrID) {
    auto step = std::make_unique<ActionManageProfiles>();
    step->manageProfileType = ManageProfileType::DeleteProfile;
    step->deleteProfileType = type;
    // indexOrID has three meanings: a variable ID for SlotIndexFromVariable, otherwise a profile
    // index or ID. With SlotIndexFromVariable and 7, slotVarID becomes 7 and profileIndex stays 0.
    if (type == DeleteProfileType::SlotIndexFromVariable)
        step->slotVarID = indexOrID;
    else
        step->profileIndex = indexOrID;
    return step;
}

std::unique_ptr<ActionManageProfiles> ActionManageProfiles::CreateNew_RenameProfile(int labelVarID,
                                                                                    DeleteProfileType type,
                                                                                    int indexOrID) {
    // Reuses the delete step for its target fields, then must replace manageProfileType, or the
    // step would delete the profile instead of renaming it.
    auto step = CreateNew_DeleteProfile(type, indexOrID);
    step->manageProfileType = ManageProfileType::RenameProfile;
    step->varID = labelVarID;
    return step;
}

std::unique_ptr<ActionManageProfiles> ActionManageProfiles::CreateNew_SwitchActiveProfile(
    DeleteProfileType type, int indexOrID) {
    auto step = CreateNew_DeleteProfile(type, indexOrID);
    // As with renaming, this replaces the delete operation set by the call above.
    step->manageProfileType = ManageProfileType::SwitchActiveProfile;
    return step;
}

}  // namespace fw
