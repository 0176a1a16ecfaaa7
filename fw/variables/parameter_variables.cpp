/*
 * Connects action parameters with the variables and pop-up lists they refer to. A parameter's type
 * selects the store to search (globals, scene locals or a Variables component) and its integer
 * value is the ID searched for there. The label and existence queries report through a bool and an
 * output argument, which they write only on success. CopyGlobalVariableToParameter works the other
 * way, moving a global's value into a parameter in the form that parameter's type takes.
 */
#include "fw/variables/parameter_variables.h"

#include "fw/actions/action_parameter.h"
#include "fw/core/fw_debug.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"

namespace fw {

// Returns a pointer into the store that owns the variable, so the caller can change it but must
// not delete it or keep it after that store's list is rebuilt.
GVar* ParameterVariable(const ActionParameter& parameter, LocalVariables* localVariables) {
    switch (parameter.parameterType) {
        case ParameterType::GlobalVariable:
            // The true argument downloads the global from its link before it is returned, so the
            // caller sees the linked value.
            return GlobalVariables::GetVariable(parameter.intValue, true);
        case ParameterType::LocalVariable:
            return LocalVariables::GetVariable(parameter.intValue, localVariables);
        case ParameterType::ComponentVariable: {
            // The cast gives null both when the parameter has no component and when the component
            // is of another class, so both end as "no variable".
            auto* variables = dynamic_cast<Variables*>(parameter.VariablesComponent());
            return variables ? variables->GetVariable(parameter.intValue) : nullptr;
        }
        default:
            return nullptr;
    }
}

bool VariableLabel(ParameterType type, int id, const engine::Component* variables, std::string& out) {
    GVar* v = nullptr;
    switch (type) {
        case ParameterType::GlobalVariable:
            // Looked up without synchronising: a label does not depend on the linked value, so no
            // download is needed.
            v = GlobalVariables::GetVariable(id);
            break;
        case ParameterType::LocalVariable:
            v = LocalVariables::GetVariable(id);
            break;
        case ParameterType::ComponentVariable: {
            // Only the label is read, so the component's links are left alone.
            if (auto* component = dynamic_cast<const Variables*>(variables)) {
                for (const GVar& candidate : component->vars) {
                    if (candidate.id == id) {
                        out = candidate.label;
                        return true;
                    }
                }
            }
            return false;
        }
        default:
            return false;
    }
    // Reached only for globals and locals; the component case has already returned from inside the
    // switch.
    if (!v) return false;
    out = v->label;
    return true;
}

// False means that the manager or the list is missing. The index is not checked here but handed to
// the list's GetValue as it is.
bool PopUpPresetLabel(int popUpID, int index, std::string& out) {
    const VariablesManagerFields* manager = variables_core::Manager();
    const PopUpLabelData* labels = manager ? manager->GetPopUpLabelData(popUpID) : nullptr;
    if (!labels) return false;
    out = labels->GetValue(index);
    return true;
}

int PopUpPresetValueCount(int popUpID) {
    const VariablesManagerFields* manager = variables_core::Manager();
    const PopUpLabelData* labels = manager ? manager->GetPopUpLabelData(popUpID) : nullptr;
    return labels ? labels->Length() : 0;
}

// Component variables and all other types give false, since only the two lookups below can set v.
// On false, fetchedID keeps the caller's value.
bool VariableExists(ParameterType type, int id, int& fetchedID) {
    GVar* v = nullptr;
    if (type == ParameterType::GlobalVariable) v = GlobalVariables::GetVariable(id);
    if (type == ParameterType::LocalVariable) v = LocalVariables::GetVariable(id);
    if (!v) return false;
    fetchedID = v->id;
    return true;
}

void CopyGlobalVariableToParameter(int variableID, ActionParameter& parameter,
                                   int (*itemIDByName)(const std::string& name)) {
    // Downloaded once up front, so the cases below read the current linked value from v.
    GVar* v = GlobalVariables::GetVariable(variableID, true);
    if (!v) return;
    switch (parameter.parameterType) {
        case ParameterType::SceneObject:
            parameter.SetValue(v->SceneObjectValue());
            break;
        case ParameterType::InventoryItem:
            if (v->type == VariableType::Integer) {
                parameter.SetValue(v->IntegerValue());
            } else if (v->type == VariableType::String) {
                // Without a lookup function the item becomes -1, which the next test drops,
                // leaving the parameter unchanged. Item ID 0 is accepted.
                int item = itemIDByName ? itemIDByName(v->textVal) : -1;
                if (item >= 0) parameter.SetValue(item);
            } else {
                FWDebug::LogWarning(
                    "Only variables of type Integer or String can update an Inventory item parameter");
            }
            break;
        case ParameterType::String:
            // Takes the text through GetValue in the original language rather than from textVal
            // directly.
            parameter.SetValue(
                GlobalVariables::GetStringValue(variableID, true, variables_core::kOriginalLanguage));
            break;
        case ParameterType::Float:
            parameter.SetValue(v->FloatValue());
            break;
        // These three types share one integer path, so a PopUp parameter receives the index and
        // not its label.
        case ParameterType::Integer:
        case ParameterType::Boolean:
        case ParameterType::PopUp:
            parameter.SetValue(v->IntegerValue());
            break;
        case ParameterType::AssetObject:
            parameter.SetValue(v->AssetObjectValue());
            break;
        case ParameterType::Vector3:
            parameter.SetValue(v->Vector3Value());
            break;
        case ParameterType::Document:
            if (v->type == VariableType::Integer)
                parameter.SetValue(v->IntegerValue());
            else
                FWDebug::LogWarning("Only variables of type Integer can update a Document parameter");
            break;
        // Such a parameter holds the ID of a variable, as ParameterVariable reads it. Writing a
        // value there would make it refer to a different variable, so it is left alone.
        case ParameterType::GlobalVariable:
        case ParameterType::LocalVariable:
        case ParameterType::ComponentVariable:
            break;
    }
}

void BackUpVariables() {
    GlobalVariables::BackupAll();
    LocalVariables::BackupAllValues();
}

}  // namespace fw
