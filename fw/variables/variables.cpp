/*
 * Gives the component's variables their starting values and looks them up on request. Start backs
 * up the whole list before exchanging anything with the links. The lookups return pointers into
 * vars, which stay valid only until that vector is resized.
 */
#include "fw/variables/variables.h"

namespace fw {

void Variables::Start() {
    for (GVar& v : vars) {
        v.BackupValue();
    }
    if (loadedSavedData) return;
    for (GVar& v : vars) {
        if (v.updateLinkOnStart)
            v.Download(VariableLocation::Component, this);
        else
            v.Upload(VariableLocation::Component, this);
    }
}

GVar* Variables::GetVariable(int id) {
    for (GVar& v : vars) {
        if (v.id != id) continue;
        v.Download(VariableLocation::Component, this);
        return &v;
    }
    return nullptr;
}

GVar* Variables::GetVariable(const std::string& label) {
    for (GVar& v : vars) {
        if (v.label != label) continue;
        v.Download(VariableLocation::Component, this);
        return &v;
    }
    return nullptr;
}

GVar* Variables::GetVariable(int id, VariableType type) {
    // The match is downloaded before its type is compared, and later variables with the same ID
    // are not tried.
    GVar* v = GetVariable(id);
    return v && v->type == type ? v : nullptr;
}

GVar* Variables::GetVariable(const std::string& label, VariableType type) {
    GVar* v = GetVariable(label);
    return v && v->type == type ? v : nullptr;
}

}  // namespace fw
