/*
 * Picks a save through ChooseSaveTarget and then deletes it or gives it the text of a global
 * variable as its label. AssignValues has to run before Run, which reads the slot number resolved
 * there. Run returns 0 on every path, so its result does not tell success from failure.
 */
#include "fw/persistence/saves/steps/action_manage_saves.h"

#include "fw/core/kick_starter.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

void ActionManageSaves::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("manageSaveType", manageSaveType);
    v.Field("selectSaveType", selectSaveType);
    v.Field("saveIndex", saveIndex);
    v.Field("saveIndexParameterID", saveIndexParameterID);
    v.Field("varID", varID);
    v.Field("slotVarID", slotVarID);
}

void ActionManageSaves::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSaveIndex_ = AssignInteger(parameters, saveIndexParameterID, saveIndex);
}

float ActionManageSaves::Run() {
    SaveSystem* saves = KickStarter::saveSystem();
    if (!saves) {
        LogWarning("Cannot manage saves - no save system found.");
        return 0;
    }
    const bool rename = manageSaveType == ManageSaveType::RenameSave;
    const std::optional<SaveTarget> target = ChooseSaveTarget(
        *this, selectSaveType, runtimeSaveIndex_, slotVarID, rename ? "rename save" : "delete save");
    if (!target) return 0;
    if (!rename) {
        // The same number fills both arguments, and byID tells how it is to be read.
        saves->DeleteSave(target->value, target->value, target->byID);
        return 0;
    }
    // Tested only after the delete branch, so an autosave can be deleted but not renamed.
    if (target->isAutosave) {
        LogWarning("The Autosave file cannot be renamed.");
        return 0;
    }
    const GVar* var = GlobalVariables::GetVariable(varID);
    if (!var) {
        LogWarning("Could not rename save - no variable found.");
        return 0;
    }
    if (target->byID)
        saves->RenameSaveByID(var->TextValue(), target->value);
    else
        saves->RenameSave(var->TextValue(), target->value);
    return 0;
}

}  // namespace fw
