// ActionParameter: one typed slot of a list's parameters. Steps read parameters instead of their
// own settings, so one list (often a list asset) can serve many callers; the value fields used
// depend on the type (see ParameterType).
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/asset_object.h"
#include "fw/content/fields.h"

namespace fw {

class GVar;

class ActionParameter {
  public:
    std::string label;
    std::string description;
    int ID = 0;
    ParameterType parameterType = ParameterType::SceneObject;
    int intValue = -1;
    int constantID = 0;
    int popUpID = 0;
    float floatValue = 0;
    std::string stringValue;
    engine::Handle<engine::Object> sceneObject;
    AssetObject objectValue;
    engine::Vector3 vector3Value;
    ObjectParameterReferences objectParameterReferences = ObjectParameterReferences::ReferenceTemplate;
    // The variables component of a ComponentVariable parameter.
    engine::Handle<engine::Component> variables;

    ActionParameter() = default;
    // A new parameter with an ID not used by `idArray`.
    explicit ActionParameter(const std::vector<int>& idArray);
    explicit ActionParameter(int id);
    ActionParameter(const ActionParameter& other, bool alsoCopyValues);
    ActionParameter(const ActionParameter&) = default;
    ActionParameter& operator=(const ActionParameter&) = default;

    void VisitFields(FieldVisitor& v);

    // All types but String, Float, AssetObject and Vector3 keep their value in intValue.
    bool IsIntegerBased() const { return IsIntegerBased(parameterType); }
    static bool IsIntegerBased(ParameterType type) { return (0x1CCF >> static_cast<int>(type)) & 1; }

    // Clears the values (not label, ID or type).
    void Reset();
    // Copies every value field from `other`.
    void CopyValues(const ActionParameter& other);

    // Each sets one value and clears the others; objectParameterReferences stays.
    void SetValue(int value);
    void SetValue(float value);
    void SetValue(engine::Vector3 value);
    void SetValue(const std::string& value);  // text tokens are replaced
    void SetValue(const char* value) { SetValue(std::string(value)); }
    void SetValue(engine::Object* object);
    void SetValue(engine::Object* object, int objectConstantID);
    void SetValue(const AssetObject& asset);
    void SetValue(engine::Component* variablesComponent, int variableID);

    // The variable a GlobalVariable, LocalVariable or ComponentVariable parameter names, refreshed
    // from where it is stored; null for other types or when there is none.
    GVar* GetVariable() const;
    // The variables component of a ComponentVariable parameter: the one it holds, else the one on
    // the object with its authored constantID (null when there is none).
    engine::Component* VariablesComponent() const;

    std::string GetValueAsString() const;
    // What a text token shows for the parameter.
    std::string GetLabel() const;

    // The save-game text of the value, and reading it back (lenient: bad text takes the default).
    std::string GetSaveData() const;
    void LoadData(const std::string& dataString);

  private:
    void ClearValuesKeepingReferences();
};

// The first parameter with this ID; null when the list is absent or the ID negative.
ActionParameter* GetParameterWithID(std::vector<ActionParameter>* parameters, int id);

// Text-token replacement in shown texts ("[param:1]", "[var:3]", ...), done by the variables
// subsystem through its port (ActionVariablesPort); without it texts pass through unchanged.
class TextTokens {
  public:
    static std::string Convert(const std::string& text,
                               const std::vector<ActionParameter>* parameters = nullptr);
};

// The constant ID of an object's ConstantID component; 0 when it has none.
int ConstantIDOf(const engine::Object* object);

}  // namespace fw
