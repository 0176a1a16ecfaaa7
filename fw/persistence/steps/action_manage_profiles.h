// ActionManageProfiles ("Save: Manage profiles"): creates, deletes, renames or switches profiles
// through the options.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

enum class ManageProfileType {
    CreateProfile = 0,
    DeleteProfile = 1,
    RenameProfile = 2,
    SwitchActiveProfile = 3
};
FW_ENUM(ManageProfileType, CreateProfile, DeleteProfile, RenameProfile, SwitchActiveProfile)

// Which profile a delete, rename or switch is about.
enum class DeleteProfileType {
    ActiveProfile = 0,
    SetSlotIndex = 1,
    SlotIndexFromVariable = 2,
    SetProfileID = 3
};
FW_ENUM(DeleteProfileType, ActiveProfile, SetSlotIndex, SlotIndexFromVariable, SetProfileID)

class ActionManageProfiles : public Action {
  public:
    ActionManageProfiles();
    FW_ACTION_CLONE(ActionManageProfiles)

    ManageProfileType manageProfileType = ManageProfileType::CreateProfile;
    DeleteProfileType deleteProfileType = DeleteProfileType::ActiveProfile;
    // A profile index (SetSlotIndex) or ID (SetProfileID); an Integer parameter may give it.
    int profileIndex = 0;
    int profileIndexParameterID = -1;
    // The String global holding the new label (renaming, or creating with useCustomLabel).
    int varID = 0;
    // The Integer global holding the profile index (SlotIndexFromVariable).
    int slotVarID = 0;
    bool useCustomLabel = false;
    std::string menuName;
    std::string elementName;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

    static std::unique_ptr<ActionManageProfiles> CreateNew_CreateProfile(int labelVarID = -1);
    static std::unique_ptr<ActionManageProfiles> CreateNew_DeleteProfile(DeleteProfileType deleteProfileType,
                                                                         int indexOrID = 0);
    static std::unique_ptr<ActionManageProfiles> CreateNew_RenameProfile(int labelVarID,
                                                                         DeleteProfileType profileType,
                                                                         int indexOrID = 0);
    static std::unique_ptr<ActionManageProfiles> CreateNew_SwitchActiveProfile(DeleteProfileType profileType,
                                                                               int indexOrID);

  private:
    // The profile index or ID the step names (the active ID for ActiveProfile); false, with a
    // warning, when its variable is missing.
    bool TargetIndex(const char* purpose, int& indexOrID) const;
    int runtimeProfileIndex_ = 0;
};

}  // namespace fw
