// Presets: stored sets of variable values that restore many variables at once.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "fw/actions/asset_object.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"

namespace fw {

class GVar;

// A copy of one variable's values. An asset value is authored by name (`textVal`).
struct PresetValue {
    int id = 0;
    int val = 0;
    float floatVal = 0;
    std::string textVal;
    engine::Vector3 vector3Val;
    mutable SceneRef<engine::Object> sceneObjectVal;
    AssetObject objectVal;

    PresetValue() = default;
    // The current values of `variable`.
    explicit PresetValue(const GVar& variable);

    void VisitFields(FieldVisitor& v);

    engine::Object* SceneObject() const;
    // The asset, looked up by name when only the name is known.
    AssetObject Asset() const;
};

class VarPreset {
  public:
    std::string label = "New preset";
    int ID = 0;
    std::vector<PresetValue> presetValues;

    VarPreset() = default;
    // A preset of the current values of `variables`, with an ID not in `idArray`.
    VarPreset(const std::vector<GVar>& variables, const std::vector<int>& idArray);

    void VisitFields(FieldVisitor& v);

    // The entry for `variable`'s ID, made from its current values (and kept) when there is none.
    PresetValue& GetPresetValue(const GVar& variable);
    // The entry for an ID, or null.
    const PresetValue* FindPresetValue(int variableID) const;
};

}  // namespace fw
