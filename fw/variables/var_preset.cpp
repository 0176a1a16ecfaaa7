/*
 * Records variables' values in presets and finds them again by variable ID. A PresetValue takes
 * its values from the variable when it is built, and a VarPreset keeps a list of them that both
 * lookups search from the front.
 */
#include "fw/variables/var_preset.h"

#include "fw/actions/action_parameter.h"
#include "fw/variables/gvar.h"

namespace fw {

PresetValue::PresetValue(const GVar& variable)
    : id(variable.id),
      val(variable.val),
      floatVal(variable.floatVal),
      textVal(variable.textVal),
      vector3Val(variable.vector3Val),
      sceneObjectVal(variable.sceneObjectVal),
      objectVal(variable.objectVal) {}

// `objectVal` is not visited, so an asset passes through the fields only as the name in `textVal`,
// from which Asset() looks it up.
void PresetValue::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("val", val);
    v.Field("floatVal", floatVal);
    v.Field("textVal", textVal);
    v.Field("vector3Val", vector3Val);
    v.Field("sceneObjectVal", sceneObjectVal);
}

engine::Object* PresetValue::SceneObject() const {
    return sceneObjectVal.Resolve();
}

AssetObject PresetValue::Asset() const {
    // An asset already held wins over the name. With neither, the empty `objectVal` is returned
    // without a lookup.
    if (objectVal || textVal.empty()) return objectVal;
    return LoadableAssets::Retrieve(textVal);
}

VarPreset::VarPreset(const std::vector<GVar>& variables, const std::vector<int>& idArray) {
    ID = AssignUniqueID(idArray);
    presetValues.reserve(variables.size());
    for (const GVar& v : variables) presetValues.emplace_back(v);
}

void VarPreset::VisitFields(FieldVisitor& v) {
    v.Field("label", label);
    v.Field("ID", ID);
    v.Field("presetValues", presetValues);
}

PresetValue& VarPreset::GetPresetValue(const GVar& variable) {
    for (PresetValue& p : presetValues)
        if (p.id == variable.id) return p;
    // The returned reference points into the vector, so a later call that adds an entry may
    // invalidate it.
    presetValues.emplace_back(variable);
    return presetValues.back();
}

const PresetValue* VarPreset::FindPresetValue(int variableID) const {
    for (const PresetValue& p : presetValues)
        if (p.id == variableID) return &p;
    return nullptr;
}

}  // namespace fw
