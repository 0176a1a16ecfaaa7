// GVar: one typed variable of game logic, and the shared pop-up label lists.
//
// A variable keeps its value in the slot its type uses: `val` for Boolean (1 is true), Integer and
// PopUp (the selected index); `floatVal`, `textVal`, `vector3Val`, `sceneObjectVal` and `objectVal`
// for the others. For SceneObject and AssetObject, `textVal` carries the referenced object's name,
// which is also how an AssetObject value is authored (the asset is looked up by that name among the
// loadable assets when first read).
//
// Writing through the value setters raises OnVariableChange when, and only when, the value really
// changed (floats and vectors compared approximately). Direct writes to the fields raise nothing;
// loading content does that. There is no editor mode, so the game always counts as running.
//
// Variables are owned by the list that holds them (the manager's globals, a scene's locals, a
// Variables component); events and lookups hand out pointers into that list, valid until the list
// is rebuilt.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/asset_object.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/variables/variable_enums.h"

namespace engine {
class Object;
}

namespace fw {

class Variables;
struct PresetValue;

// The translation-export kind of a variable's text (FW_TextType::Variable).
inline constexpr int kVariableTextType = 9;

// The first ID from `start` up that is not in `idArray`: walk the array in order, stepping past
// every element equal to the candidate, and walk again until a pass steps past nothing (so the
// result is unique for an unsorted array too).
int AssignUniqueID(const std::vector<int>& idArray, int start = 0);

// A shared list of pop-up labels (VariablesManager.popUpLabelData), referred to by `popUpID`.
class PopUpLabelData {
  public:
    int id = 1;
    std::vector<std::string> labels;
    int lineID = -1;
    bool canTranslate = true;

    PopUpLabelData() = default;
    // A new list whose ID (from 1) is not in `idArray`, with a copy of `existingLabels`.
    explicit PopUpLabelData(const std::vector<int>& idArray,
                            const std::vector<std::string>& existingLabels = {});

    void VisitFields(FieldVisitor& v);

    // labels[index], or "" outside the list.
    std::string GetValue(int index) const;
    // The labels joined with "]" ("" for none).
    std::string GetPopUpsString() const;
    bool CanTranslate() const { return canTranslate && !GetPopUpsString().empty(); }
    int Length() const { return static_cast<int>(labels.size()); }
};

// The stored fields of a variable, apart so that GVar's copy copies them all (a field added here is
// copied without further work) and fixes up only what must differ.
struct GVarFields {
    std::string label;
    int id = 0;
    VariableType type = VariableType::Boolean;
    int val = 0;
    float floatVal = 0;
    std::string textVal;
    // Resolved from its constant ID on first use when content could not bind it (globals).
    mutable SceneRef<engine::Object> sceneObjectVal;
    ObjectParameterReferences sceneObjectSaveReferences = ObjectParameterReferences::ReferenceSceneInstance;
    // Looked up by name (textVal) on first use when content gave only the name.
    mutable AssetObject objectVal;
    std::vector<std::string> popUps;
    engine::Vector3 vector3Val;
    VarLink link = VarLink::None;
    std::string pmVar;
    bool updateLinkOnStart = false;
    bool canTranslate = true;
    int popUpID = 0;
    int textValLineID = -1;
    int popUpsLineID = -1;
    float backupFloatVal = 0;
    int backupVal = 0;
    // Run time only: one text per extra language (index = language - 1).
    std::vector<std::string> runtimeTranslations;
};

class GVar : public GVarFields {
  public:
    GVar() = default;
    // A new Boolean variable with an ID not in `idArray`, labelled "Variable " + (id + 1).
    explicit GVar(const std::vector<int>& idArray);
    // Copies every field; the backups take the copied values, and an object variable's text its
    // object's name.
    GVar(const GVar& other);
    GVar& operator=(const GVar& other);
    GVar(GVar&&) noexcept = default;
    GVar& operator=(GVar&&) noexcept = default;

    void VisitFields(FieldVisitor& v);

    // ---- values; setters raise OnVariableChange on a real change ----
    bool BooleanValue() const { return val == 1; }
    void SetBooleanValue(bool value);
    int IntegerValue() const { return val; }
    // A PopUp clamps the index to its labels.
    void SetIntegerValue(int value);
    float FloatValue() const { return floatVal; }
    void SetFloatValue(float value);
    const std::string& TextValue() const { return textVal; }
    void SetTextValue(const std::string& value);
    const engine::Vector3& Vector3Value() const { return vector3Val; }
    void SetVector3Value(const engine::Vector3& value);
    engine::Object* SceneObjectValue() const;
    void SetSceneObjectValue(engine::Object* value);
    // The referenced asset; an asset authored by name only is looked up when first read.
    const AssetObject& AssetObjectValue() const;
    void SetAssetObjectValue(const AssetObject& value);

    // Sets the text; a line ID of 0 or more on a String is kept and the translations rebuilt.
    void SetStringValue(const std::string& text, int lineID = -1);

    // ---- display text ----
    // The value as shown in `languageNumber` (0 the original language).
    std::string GetValue(int languageNumber = 0);
    std::string GetPopUpForIndex(int index, int language = 0);
    int GetNumPopUpValues() const;
    std::string GetPopUpsString() const;

    // ---- translations ----
    bool HasTranslations() const {
        return (type == VariableType::String || type == VariableType::PopUp) && canTranslate;
    }
    std::string GetTranslatableString() const;
    int GetTranslationID() const { return type == VariableType::String ? textValLineID : popUpsLineID; }
    int GetTranslationType() const { return kVariableTextType; }

    // ---- backups (before a skippable cutscene; only the int and float slots) ----
    void BackupValue() {
        backupVal = val;
        backupFloatVal = floatVal;
    }
    void RestoreBackupValue() {
        val = backupVal;
        floatVal = backupFloatVal;
    }

    // ---- links to outside data ----
    // Reads the value from its link (custom script); `variables` is the component of a component
    // variable, null for globals. Nothing for locals and state-machine links.
    void Download(VariableLocation location = VariableLocation::Global, Variables* variables = nullptr);
    // Writes the value to its link (custom script; options-linked values are saved with the options).
    void Upload(VariableLocation location = VariableLocation::Global, Variables* variables = nullptr);

    // Takes the value of `other` (downloaded first when it is global), converted to this type.
    void CopyFromVariable(GVar& other, VariableLocation otherLocation);
    void AssignPreset(const PresetValue& presetValue);

    // True when this very object is one of RuntimeVariables' globals.
    bool IsGlobalVariable() const;
    bool SaveTemplateReference() const {
        return type == VariableType::SceneObject &&
               sceneObjectSaveReferences == ObjectParameterReferences::ReferenceTemplate;
    }

  private:
    void RaiseChange();
    // The shared label list of popUpID (null for own labels, or when missing).
    const PopUpLabelData* SharedLabels() const;
};

}  // namespace fw
