/*
 * Turns lists of variables into text records and applies such records to a list again. ValueText
 * writes a value and ApplyRecord reads it, each with a switch over the variable's type, so a
 * change to one format has to be made in both. Writing escapes free text before the separators are
 * added; reading therefore splits first and unescapes the pieces afterwards. UnloadVariablesData
 * and AssignVariables both read through ApplyVariablesData, and AssignVariables then uploads the
 * globals to their links.
 */
#include "fw/variables/variables_save_text.h"

#include <cmath>

#include "engine/object.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/scene_ref.h"
#include "fw/core/fw_debug.h"
#include "fw/core/saved_text.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_core.h"

namespace fw::VariablesSaveText {

namespace {

std::string LocationName(VariableLocation location) {
    return std::string(EnumToName(location));
}

std::string SceneObjectText(const GVar& v, VariableLocation location) {
    engine::Object* o = v.SceneObjectValue();
    if (!o) return "";
    // A template reference is saved by name. A global that refers to a scene instance is saved by
    // constant ID like any other variable when the object has one, so that it finds the instance
    // again once its scene is built; without an ID only the name can be kept.
    if (v.SaveTemplateReference()) return SavedText::EscapeText(o->name());
    if (location == VariableLocation::Global && ConstantIDOf(o) == 0) return SavedText::EscapeText(v.textVal);
    int constantID = ConstantIDOf(o);
    if (constantID == 0) {
        FWDebug::LogWarning("Cannot save the value of the " + LocationName(location) + " variable '" +
                                v.label + "' because its object '" + o->name() +
                                "' has no Constant ID value.",
                            o);
        // Gives the same empty field as a variable that holds no object.
        return "";
    }
    return std::to_string(constantID);
}

std::string ValueText(const GVar& v, VariableLocation location) {
    switch (v.type) {
        case VariableType::Boolean:
        case VariableType::Integer:
        case VariableType::PopUp:
            return std::to_string(v.val);
        case VariableType::Float:
            return SavedText::ToText(v.floatVal);
        case VariableType::String:
            // The escaped text holds no colon of its own, so the line ID is the record's third
            // field: variable 4 with text a:b and line ID 12 is saved as 4:a*COLON*b:12.
            return SavedText::EscapeText(v.textVal) + ":" + std::to_string(v.textValLineID);
        case VariableType::Vector3:
            return SavedText::EscapeText(SavedText::ToText(v.vector3Val.x) + "," +
                                         SavedText::ToText(v.vector3Val.y) + "," +
                                         SavedText::ToText(v.vector3Val.z));
        case VariableType::SceneObject:
            return SceneObjectText(v, location);
        case VariableType::AssetObject: {
            // The asset only decides whether there is something to save. The name written comes
            // from textVal, and a null asset leaves the field empty even if textVal still holds a
            // name.
            const AssetObject& asset = v.AssetObjectValue();
            return asset ? SavedText::EscapeText(v.textVal) : "";
        }
    }
    // Reached only when the type holds a number outside the enum; the record then has an empty
    // value.
    return "";
}

// Infinity and NaN also become 0, so a save cannot put a non-finite number into a variable.
float FiniteFloat(const std::string& text) {
    float f = SavedText::ParseFloat(text, 0.0f);
    return std::isfinite(f) ? f : 0.0f;
}

// An empty field clears the value and an ID that resolves replaces it. An ID that does not resolve
// is kept for later in a global list; in other lists the variable stays as it was.
void ApplySceneObject(GVar& v, const std::string& field, bool listIsGlobal) {
    if (field.empty()) {
        // Saved without an object: it has none now either.
        v.SetSceneObjectValue(nullptr);
        return;
    }
    int constantID = 0;
    bool isNumber = SavedText::TryParseInt(field, constantID);
    if (v.SaveTemplateReference() || !isNumber) {
        std::string name = SavedText::UnescapeText(field);
        FWDebug::LogWarning("Cannot restore the value of variable '" + v.label + "' because the template '" +
                            name +
                            "' was not found. Is the template placed in a loadable-asset folder "
                            "(SaveableData/Prefabs)?");
        return;
    }
    // 0 marks an object without a constant ID, so there is nothing to look up and the variable
    // keeps its value.
    if (constantID == 0) return;
    if (engine::Object* found = FindObjectByConstantID(constantID)) {
        v.SetSceneObjectValue(found);
        return;
    }
    if (listIsGlobal) {
        // Globals are loaded before the scene that holds the object is built: keep the ID, and the
        // object is found when the value is next read.
        v.sceneObjectVal.SetConstantID(constantID);
        return;
    }
    FWDebug::LogWarning("Cannot restore the value of variable '" + v.label +
                        "' because no object with Constant ID " + std::to_string(constantID) + " was found.");
}

void ApplyAssetObject(GVar& v, const std::string& field) {
    if (field.empty()) {
        v.SetAssetObjectValue({});
        return;
    }
    std::string name = SavedText::UnescapeText(field);
    // A name that cannot be retrieved leaves the current asset in place, unlike an empty field,
    // which clears it.
    if (AssetObject found = LoadableAssets::Retrieve(name)) {
        v.SetAssetObjectValue(found);
        return;
    }
    FWDebug::LogWarning("Cannot restore the value of variable '" + v.label + "' because the asset '" + name +
                        "' was not found. Is the asset placed in a loadable-asset folder?");
}

// Needs at least two fields, which ApplyVariablesData checks before calling. A record carries no
// type, so the variable's own type decides how the text is read: 3:1 sets an Integer to 1 but a
// String to the text "1" with line ID -1.
void ApplyRecord(GVar& v, const std::vector<std::string>& fields, bool listIsGlobal) {
    const std::string& value = fields[1];
    switch (v.type) {
        case VariableType::Boolean:
        case VariableType::Integer:
        case VariableType::PopUp:
            v.SetIntegerValue(SavedText::ParseInt(value, 0));
            break;
        case VariableType::Float: {
            // The setter ignores changes too small to report; the saved value is still restored exactly.
            float f = FiniteFloat(value);
            v.SetFloatValue(f);
            v.floatVal = f;
            break;
        }
        case VariableType::String: {
            int lineID = fields.size() > 2 ? SavedText::ParseInt(fields[2], -1) : -1;
            v.SetStringValue(SavedText::UnescapeText(value), lineID);
            break;
        }
        case VariableType::Vector3: {
            auto parts = SavedText::Split(SavedText::UnescapeText(value), ",");
            engine::Vector3 vector;
            // Any other number of parts applies a default-constructed vector instead of keeping
            // the old value.
            if (parts.size() == 3)
                vector = {FiniteFloat(parts[0]), FiniteFloat(parts[1]), FiniteFloat(parts[2])};
            v.SetVector3Value(vector);
            // Assigned again after the setter, as for Float, so that the variable ends up with
            // exactly the parsed vector.
            v.vector3Val = vector;
            break;
        }
        case VariableType::SceneObject:
            ApplySceneObject(v, value, listIsGlobal);
            break;
        case VariableType::AssetObject:
            ApplyAssetObject(v, value);
            break;
    }
}

}  // namespace

std::string CreateVariablesData(const std::vector<GVar>& vars, bool isOptionsData,
                                VariableLocation location) {
    std::string out;
    bool first = true;
    for (const GVar& v : vars) {
        if (location == VariableLocation::Global && (v.link == VarLink::OptionsData) != isOptionsData)
            continue;
        // A flag decides on the separator, not the position, because the filter can skip leading
        // variables. If ID 1 is skipped and Integers 7 and 9 follow with IDs 2 and 3, the text is
        // 2:7|3:9.
        if (!first) out += '|';
        first = false;
        out += std::to_string(v.id);
        out += ':';
        out += ValueText(v, location);
    }
    return out;
}

void ApplyVariablesData(const std::string& data, std::vector<GVar>& vars, bool fromOptions) {
    if (data.empty() || vars.empty()) return;
    // The first variable speaks for the whole list, so globals must not be mixed with others. The
    // check for an empty list above is what makes front() valid.
    const bool listIsGlobal = vars.front().IsGlobalVariable();
    for (const std::string& record : SavedText::Split(data, "|")) {
        auto fields = SavedText::Split(record, ":");
        int id = 0;
        // A record without a readable ID or value belongs to no variable.
        if (fields.size() < 2 || !SavedText::TryParseInt(fields[0], id)) continue;
        for (GVar& v : vars) {
            // The loop goes on after a match, so variables that share an ID all take the record's
            // value.
            if (v.id != id || (v.link == VarLink::OptionsData) != fromOptions) continue;
            ApplyRecord(v, fields, listIsGlobal);
        }
    }
}

std::vector<GVar> UnloadVariablesData(const std::string& data, bool updateExistingVars,
                                      std::vector<GVar>* existingVars, bool fromOptions) {
    if (!existingVars) return {};
    if (updateExistingVars) {
        ApplyVariablesData(data, *existingVars, fromOptions);
        return *existingVars;
    }
    // The copies start from the current values, so a variable without a record is returned with
    // its present value, not a default.
    std::vector<GVar> copies;
    copies.reserve(existingVars->size());
    for (const GVar& v : *existingVars) {
        copies.push_back(v);
    }
    ApplyVariablesData(data, copies, fromOptions);
    return copies;
}

void AssignVariables(const std::string& data, bool fromOptions) {
    RuntimeVariables* runtime = variables_core::Runtime();
    if (!runtime) return;
    runtime->ClearSpeechLog();
    ApplyVariablesData(data, runtime->globalVars, fromOptions);
    // Runs after the last record is applied and covers the whole list, including globals that the
    // fromOptions filter passed over.
    for (GVar& v : runtime->globalVars) v.Upload(VariableLocation::Global);
}

}  // namespace fw::VariablesSaveText
