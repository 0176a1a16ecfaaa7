// ActionVarPreset ("Variable: Assign preset"): applies a preset to the globals, or, for location
// Local, to the scene's locals.
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/variable_enums.h"

namespace fw {

class ActionVarPreset : public Action {
  public:
    ActionVarPreset();
    FW_ACTION_CLONE(ActionVarPreset)

    VariableLocation location = VariableLocation::Global;
    int presetID = 0;
    // An Integer parameter that may give the preset ID.
    int presetParameterID = -1;
    bool ignoreOptionLinked = false;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
    int runtimePresetID_ = 0;
};

}  // namespace fw
