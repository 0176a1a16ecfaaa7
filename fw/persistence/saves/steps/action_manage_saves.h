// ActionManageSaves ("Save: Manage saves"): deletes a save slot, or renames it to the text of a
// String global. Renaming changes only the label kept in the options; the save itself is untouched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/persistence/saves/steps/action_save_handle.h"

namespace fw {

enum class ManageSaveType { DeleteSave = 0, RenameSave = 1 };
FW_ENUM(ManageSaveType, DeleteSave, RenameSave)

class ActionManageSaves : public Action {
  public:
    FW_ACTION_CLONE(ActionManageSaves)

    ManageSaveType manageSaveType = ManageSaveType::DeleteSave;
    SelectSaveType selectSaveType = SelectSaveType::SetSlotIndex;
    int saveIndex = 0;
    int saveIndexParameterID = -1;
    // The String global with the new label.
    int varID = 0;
    // The Integer global with the slot index (SlotIndexFromVariable).
    int slotVarID = 0;

    ActionCategory Category() const override { return ActionCategory::Save; }
    std::string Title() const override { return "Manage saves"; }
    std::string Description() const override { return "Deletes or renames save files."; }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    int runtimeSaveIndex_ = 0;
};

}  // namespace fw
