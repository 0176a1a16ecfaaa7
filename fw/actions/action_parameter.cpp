#include "fw/actions/action_parameter.h"

#include "fw/actions/action_variables_port.h"
#include "fw/actions/authored_asset_object.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

#include <algorithm>

#include "fw/actions/runner_services.h"
#include "fw/content/constant_id.h"
#include "fw/content/scene_ref.h"

namespace fw {

std::string TextTokens::Convert(const std::string& text, const std::vector<ActionParameter>* parameters) {
    return KickStarter::actionVariablesPort().ConvertTokens(text, parameters);
}

int ConstantIDOf(const engine::Object* object) {
    if (!object) return 0;
    auto* id = object->GetComponent<ConstantID>();
    return id ? id->constantID : 0;
}

ActionParameter::ActionParameter(const std::vector<int>& idArray) {
    // Walk until the ID is free: a single pass over an unsorted array could land on a used ID.
    ID = 0;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int existing : idArray) {
            if (existing == ID) {
                ID = existing + 1;
                changed = true;
            }
        }
    }
    label = "Parameter " + std::to_string(ID + 1);
    Reset();
}

ActionParameter::ActionParameter(int id) : ID(id) {
    label = "Parameter " + std::to_string(id + 1);
    Reset();
}

ActionParameter::ActionParameter(const ActionParameter& other, bool alsoCopyValues)
    : label(other.label), description(other.description), ID(other.ID), parameterType(other.parameterType) {
    if (alsoCopyValues) {
        CopyValues(other);
    } else {
        Reset();
    }
}

void ActionParameter::VisitFields(FieldVisitor& v) {
    v.Field("label", label);
    v.Field("description", description);
    v.Field("ID", ID);
    v.Field("parameterType", parameterType);
    v.Field("intValue", intValue);
    v.Field("constantID", constantID);
    v.Field("popUpID", popUpID);
    v.Field("floatValue", floatValue);
    v.Field("stringValue", stringValue);
    VisitAssetObjectField(v, "objectValue", objectValue);
    v.Field("vector3Value", vector3Value);
    v.Field("objectParameterReferences", objectParameterReferences);
}

void ActionParameter::Reset() {
    intValue = -1;
    floatValue = 0;
    stringValue.clear();
    sceneObject.Reset();
    objectValue = {};
    vector3Value = {};
    objectParameterReferences = ObjectParameterReferences::ReferenceTemplate;
    variables.Reset();
    constantID = 0;
    popUpID = 0;
}

void ActionParameter::CopyValues(const ActionParameter& other) {
    intValue = other.intValue;
    floatValue = other.floatValue;
    stringValue = other.stringValue;
    sceneObject = other.sceneObject;
    objectValue = other.objectValue;
    vector3Value = other.vector3Value;
    objectParameterReferences = other.objectParameterReferences;
    variables = other.variables;
    constantID = other.constantID;
    popUpID = other.popUpID;
}

void ActionParameter::ClearValuesKeepingReferences() {
    intValue = -1;
    floatValue = 0;
    stringValue.clear();
    sceneObject.Reset();
    objectValue = {};
    variables.Reset();
    vector3Value = {};
}

void ActionParameter::SetValue(int value) {
    ClearValuesKeepingReferences();
    intValue = value;
    if (parameterType == ParameterType::SceneObject &&
        objectParameterReferences == ObjectParameterReferences::ReferenceSceneInstance) {
        if (engine::Object* found = FindObjectByConstantID(value)) sceneObject = found;
    }
}

void ActionParameter::SetValue(float value) {
    ClearValuesKeepingReferences();
    floatValue = value;
}

void ActionParameter::SetValue(engine::Vector3 value) {
    ClearValuesKeepingReferences();
    vector3Value = value;
}

void ActionParameter::SetValue(const std::string& value) {
    std::string converted = TextTokens::Convert(value);
    ClearValuesKeepingReferences();
    stringValue = std::move(converted);
}

void ActionParameter::SetValue(engine::Object* object) {
    ClearValuesKeepingReferences();
    sceneObject = object;
}

void ActionParameter::SetValue(engine::Object* object, int objectConstantID) {
    ClearValuesKeepingReferences();
    sceneObject = object;
    intValue = objectConstantID;
}

void ActionParameter::SetValue(const AssetObject& asset) {
    ClearValuesKeepingReferences();
    objectValue = asset;
}

void ActionParameter::SetValue(engine::Component* variablesComponent, int variableID) {
    ClearValuesKeepingReferences();
    variables = variablesComponent;
    intValue = variableID;
}

namespace {
std::string VectorText(const engine::Vector3& v) {
    return runner::FloatToText(v.x) + "," + runner::FloatToText(v.y) + "," + runner::FloatToText(v.z);
}

std::string SceneObjectText(const engine::Handle<engine::Object>& object) {
    engine::Object* o = object.get();
    if (!o) return "";
    int id = ConstantIDOf(o);
    if (id == 0) {
        FWDebug::LogWarning(
            "Could not save parameter data for '" + o->name() + "' as it has no Constant ID number.", o);
        return "";
    }
    return std::to_string(id);
}
}  // namespace

GVar* ActionParameter::GetVariable() const {
    return KickStarter::actionVariablesPort().ParameterVariable(*this);
}

engine::Component* ActionParameter::VariablesComponent() const {
    if (engine::Component* held = variables.get()) return held;
    if (parameterType != ParameterType::ComponentVariable || constantID == 0) return nullptr;
    engine::Object* object = FindObjectByConstantID(constantID);
    return object ? KickStarter::actionVariablesPort().VariablesComponentOn(*object) : nullptr;
}

std::string ActionParameter::GetValueAsString() const {
    switch (parameterType) {
        case ParameterType::SceneObject:
            return SceneObjectText(sceneObject);
        case ParameterType::String:
            return stringValue;
        case ParameterType::Float:
            return runner::FloatToText(floatValue);
        case ParameterType::AssetObject:
            return objectValue ? objectValue.name : "";
        case ParameterType::Vector3:
            return VectorText(vector3Value);
        case ParameterType::PopUp: {
            std::string labelText;
            if (KickStarter::actionVariablesPort().PopUpLabel(popUpID, intValue, labelText)) return labelText;
            FWDebug::LogWarning("Could not get parameter text for PopUp parameter " + label +
                                " as no PopUp preset with ID = " + std::to_string(popUpID) + " was found");
            return "";
        }
        default:
            return std::to_string(intValue);
    }
}

std::string ActionParameter::GetLabel() const {
    switch (parameterType) {
        case ParameterType::SceneObject: {
            engine::Object* o = sceneObject.get();
            if (!o) return "";
            return o->name();
        }
        case ParameterType::InventoryItem: {
            // In the original language: the game has no translations yet.
            std::string shown;
            if (KickStarter::inventoryPort().ItemLabel(intValue, 0, shown)) return shown;
            return GetValueAsString();
        }
        case ParameterType::GlobalVariable:
        case ParameterType::LocalVariable:
        case ParameterType::ComponentVariable: {
            std::string shown;
            if (KickStarter::actionVariablesPort().VariableLabel(parameterType, intValue,
                                                                 VariablesComponent(), shown))
                return shown;
            return GetValueAsString();
        }
        default:
            return GetValueAsString();
    }
}

std::string ActionParameter::GetSaveData() const {
    switch (parameterType) {
        case ParameterType::SceneObject:
            return SceneObjectText(sceneObject);
        case ParameterType::String:
            return runner::PrepareStringForSaving(stringValue);
        case ParameterType::Float:
            return runner::FloatToText(floatValue);
        case ParameterType::AssetObject:
            return objectValue ? objectValue.name : "";
        case ParameterType::Vector3:
            return runner::PrepareStringForSaving(VectorText(vector3Value));
        default:
            return std::to_string(intValue);
    }
}

void ActionParameter::LoadData(const std::string& dataString) {
    switch (parameterType) {
        case ParameterType::SceneObject: {
            int id = 0;
            engine::Object* found = runner::ParseInt(dataString, id) ? FindObjectByConstantID(id) : nullptr;
            sceneObject = found;
            break;
        }
        case ParameterType::String:
            stringValue = runner::PrepareStringForLoading(dataString);
            break;
        case ParameterType::Float: {
            float f = 0;
            floatValue = runner::ParseFloat(dataString, f) ? f : 0.0f;
            break;
        }
        case ParameterType::AssetObject: {
            if (dataString.empty()) {
                objectValue = {};
            } else if (AssetObject found = LoadableAssets::Retrieve(dataString)) {
                objectValue = found;
            }
            break;
        }
        case ParameterType::Vector3: {
            if (dataString.empty()) break;
            auto pieces = runner::Split(runner::PrepareStringForLoading(dataString), ",");
            if (pieces.size() != 3) {
                vector3Value = {};
                break;
            }
            float xyz[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i)
                if (!runner::ParseFloat(pieces[static_cast<std::size_t>(i)], xyz[i])) xyz[i] = 0;
            vector3Value = {xyz[0], xyz[1], xyz[2]};
            break;
        }
        default: {
            int v = 0;
            intValue = runner::ParseInt(dataString, v) ? v : 0;
            break;
        }
    }
}

ActionParameter* GetParameterWithID(std::vector<ActionParameter>* parameters, int id) {
    if (!parameters || id < 0) return nullptr;
    for (auto& p : *parameters)
        if (p.ID == id) return &p;
    return nullptr;
}

}  // namespace fw
