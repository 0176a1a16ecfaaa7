// The authored content of the variables manager asset: the global variables, their presets and the
// shared pop-up label lists. The manager asset (VariablesManager) is made of these fields.
#pragma once

#include <vector>

#include "fw/content/fields.h"
#include "fw/variables/gvar.h"
#include "fw/variables/var_preset.h"

namespace fw {

struct VariablesManagerFields {
    std::vector<GVar> vars;
    std::vector<VarPreset> varPresets;
    bool updateRuntime = true;  // editor use
    std::vector<PopUpLabelData> popUpLabelData;

    void VisitFields(FieldVisitor& v) {
        v.Field("vars", vars);
        v.Field("varPresets", varPresets);
        v.Field("updateRuntime", updateRuntime);
        v.Field("popUpLabelData", popUpLabelData);
    }

    // The first match, or null.
    const GVar* GetVariable(int id) const;
    // The first match, or null (always null for IDs of 0 or less: shared lists count from 1).
    const PopUpLabelData* GetPopUpLabelData(int id) const;
    const VarPreset* GetPreset(int presetID) const;
};

}  // namespace fw
