/*
 * Copies authored parameter values into a list's or an asset's parameters. GetFromParameters picks
 * the set for the run, AssignParameterValues decides whose parameters receive it, and
 * BulkAssignParameterValues does the copying. SetTriggerParameters drives this from the trigger
 * event while it is enabled, and uses the initial set only.
 */
#include "fw/actions/steps/set_parameters_base.h"

#include "engine/object.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/runner_services.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"

namespace fw {

void GUIData::VisitFields(FieldVisitor& v) {
    v.Field("fromParameters", fromParameters);
    v.Field("parameterIDs", parameterIDs);
}

void SetParametersBase::VisitFields(FieldVisitor& v) {
    v.Field("initialGUIData", initialGUIData);
    v.Field("successiveGUIData", successiveGUIData);
}

// With two successive sets, index 0 gives the initial one, 1 and 2 the successive ones, and 3
// gives null. The pointer refers to this component's own data, so it must not outlive a change to
// successiveGUIData.
const GUIData* SetParametersBase::GetFromParameters(int index) const {
    if (index <= 0) return &initialGUIData;
    auto i = static_cast<std::size_t>(index - 1);
    return i < successiveGUIData.size() ? &successiveGUIData[i] : nullptr;
}

void SetParametersBase::BulkAssignParameterValues(std::vector<ActionParameter>& target,
                                                  const std::vector<ActionParameter>& values, bool toAsset,
                                                  bool fromAsset) {
    // The shorter list sets the limit: with 3 targets and 2 values, the third target keeps what it
    // had.
    std::size_t n = std::min(target.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        ActionParameter& t = target[i];
        const ActionParameter& v = values[i];
        // The target's type decides which field of the value is read; the value's own type is not
        // checked.
        switch (t.parameterType) {
            case ParameterType::SceneObject: {
                engine::Object* object = v.sceneObject.get();
                if (toAsset || fromAsset) {
                    // Without an object at hand, the ID already stored in the value is passed on,
                    // so a reference known only by its ID is kept.
                    int id = object ? ConstantIDOf(object) : v.intValue;
                    if (object && id == 0) {
                        FWDebug::LogWarning(
                            "The object '" + object->name() +
                                "' needs a Constant ID component to be passed to an ActionList asset.",
                            object);
                    }
                    t.SetValue(object, id);
                } else {
                    t.SetValue(object);
                }
                break;
            }
            case ParameterType::String:
                t.SetValue(v.stringValue);
                break;
            case ParameterType::Float:
                t.SetValue(v.floatValue);
                break;
            case ParameterType::AssetObject:
                t.SetValue(v.objectValue);
                break;
            case ParameterType::Vector3:
                t.SetValue(v.vector3Value);
                break;
            case ParameterType::ComponentVariable:
                // This type needs both parts: the component that holds the variables and the ID of
                // the variable in it.
                t.SetValue(v.VariablesComponent(), v.intValue);
                break;
            default:
                t.SetValue(v.intValue);
                break;
        }
    }
}

void SetParametersBase::AssignParameterValues(ActionList* actionList, int runIndex) const {
    const GUIData* data = GetFromParameters(runIndex);
    if (!actionList || !data) return;
    if (actionList->source == ActionListSource::InScene) {
        if (actionList->useParameters)
            BulkAssignParameterValues(actionList->parameters, data->fromParameters, false, false);
        return;
    }
    const ActionListAsset* asset = actionList->assetFile.get();
    // With shared values the asset's own parameters are overwritten, so whatever else reads them
    // sees the change. Otherwise only this list's parameters change.
    if (actionList->syncParamValues && asset) {
        BulkAssignParameterValues(*asset->GetParameters(), data->fromParameters, true, false);
    } else {
        BulkAssignParameterValues(actionList->parameters, data->fromParameters, false, false);
    }
}

void SetParametersBase::AssignParameterValues(const ActionListAsset& actionListAsset, int runIndex) const {
    const GUIData* data = GetFromParameters(runIndex);
    if (!data) return;
    BulkAssignParameterValues(*actionListAsset.GetParameters(), data->fromParameters, true, false);
}

void SetTriggerParameters::OnEnable() {
    ownTrigger = object()->GetComponent<FW_Trigger>();
    subscription_ = EventManager::OnRunTrigger.Subscribe([this](FW_Trigger* trigger, engine::Object*) {
        FW_Trigger* own = ownTrigger.get();
        // The event is static and reports triggers of other objects too, so those are dropped
        // here.
        if (!trigger || trigger->object() != object()) return;
        const ActionListAsset* asset =
            trigger->source == ActionListSource::AssetFile ? trigger->assetFile.get() : nullptr;
        if (!asset || asset->NumParameters() == 0) {
            AssignParameterValues(trigger, 0);
            return;
        }
        // Another trigger on the same object is served only if its asset takes as many parameters
        // as the own trigger's asset. With 2 against 3, the values by position would not fit, so
        // nothing is written.
        if (trigger != own && own && own->assetFile &&
            own->assetFile->NumParameters() != asset->NumParameters())
            return;
        AssignParameterValues(*asset, 0);
    });
}

void SetTriggerParameters::OnDisable() {
    // The subscribed callback holds `this`, so it must not stay subscribed once the component is
    // disabled.
    subscription_.Reset();
}

}  // namespace fw
