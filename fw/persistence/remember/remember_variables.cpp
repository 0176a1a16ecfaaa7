/*
 * Saves and restores an object's component variables and its action list's parameter values as
 * text inside a record. Saving pulls fresh values before the variables' text is built; loading
 * updates the values first and pushes them out afterwards. Where the object lacks the component
 * concerned, a save still returns a record, with empty data, and a load has nothing to update.
 */
#include "fw/persistence/remember/remember_variables.h"

#include "engine/object.h"
#include "fw/actions/action_list.h"
#include "fw/persistence/remember/remember_records.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_save_text.h"

namespace fw {

// ---- RememberVariables ----

std::string RememberVariables::SaveData() {
    VariablesData record;
    if (auto* variables = object()->GetComponent<Variables>()) {
        // Download must come before CreateVariablesData, or the text would hold values older than
        // the links.
        for (GVar& var : variables->vars) var.Download(VariableLocation::Component, variables);
        record.variablesData =
            VariablesSaveText::CreateVariablesData(variables->vars, false, VariableLocation::Component);
    }
    return Serialise(record);
}

void RememberVariables::LoadData(const std::string& stringData) {
    if (stringData.empty()) return;
    auto record = Serializer::LoadScriptData<VariablesData>(stringData, *SaveFileFormatHandler());
    if (!record) return;
    auto* variables = object()->GetComponent<Variables>();
    // Leaving here skips both loaded flags, which are set only once values have been restored.
    if (!variables) return;
    VariablesSaveText::UnloadVariablesData(record->variablesData, true, &variables->vars, false);
    for (GVar& var : variables->vars) {
        var.Upload(VariableLocation::Component, variables);
        var.BackupValue();
    }
    variables->loadedSavedData = true;
    loadedData = true;
}

// ---- RememberActionListParameters ----

std::string RememberActionListParameters::SaveData() {
    auto record = NewRecord<ActionListParamData>();
    if (auto* list = object()->GetComponent<ActionList>()) record.paramData = list->GetParameterData();
    return Serialise(record);
}

void RememberActionListParameters::LoadData(const std::string& stringData) {
    auto record = RecordToApply<ActionListParamData>(stringData);
    if (!record) return;
    if (auto* list = object()->GetComponent<ActionList>()) list->SetParameterData(record->paramData);
}

}  // namespace fw
