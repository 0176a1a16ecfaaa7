// Components that fill a list's parameters just before it runs: SetTriggerParameters (when its
// trigger runs a list) here, and SetInteractionParameters (when a hotspot interaction runs one) with
// the hotspots in fw/interaction. Values go by position: parameter i of the target takes value i of
// the chosen set.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/core/event.h"

namespace fw {

class ActionList;
class ActionListAsset;
class FW_Trigger;

struct GUIData {
    std::vector<ActionParameter> fromParameters;
    std::vector<int> parameterIDs;

    void VisitFields(FieldVisitor& v);
};

class SetParametersBase : public engine::Component, public Authored {
  public:
    GUIData initialGUIData;
    std::vector<GUIData> successiveGUIData;

    void VisitFields(FieldVisitor& v) override;

    // Index 0 (or less) is the initial set; n is successive set n - 1 (null past the end).
    const GUIData* GetFromParameters(int index) const;
    // Writes the chosen set into a scene list's parameters (its asset's when it shares them).
    void AssignParameterValues(ActionList* actionList, int runIndex = 0) const;
    void AssignParameterValues(const ActionListAsset& actionListAsset, int runIndex = 0) const;

    // Copies values by position with the SetValue form that fits each target. With `toAsset`, scene
    // objects travel as constant IDs (an object without one is sent as 0, with a warning).
    static void BulkAssignParameterValues(std::vector<ActionParameter>& target,
                                          const std::vector<ActionParameter>& values, bool toAsset,
                                          bool fromAsset);
};

class SetTriggerParameters : public SetParametersBase {
  public:
    void OnEnable() override;
    void OnDisable() override;

    engine::Handle<FW_Trigger> ownTrigger;

  private:
    Subscription subscription_;
};

}  // namespace fw
