// LocalVariables: the variables and presets of one scene, on the scene's game engine object.
//
// The static helpers work on the given component, or on the current scene's when none is given.
// Unlike the globals, locals have no links to outside data.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/core/variables_port.h"
#include "fw/variables/gvar.h"
#include "fw/variables/var_preset.h"

namespace fw {

class LocalVariables : public engine::Component, public Authored, public LocalVariablesPort {
  public:
    std::vector<GVar> localVars;
    std::vector<VarPreset> varPresets;

    void VisitFields(FieldVisitor& v) override {
        v.Field("localVars", localVars);
        v.Field("varPresets", varPresets);
    }

    // Told by the scene's start-up: builds the locals' translations.
    void OnInitGameEngine() override;

    // The current scene's component, or null.
    static LocalVariables* Current();

    static GVar* GetVariable(int id, LocalVariables* localVariables = nullptr);
    static GVar* GetVariable(const std::string& label, LocalVariables* localVariables = nullptr);

    // An unknown ID warns "Variable with ID=<id> not found!" and gives 0, false, "" or the zero
    // vector; setters then do nothing.
    static int GetIntegerValue(int id, LocalVariables* localVariables = nullptr);
    static bool GetBooleanValue(int id, LocalVariables* localVariables = nullptr);
    static float GetFloatValue(int id, LocalVariables* localVariables = nullptr);
    static engine::Vector3 GetVector3Value(int id, LocalVariables* localVariables = nullptr);
    static std::string GetStringValue(int id, int languageNumber = 0,
                                      LocalVariables* localVariables = nullptr);
    static std::string GetPopupValue(int id, int languageNumber = 0,
                                     LocalVariables* localVariables = nullptr);
    static void SetIntegerValue(int id, int value, LocalVariables* localVariables = nullptr);
    static void SetBooleanValue(int id, bool value, LocalVariables* localVariables = nullptr);
    static void SetFloatValue(int id, float value, LocalVariables* localVariables = nullptr);
    static void SetVector3Value(int id, const engine::Vector3& value,
                                LocalVariables* localVariables = nullptr);
    static void SetStringValue(int id, const std::string& value, LocalVariables* localVariables = nullptr);
    static void SetPopupValue(int id, int value, LocalVariables* localVariables = nullptr) {
        SetIntegerValue(id, value, localVariables);
    }

    // Null without a component.
    static std::vector<GVar>* GetAllVars(LocalVariables* localVariables = nullptr);
    static void BackupAllValues(LocalVariables* localVariables = nullptr);
    static void AssignFromPreset(const VarPreset& preset, LocalVariables* localVariables = nullptr);
    static void AssignFromPreset(int presetID, LocalVariables* localVariables = nullptr);
    static const VarPreset* GetPreset(int presetID, LocalVariables* localVariables = nullptr);
};

}  // namespace fw
