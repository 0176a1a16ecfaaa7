// Variables: a component that gives any scene object variables of its own (location Component).
// Its values are saved by the object's remember component.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/variables/gvar.h"

namespace fw {

class Variables : public engine::Component, public Authored {
  public:
    std::vector<GVar> vars;
    // Set by the remember component once it has restored saved values, so that starting does not
    // overwrite them from the links.
    bool loadedSavedData = false;

    void VisitFields(FieldVisitor& v) override { v.Field("vars", vars); }

    // Builds translations and backups; then, unless saved values were restored, takes each value
    // from its link (updateLinkOnStart) or pushes it there.
    void Start() override;

    // The first match, downloaded from its link first; null when absent (or of another type).
    GVar* GetVariable(int id);
    GVar* GetVariable(const std::string& label);
    GVar* GetVariable(int id, VariableType type);
    GVar* GetVariable(const std::string& label, VariableType type);
};

}  // namespace fw
