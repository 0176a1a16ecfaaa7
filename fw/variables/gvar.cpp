/*
 * Stores typed variable values, reports changes to them and links them to outside data. The
 * setters compare, write and only then call RaiseChange, so listeners find the new value in place.
 * GetValue turns the slot of the current type into text, using runtimeTranslations when another
 * language is asked for. PopUp labels come from the variable itself or, through popUpID, from a
 * list held by the variables manager. Download and Upload hand the variable to event listeners,
 * and CopyFromVariable downloads a global source before converting its value.
 */
#include "fw/variables/gvar.h"

#include <cmath>

#include "engine/object.h"
#include "fw/actions/action_parameter.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/lerp_utils.h"
#include "fw/core/saved_text.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/var_preset.h"
#include "fw/variables/variable_math.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"

namespace fw {

// Gaps are reused: {0, 1, 5} from 0 gives 2. With {2, 0, 1} the first pass climbs from 0 to 2,
// having met the 2 too early; the second steps to 3 and the third finds nothing more to step past.
int AssignUniqueID(const std::vector<int>& idArray, int start) {
    // Walk again after every step past a used ID, so that an unsorted array cannot hand out an ID
    // that an earlier element already holds.
    int candidate = start;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int existing : idArray) {
            if (candidate == existing) {
                ++candidate;
                moved = true;
            }
        }
    }
    return candidate;
}

// ---- PopUpLabelData ----

PopUpLabelData::PopUpLabelData(const std::vector<int>& idArray,
                               const std::vector<std::string>& existingLabels)
    : labels(existingLabels) {
    // Starts at 1 because SharedLabels treats a popUpID of 0 or less as having no shared list.
    id = AssignUniqueID(idArray, 1);
}

void PopUpLabelData::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("labels", labels);
    v.Field("lineID", lineID);
    v.Field("canTranslate", canTranslate);
}

std::string PopUpLabelData::GetValue(int index) const {
    if (index < 0 || index >= Length()) return "";
    return labels[static_cast<std::size_t>(index)];
}

std::string PopUpLabelData::GetPopUpsString() const {
    // GetPopUpForIndex splits translated lists at this same separator, so the two must change
    // together.
    return SavedText::Join(labels, "]");
}

// ---- GVar ----

GVar::GVar(const std::vector<int>& idArray) {
    id = AssignUniqueID(idArray);
    label = "Variable " + std::to_string(id + 1);
}

GVar::GVar(const GVar& other) : GVarFields(other) {
    backupFloatVal = floatVal;
    backupVal = val;
    if (type == VariableType::SceneObject) {
        engine::Object* o = SceneObjectValue();
        textVal = o ? o->name() : "";
    } else if (type == VariableType::AssetObject) {
        // This may look the asset up by the name just copied into textVal, so it has to run before
        // textVal is overwritten.
        const AssetObject& a = AssetObjectValue();
        textVal = a ? a.name : "";
    }
}

GVar& GVar::operator=(const GVar& other) {
    if (this != &other) {
        // Goes through the copy constructor to get its adjustments to backups and object names,
        // then moves; without std::move the assignment would call this operator again without end.
        // Assigning a variable to itself is skipped, which leaves its backups alone.
        GVar copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// objectVal, the backups and runtimeTranslations are not visited; an asset is carried by its name
// in textVal and looked up by AssetObjectValue.
void GVar::VisitFields(FieldVisitor& v) {
    v.Field("label", label);
    v.Field("id", id);
    v.Field("type", type);
    v.Field("val", val);
    v.Field("floatVal", floatVal);
    v.Field("textVal", textVal);
    v.Field("sceneObjectVal", sceneObjectVal);
    v.Field("sceneObjectSaveReferences", sceneObjectSaveReferences);
    v.Field("popUps", popUps);
    v.Field("vector3Val", vector3Val);
    v.Field("link", link);
    v.Field("pmVar", pmVar);
    v.Field("updateLinkOnStart", updateLinkOnStart);
    v.Field("canTranslate", canTranslate);
    v.Field("popUpID", popUpID);
    v.Field("textValLineID", textValLineID);
    v.Field("popUpsLineID", popUpsLineID);
}

void GVar::RaiseChange() {
    if (EventManager* events = variables_core::Events()) events->Call_OnVariableChange(this);
}

// Compares the raw integer, not the truth value: a Boolean that holds 5 after a copy reads as
// false, yet setting false still writes 0 and raises the change.
void GVar::SetBooleanValue(bool value) {
    int newVal = value ? 1 : 0;
    if (val == newVal) return;
    val = newVal;
    RaiseChange();
}

void GVar::SetIntegerValue(int value) {
    // Clamping comes before the comparison, so with three labels a request for 7 becomes 2 and
    // raises nothing if 2 is already selected. A shared list the manager lacks counts as empty and
    // gives 0.
    if (type == VariableType::PopUp) {
        if (value < 0) value = 0;
        int last = GetNumPopUpValues() - 1;
        // With no labels at all the only index is 0.
        if (value > last) value = last < 0 ? 0 : last;
    }
    if (val == value) return;
    val = value;
    RaiseChange();
}

void GVar::SetFloatValue(float value) {
    if (Approximately(floatVal, value)) return;
    floatVal = value;
    RaiseChange();
}

void GVar::SetTextValue(const std::string& value) {
    if (textVal == value) return;
    textVal = value;
    RaiseChange();
}

void GVar::SetVector3Value(const engine::Vector3& value) {
    // The limit is on the squared length, so it means a distance of 0.00001: a shift of 0.000005
    // gives 2.5e-11 and is ignored, one of 0.00002 gives 4e-10 and is stored.
    if ((vector3Val - value).SqrMagnitude() < 1e-10f) return;
    vector3Val = value;
    RaiseChange();
}

engine::Object* GVar::SceneObjectValue() const {
    return sceneObjectVal.Resolve();
}

void GVar::SetSceneObjectValue(engine::Object* value) {
    // Must be worked out before the reference is rebound. The reference and the name are rewritten
    // even when the object is the same, which refreshes textVal after a rename.
    bool changed = SceneObjectValue() != value;
    sceneObjectVal.SetConstantID(ConstantIDOf(value));
    sceneObjectVal.Bind(value);
    textVal = value ? value->name() : "";
    if (changed) RaiseChange();
}

const AssetObject& GVar::AssetObjectValue() const {
    // The type test matters because textVal is ordinary text in a String variable. A lookup that
    // yields nothing is repeated on the next read, as objectVal stays empty.
    if (!objectVal && type == VariableType::AssetObject && !textVal.empty()) {
        // Authored by name: find it among the loadable assets once it is wanted.
        objectVal = LoadableAssets::Retrieve(textVal);
    }
    return objectVal;
}

void GVar::SetAssetObjectValue(const AssetObject& value) {
    // AssetObjectValue first resolves an asset known only by name, so setting that same asset does
    // not count as a change.
    bool changed = !(AssetObjectValue() == value);
    objectVal = value;
    textVal = value ? value.name : "";
    if (changed) RaiseChange();
}

void GVar::SetStringValue(const std::string& text, int lineID) {
    SetTextValue(text);
    if (lineID >= 0 && type == VariableType::String) {
        textValLineID = lineID;
    }
}

std::string GVar::GetValue(int languageNumber) {
    if (!canTranslate) languageNumber = 0;
    switch (type) {
        case VariableType::Boolean:
            return val == 1 ? "True" : "False";
        case VariableType::Integer:
            return std::to_string(val);
        case VariableType::Float:
            return SavedText::ToText(floatVal);
        case VariableType::String:
            // Language 1 is slot 0, language 2 slot 1; a language without a slot falls back to the
            // original text.
            if (languageNumber >= 1) {
                auto index = static_cast<std::size_t>(languageNumber - 1);
                if (index < runtimeTranslations.size()) return runtimeTranslations[index];
            }
            return textVal;
        case VariableType::PopUp:
            return GetPopUpForIndex(val, languageNumber);
        case VariableType::Vector3:
            return "(" + SavedText::ToText(vector3Val.x) + ", " + SavedText::ToText(vector3Val.y) + ", " +
                   SavedText::ToText(vector3Val.z) + ")";
        case VariableType::SceneObject: {
            engine::Object* o = SceneObjectValue();
            return o ? o->name() : "";
        }
        case VariableType::AssetObject: {
            const AssetObject& a = AssetObjectValue();
            return a ? a.name : "";
        }
    }
    return "";
}

const PopUpLabelData* GVar::SharedLabels() const {
    if (popUpID <= 0) return nullptr;
    const VariablesManagerFields* manager = variables_core::Manager();
    return manager ? manager->GetPopUpLabelData(popUpID) : nullptr;
}

std::string GVar::GetPopUpForIndex(int index, int language) {
    if (index < 0) return "";
    if (language >= 1 && canTranslate) {
        auto entry = static_cast<std::size_t>(language - 1);
        // A language with no entry falls through to the original labels, but an entry with too few
        // labels gives an empty string: from "Rot]Blau", index 1 gives "Blau" and index 2 gives
        // "".
        if (entry < runtimeTranslations.size()) {
            auto labels = SavedText::Split(runtimeTranslations[entry], "]");
            auto at = static_cast<std::size_t>(index);
            return at < labels.size() ? labels[at] : "";
        }
    }
    // popUps is not consulted once a shared ID is set, even if the list cannot be found.
    if (popUpID >= 1) {
        const PopUpLabelData* shared = SharedLabels();
        return shared ? shared->GetValue(index) : "";
    }
    auto at = static_cast<std::size_t>(index);
    return at < popUps.size() ? popUps[at] : "";
}

int GVar::GetNumPopUpValues() const {
    // Without a manager the count comes from popUps; with one that lacks the list it is 0.
    if (popUpID > 0 && variables_core::Manager()) {
        const PopUpLabelData* shared = SharedLabels();
        return shared ? shared->Length() : 0;
    }
    return static_cast<int>(popUps.size());
}

std::string GVar::GetPopUpsString() const {
    if (const PopUpLabelData* shared = SharedLabels()) return shared->GetPopUpsString();
    return SavedText::Join(popUps, "]");
}

std::string GVar::GetTranslatableString() const {
    if (type == VariableType::String) return textVal;
    if (type == VariableType::PopUp) return GetPopUpsString();
    return "";
}

void GVar::Download(VariableLocation location, Variables* variables) {
    if (location == VariableLocation::Local) return;
    // The listeners do the actual reading and write into this variable. A global passes null as
    // its component, which is why LinkVariableToAnimator does not act on globals.
    if (link == VarLink::CustomScript) {
        if (EventManager* events = variables_core::Events())
            events->Call_OnDownloadVariable(this, location == VariableLocation::Global ? nullptr : variables);
    }
    // Options-linked values come in with the options record; state-machine links do nothing.
}

void GVar::Upload(VariableLocation location, Variables* variables) {
    if (location == VariableLocation::Local) return;
    if (link == VarLink::CustomScript) {
        if (EventManager* events = variables_core::Events())
            events->Call_OnUploadVariable(this, location == VariableLocation::Global ? nullptr : variables);
    } else if (link == VarLink::OptionsData) {
        // The options record carries the value: saving the options takes it in.
        KickStarter::optionsPort().SaveLinkedVariables();
    }
}

namespace {

bool IsTranslatableText(const GVar& v) {
    return (v.type == VariableType::String || v.type == VariableType::PopUp) && v.canTranslate;
}

// The translations a String takes from `other`: a String's own, or, from a PopUp, the translated
// label of its current index in each language.
std::vector<std::string> TextTranslationsFrom(GVar& other) {
    // An empty result makes the copy show the same text in every language, since GetValue then
    // finds no slot.
    if (!IsTranslatableText(other)) return {};
    if (other.type == VariableType::String) return other.runtimeTranslations;
    std::vector<std::string> out;
    out.reserve(other.runtimeTranslations.size());
    for (std::size_t i = 0; i < other.runtimeTranslations.size(); ++i)
        out.push_back(other.GetPopUpForIndex(other.val, static_cast<int>(i) + 1));
    return out;
}

}  // namespace

void GVar::CopyFromVariable(GVar& other, VariableLocation otherLocation) {
    if (otherLocation == VariableLocation::Global) other.Download(VariableLocation::Global);

    switch (type) {
        case VariableType::String: {
            // Collected before SetTextValue raises its event, so that a listener cannot alter the
            // source in between.
            std::vector<std::string> translations = TextTranslationsFrom(other);
            SetTextValue(other.GetValue(0));
            runtimeTranslations = std::move(translations);
            break;
        }
        case VariableType::Float: {
            float value = other.floatVal;
            if (other.type == VariableType::Boolean || other.type == VariableType::Integer ||
                other.type == VariableType::PopUp) {
                value = static_cast<float>(other.val);
            } else if (other.type == VariableType::String) {
                value = SavedText::ParseFloat(other.textVal, 0.0f);
            }
            SetFloatValue(value);
            break;
        }
        case VariableType::Boolean:
        case VariableType::Integer:
        case VariableType::PopUp: {
            int value = other.val;
            if (other.type == VariableType::Float) {
                value = TruncateToInt(other.floatVal);
            } else if (other.type == VariableType::String) {
                // Parsed as a double because a float cannot hold every int: 16777217 would become
                // 16777216.
                value = TruncateToInt(SavedText::ParseDouble(other.textVal, 0.0));
            }
            // A Boolean keeps the copied integer as it is.
            SetIntegerValue(value);
            break;
        }
        case VariableType::Vector3:
            SetVector3Value(other.vector3Val);
            break;
        case VariableType::SceneObject:
            SetSceneObjectValue(other.SceneObjectValue());
            break;
        case VariableType::AssetObject:
            SetAssetObjectValue(other.AssetObjectValue());
            break;
    }
}

// Picks the preset's slot by this variable's own type and goes through the setters, so PopUp
// indexes are clamped to the current labels and changes are raised.
void GVar::AssignPreset(const PresetValue& presetValue) {
    switch (type) {
        case VariableType::Boolean:
            SetBooleanValue(presetValue.val == 1);
            break;
        case VariableType::Integer:
        case VariableType::PopUp:
            SetIntegerValue(presetValue.val);
            break;
        case VariableType::Float:
            SetFloatValue(presetValue.floatVal);
            break;
        case VariableType::String:
            SetTextValue(presetValue.textVal);
            break;
        case VariableType::Vector3:
            SetVector3Value(presetValue.vector3Val);
            break;
        case VariableType::SceneObject:
            SetSceneObjectValue(presetValue.SceneObject());
            break;
        case VariableType::AssetObject:
            SetAssetObjectValue(presetValue.Asset());
            break;
    }
}

bool GVar::IsGlobalVariable() const {
    RuntimeVariables* runtime = variables_core::Runtime();
    if (!runtime) return false;
    // Compares addresses, not IDs, so a copy of a global gives false.
    for (const GVar& global : runtime->globalVars)
        if (&global == this) return true;
    return false;
}

}  // namespace fw
