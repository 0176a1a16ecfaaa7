/*
 * Finds, reads, changes and presets the variables of one LocalVariables component. Lookups first
 * settle which component to use: the one passed in or, for null, the one variables_core reports as
 * current. The typed getters and setters go through Existing, which warns about an unknown ID,
 * while GetVariable, GetAllVars and GetPreset answer null quietly. Values are changed in place in
 * localVars, so a returned pointer is good only while that vector is not resized or rebuilt.
 */
#include "fw/variables/local_variables.h"

#include "fw/core/fw_debug.h"
#include "fw/variables/variables_core.h"

namespace fw {

namespace {

// The result is still null when nothing is given and no scene component is current, so callers
// check it before touching its lists.
LocalVariables* Resolve(LocalVariables* given) {
    return given ? given : variables_core::CurrentLocalVariables();
}

// The variable, or null after warning that it is missing.
GVar* Existing(int id, LocalVariables* localVariables) {
    // A missing component ends in the same warning as an unknown ID, because GetVariable returns
    // null for both.
    if (GVar* v = LocalVariables::GetVariable(id, localVariables)) return v;
    FWDebug::LogWarning("Variable with ID=" + std::to_string(id) + " not found!");
    return nullptr;
}

}  // namespace

void LocalVariables::OnInitGameEngine() {}

LocalVariables* LocalVariables::Current() {
    return variables_core::CurrentLocalVariables();
}

// Scans in list order and stops at the first match, so the order of localVars decides between
// variables that share an ID.
GVar* LocalVariables::GetVariable(int id, LocalVariables* localVariables) {
    LocalVariables* lv = Resolve(localVariables);
    if (!lv) return nullptr;
    for (GVar& v : lv->localVars)
        if (v.id == id) return &v;
    return nullptr;
}

GVar* LocalVariables::GetVariable(const std::string& label, LocalVariables* localVariables) {
    LocalVariables* lv = Resolve(localVariables);
    if (!lv) return nullptr;
    for (GVar& v : lv->localVars)
        if (v.label == label) return &v;
    return nullptr;
}

// Zero is also an ordinary value, so the result alone cannot show that the variable is missing;
// GetVariable can be tested for null instead.
int LocalVariables::GetIntegerValue(int id, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->IntegerValue() : 0;
}

bool LocalVariables::GetBooleanValue(int id, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->BooleanValue() : false;
}

float LocalVariables::GetFloatValue(int id, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->FloatValue() : 0.0f;
}

engine::Vector3 LocalVariables::GetVector3Value(int id, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->Vector3Value() : engine::Vector3{};
}

std::string LocalVariables::GetStringValue(int id, int languageNumber, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->GetValue(languageNumber) : "";
}

std::string LocalVariables::GetPopupValue(int id, int languageNumber, LocalVariables* localVariables) {
    GVar* v = Existing(id, localVariables);
    return v ? v->GetValue(languageNumber) : "";
}

// The change ends in localVars: unlike the global setters, no Upload follows.
void LocalVariables::SetIntegerValue(int id, int value, LocalVariables* localVariables) {
    if (GVar* v = Existing(id, localVariables)) v->SetIntegerValue(value);
}

void LocalVariables::SetBooleanValue(int id, bool value, LocalVariables* localVariables) {
    if (GVar* v = Existing(id, localVariables)) v->SetBooleanValue(value);
}

void LocalVariables::SetFloatValue(int id, float value, LocalVariables* localVariables) {
    if (GVar* v = Existing(id, localVariables)) v->SetFloatValue(value);
}

void LocalVariables::SetVector3Value(int id, const engine::Vector3& value, LocalVariables* localVariables) {
    if (GVar* v = Existing(id, localVariables)) v->SetVector3Value(value);
}

void LocalVariables::SetStringValue(int id, const std::string& value, LocalVariables* localVariables) {
    if (GVar* v = Existing(id, localVariables)) v->SetTextValue(value);
}

std::vector<GVar>* LocalVariables::GetAllVars(LocalVariables* localVariables) {
    LocalVariables* lv = Resolve(localVariables);
    return lv ? &lv->localVars : nullptr;
}

void LocalVariables::BackupAllValues(LocalVariables* localVariables) {
    if (auto* vars = GetAllVars(localVariables))
        for (GVar& v : *vars) v.BackupValue();
}

void LocalVariables::AssignFromPreset(const VarPreset& preset, LocalVariables* localVariables) {
    auto* vars = GetAllVars(localVariables);
    if (!vars) return;
    // Matching is by ID, not by position. With variables 1, 2, 3 and preset entries for 2 and 9,
    // only variable 2 is assigned and entry 9 is ignored. There is no break, so repeated entries
    // for one ID are applied in preset order.
    for (GVar& v : *vars)
        for (const PresetValue& value : preset.presetValues)
            if (value.id == v.id) v.AssignPreset(value);
}

void LocalVariables::AssignFromPreset(int presetID, LocalVariables* localVariables) {
    LocalVariables* lv = Resolve(localVariables);
    if (const VarPreset* preset = GetPreset(presetID, lv)) {
        // The preset lives in the same component whose variables it changes; copy it first so that
        // nothing it refers to can move meanwhile.
        VarPreset copy = *preset;
        // Passing lv on keeps the change in the component the preset was read from.
        AssignFromPreset(copy, lv);
    }
}

const VarPreset* LocalVariables::GetPreset(int presetID, LocalVariables* localVariables) {
    LocalVariables* lv = Resolve(localVariables);
    if (!lv) return nullptr;
    for (const VarPreset& p : lv->varPresets)
        if (p.ID == presetID) return &p;
    return nullptr;
}

}  // namespace fw
