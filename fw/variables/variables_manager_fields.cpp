/*
 * Finds authored entries by ID with linear scans, so among duplicate IDs the earliest entry wins.
 * The returned pointers refer into the vectors and last only until those change.
 */
#include "fw/variables/variables_manager_fields.h"

namespace fw {

const GVar* VariablesManagerFields::GetVariable(int id) const {
    for (const GVar& v : vars)
        if (v.id == id) return &v;
    return nullptr;
}

const PopUpLabelData* VariablesManagerFields::GetPopUpLabelData(int id) const {
    if (id <= 0) return nullptr;
    for (const PopUpLabelData& p : popUpLabelData)
        if (p.id == id) return &p;
    return nullptr;
}

const VarPreset* VariablesManagerFields::GetPreset(int presetID) const {
    for (const VarPreset& p : varPresets)
        if (p.ID == presetID) return &p;
    return nullptr;
}

}  // namespace fw
