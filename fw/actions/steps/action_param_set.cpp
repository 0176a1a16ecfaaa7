/*
 * Writes a new value into one parameter of this list, of another scene list or of a list asset.
 * AssignValues comes first: it finds the target parameter and prepares the value in the runtime
 * fields. Run then takes the value from the source that setParamMethod names: the prepared one, a
 * global variable, a random draw, another parameter of the same target, or an Animator. The target
 * is kept as a raw pointer between the two calls. TargetParameters also serves the parameter
 * check, and the CreateNew overloads build such steps from code.
 */
#include "fw/actions/steps/action_param_set.h"

#include <cmath>
#include <random>
#include <utility>

#include "engine/animator.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/authored_asset_object.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/variables/parameter_variables.h"
#include "fw/variables/variables.h"

namespace fw {

// Returns the live vector, not a copy, so a write through it changes the list or asset itself. The
// order decides: `own` beats everything, then an asset source uses the asset, and only then is the
// scene list looked at. Null means there are no parameters to work on, such as a scene list with
// useParameters off.
std::vector<ActionParameter>* TargetParameters(bool own, std::vector<ActionParameter>* ownParameters,
                                               ActionListSource source, ActionList* list,
                                               const ActionListAsset* asset) {
    if (own) return ownParameters;
    if (source == ActionListSource::AssetFile) return asset ? asset->GetParameters() : nullptr;
    if (!list) return nullptr;
    const ActionListAsset* listAsset = list->assetFile.get();
    // A scene list that runs an asset and keeps its values in sync has its real parameters in the
    // asset; writing to the list's own copy would miss them. If one of these conditions fails, the
    // list's own parameters are used.
    if (list->source == ActionListSource::AssetFile && listAsset && list->syncParamValues &&
        listAsset->useParameters)
        return listAsset->GetParameters();
    return list->useParameters ? &list->parameters : nullptr;
}

ActionParamSet::ActionParamSet() {
    category = ActionCategory::ActionList;
    title = "Set parameter";
    description = "Sets the value of a parameter in an ActionList.";
}

// The strings are the field names used in content, so they must stay as they are when a member is
// renamed. The asset value is described in its authored form, by file.
void ActionParamSet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("actionListSource", actionListSource);
    v.Field("actionList", actionList);
    v.Field("actionListConstantID", actionListConstantID);
    v.Field("actionListAsset", actionListAsset);
    v.Field("changeOwn", changeOwn);
    v.Field("parameterID", parameterID);
    v.Field("parameterToCopyID", parameterToCopyID);
    v.Field("intValue", intValue);
    v.Field("intValueMax", intValueMax);
    v.Field("floatValue", floatValue);
    v.Field("floatValueMax", floatValueMax);
    v.Field("stringValue", stringValue);
    v.Field("sceneObjectValue", sceneObjectValue);
    v.Field("sceneObjectConstantID", sceneObjectConstantID);
    VisitAssetObjectField(v, "assetObjectValue", assetObjectValue);
    v.Field("vector3Value", vector3Value);
    v.Field("setParamMethod", setParamMethod);
    v.Field("globalVariableID", globalVariableID);
    v.Field("ownParamID", ownParamID);
    v.Field("variables", variables);
    v.Field("animator", animator);
    v.Field("animatorConstantID", animatorConstantID);
    v.Field("animatorParameterID", animatorParameterID);
    v.Field("animatorParameterName", animatorParameterName);
}

// Two parameter lists are in play. `target` holds the parameter to write and the one to copy,
// while `parameters` belongs to the list running this step and supplies values through ownParamID.
// That is how a list hands one of its own values to another list.
void ActionParamSet::AssignValues(std::vector<ActionParameter>* parameters) {
    ActionList* list = AssignFile<ActionList>(actionListConstantID, actionList.get());
    // The separate constant ID is tried first, then the one stored in the reference.
    if (!list && actionList.constantID() != 0) list = actionList.Resolve();
    std::vector<ActionParameter>* target =
        TargetParameters(changeOwn, parameters, actionListSource, list, actionListAsset.get());
    parameter_ = GetParameterWithID(target, parameterID);
    parameterToCopy_ = GetParameterWithID(target, parameterToCopyID);

    runtimeAnimator_ = AssignFile(parameters, animatorParameterID, animatorConstantID, animator.get());
    runtimeObject_ = AssignFile(sceneObjectConstantID, sceneObjectValue.get());
    if (!runtimeObject_ && sceneObjectValue.constantID() != 0) runtimeObject_ = sceneObjectValue.Resolve();
    // From here the typed values are taken as a starting point; the switch below replaces the one
    // that matters when a parameter of the running list supplies it.
    runtimeConstantID_ = sceneObjectConstantID;
    runtimeInt_ = intValue;
    runtimeFloat_ = floatValue;
    runtimeString_ = stringValue;
    runtimeAsset_ = assetObjectValue;
    runtimeVector_ = vector3Value;
    runtimeVariables_ = nullptr;
    // For a component variable, intValue holds the variable's ID, and the component comes from the
    // object in `variables`.
    runtimeVariableID_ = intValue;
    engine::Object* holder = variables.get() ? variables.get() : variables.Resolve();
    if (holder) runtimeVariables_ = holder->GetComponent<Variables>();

    // Without a target its type is unknown, so nothing more can be prepared. Run logs the warning.
    if (!parameter_) return;

    // Other methods read their source in Run and do not use ownParamID.
    if (setParamMethod == SetParamMethod::EnteredHere) {
        ActionParameter* own = GetParameterWithID(parameters, ownParamID);
        switch (parameter_->parameterType) {
            case ParameterType::SceneObject:
                runtimeObject_ = AssignFile(parameters, ownParamID, sceneObjectConstantID, runtimeObject_);
                // The ID travels with the object, so that a scene object that is not loaded can
                // still be passed on by ID. An ID of 0 or below keeps the typed one.
                if (own && own->parameterType == ParameterType::SceneObject && own->intValue > 0)
                    runtimeConstantID_ = own->intValue;
                break;
            case ParameterType::InventoryItem:
                runtimeInt_ = AssignInvItemID(parameters, ownParamID, intValue);
                break;
            case ParameterType::String:
                runtimeString_ = AssignString(parameters, ownParamID, stringValue);
                break;
            case ParameterType::Float:
                runtimeFloat_ = AssignFloat(parameters, ownParamID, floatValue);
                break;
            case ParameterType::Integer:
            case ParameterType::PopUp:
                runtimeInt_ = AssignInteger(parameters, ownParamID, intValue);
                break;
            case ParameterType::Boolean:
                // Booleans are stored as 0 or 1, and a typed value other than 1 counts as false.
                runtimeInt_ = AssignBoolean(parameters, ownParamID, intValue == 1) ? 1 : 0;
                break;
            case ParameterType::AssetObject:
                // A parameter of another type is ignored and the typed asset stays.
                if (own && own->parameterType == ParameterType::AssetObject) runtimeAsset_ = own->objectValue;
                break;
            case ParameterType::Vector3:
                runtimeVector_ = AssignVector3(parameters, ownParamID, vector3Value);
                break;
            case ParameterType::Document:
                runtimeInt_ = AssignDocumentID(parameters, ownParamID, intValue);
                break;
            case ParameterType::GlobalVariable:
            case ParameterType::LocalVariable:
                runtimeInt_ = AssignVariableID(parameters, ownParamID, intValue);
                break;
            case ParameterType::ComponentVariable:
                // Component and ID are taken together, since the ID has meaning only within its
                // component.
                if (own && own->parameterType == ParameterType::ComponentVariable) {
                    runtimeVariables_ = own->VariablesComponent();
                    runtimeVariableID_ = own->intValue;
                }
                break;
        }
    }

    // An asset's parameters cannot hold scene objects directly: they carry the constant ID.
    bool writesIntoAsset = (changeOwn && dynamic_cast<RuntimeActionList*>(parentList_)) ||
                           (!changeOwn && actionListSource == ActionListSource::AssetFile);
    // An ID that is already known is kept; the object is asked for one only when the ID is 0.
    if (parameter_->parameterType == ParameterType::SceneObject && writesIntoAsset && runtimeObject_ &&
        runtimeConstantID_ == 0) {
        runtimeConstantID_ = ConstantIDOf(runtimeObject_);
        // This only warns: Run still writes the object, with 0 as its ID.
        if (runtimeConstantID_ == 0)
            LogWarning("The object '" + runtimeObject_->name() +
                           "' needs a Constant ID component to be passed to an ActionList asset's parameter.",
                       runtimeObject_);
    }
}

// Acts on what AssignValues prepared. Each failure logs a warning and leaves the parameter as it
// was, and the return value is 0 on every path.
float ActionParamSet::Run() {
    if (!parameter_) {
        LogWarning("Cannot set parameter value since it cannot be found!");
        return 0;
    }
    ActionParameter& p = *parameter_;
    switch (setParamMethod) {
        case SetParamMethod::EnteredHere:
            switch (p.parameterType) {
                case ParameterType::SceneObject:
                    p.SetValue(runtimeObject_, runtimeConstantID_);
                    break;
                case ParameterType::String:
                    p.SetValue(runtimeString_);
                    break;
                case ParameterType::Float:
                    p.SetValue(runtimeFloat_);
                    break;
                case ParameterType::AssetObject:
                    p.SetValue(runtimeAsset_);
                    break;
                case ParameterType::Vector3:
                    p.SetValue(runtimeVector_);
                    break;
                case ParameterType::ComponentVariable:
                    p.SetValue(runtimeVariables_, runtimeVariableID_);
                    break;
                // Integer, PopUp, Boolean, InventoryItem, Document and the global and local
                // variable types all store a number or ID, which AssignValues put in runtimeInt_.
                default:
                    p.SetValue(runtimeInt_);
                    break;
            }
            break;
        case SetParamMethod::CopiedFromGlobalVariable:
            CopyGlobalVariableToParameter(globalVariableID, p);
            break;
        case SetParamMethod::Random: {
            // The generator is shared through the asset register's class, so draws made here
            // advance the same sequence as its other users. The limits are the typed ones.
            std::mt19937& random = ActionListAssetManager::Random();
            switch (p.parameterType) {
                case ParameterType::Float: {
                    // A minimum above the maximum is read as the range between the two.
                    float lo = std::min(floatValue, floatValueMax);
                    float hi = std::max(floatValue, floatValueMax);
                    // Equal or non-finite limits skip the draw and give the lower one.
                    float value = lo;
                    if (lo < hi && std::isfinite(lo) && std::isfinite(hi)) {
                        // The distribution leaves out its upper bound, so the bound is moved one
                        // float up to let hi itself be drawn. The min then catches a result
                        // rounded past hi. With 5 and 2 typed, lo is 2, hi is 5 and both ends can
                        // come up.
                        std::uniform_real_distribution<float> pick(lo, std::nextafter(hi, HUGE_VALF));
                        value = std::min(pick(random), hi);
                    }
                    p.SetValue(value);
                    break;
                }
                case ParameterType::Integer: {
                    int lo = std::min(intValue, intValueMax);
                    int hi = std::max(intValue, intValueMax);
                    // The integer distribution includes both ends: 3 and 1 typed give 1, 2 or 3.
                    // Sorting them first is required, because a lower bound above the upper one is
                    // undefined behaviour.
                    std::uniform_int_distribution<int> pick(lo, hi);
                    p.SetValue(pick(random));
                    break;
                }
                case ParameterType::Boolean: {
                    std::uniform_int_distribution<int> pick(0, 1);
                    p.SetValue(pick(random));
                    break;
                }
                case ParameterType::PopUp: {
                    int count = PopUpPresetValueCount(p.popUpID);
                    // Values are indices, so a preset with 4 values gives 0 to 3. With no values
                    // the range would be 0 to -1, which the distribution does not allow, and the
                    // parameter keeps its value.
                    if (count > 0) {
                        std::uniform_int_distribution<int> pick(0, count - 1);
                        p.SetValue(pick(random));
                    }
                    break;
                }
                default:
                    LogWarning("Parameters of type '" + std::string(EnumToName(p.parameterType)) +
                               "' cannot be set randomly.");
                    break;
            }
            break;
        }
        case SetParamMethod::CopiedFromParameter:
            if (!parameterToCopy_) {
                LogWarning("Cannot copy parameter value since it cannot be found!");
            } else {
                // The source was looked up in the target list, so copying stays within that one
                // list.
                p.CopyValues(*parameterToCopy_);
            }
            break;
        case SetParamMethod::CopiedFromAnimator: {
            // The Animator is looked up on the object at the time of the run. The checks go from
            // missing component to missing name to unsuitable type, so one warning at most is
            // logged.
            engine::Animator* animator =
                runtimeAnimator_ ? runtimeAnimator_->GetComponent<engine::Animator>() : nullptr;
            if (!animator) {
                LogWarning("Cannot set the value of parameter " + p.label +
                           ", because no Animator was found.");
            } else if (animatorParameterName.empty()) {
                LogWarning(
                    "Cannot set a parameter value from Animator because no Animator parameter was named.");
            } else if (p.parameterType == ParameterType::Float) {
                p.SetValue(animator->GetFloat(animatorParameterName));
            } else if (p.parameterType == ParameterType::Integer || p.parameterType == ParameterType::PopUp) {
                p.SetValue(animator->GetInteger(animatorParameterName));
            } else if (p.parameterType == ParameterType::Boolean) {
                // The bool is turned into 1 or 0, the form in which Boolean parameters keep their
                // value.
                p.SetValue(animator->GetBool(animatorParameterName) ? 1 : 0);
            } else {
                LogWarning("Parameters of type '" + std::string(EnumToName(p.parameterType)) +
                           "' cannot be set from an Animator.");
            }
            break;
        }
    }
    return 0;
}

namespace {
// Stores both the reference and the constant ID, the two ways AssignValues can find the list. A
// null list leaves the reference unbound and the ID 0.
std::unique_ptr<ActionParamSet> MakeFor(ActionList* list, int parameterID) {
    auto step = std::make_unique<ActionParamSet>();
    step->actionListSource = ActionListSource::InScene;
    if (list) step->actionList.Bind(list->object());
    step->actionListConstantID = list ? ConstantIDOf(list->object()) : 0;
    step->parameterID = parameterID;
    return step;
}
std::unique_ptr<ActionParamSet> MakeFor(std::shared_ptr<const ActionListAsset> asset, int parameterID) {
    auto step = std::make_unique<ActionParamSet>();
    step->actionListSource = ActionListSource::AssetFile;
    step->actionListAsset.Set(asset ? asset->name : std::string(), std::move(asset));
    step->parameterID = parameterID;
    return step;
}
}  // namespace

// The overload decides which field is filled, not the target's type. An int suits the types that
// store a number or ID, with 1 for true; if the target is a Float, Run writes floatValue and this
// number has no effect.
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(ActionList* list, int parameterID, int value) {
    auto step = MakeFor(list, parameterID);
    step->intValue = value;
    return step;
}
// Meant for Float targets: an Integer target would be given intValue, which is not set here.
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(ActionList* list, int parameterID, float value) {
    auto step = MakeFor(list, parameterID);
    step->floatValue = value;
    return step;
}
// The text goes into stringValue, which Run writes only when the target is a String parameter.
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(ActionList* list, int parameterID,
                                                          const std::string& value) {
    auto step = MakeFor(list, parameterID);
    step->stringValue = value;
    return step;
}
// The asset is passed as a shared pointer, so the step can keep it alive until it runs.
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                          int parameterID, int value) {
    auto step = MakeFor(std::move(asset), parameterID);
    step->intValue = value;
    return step;
}
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                          int parameterID, float value) {
    auto step = MakeFor(std::move(asset), parameterID);
    step->floatValue = value;
    return step;
}
std::unique_ptr<ActionParamSet> ActionParamSet::CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                          int parameterID, const std::string& value) {
    auto step = MakeFor(std::move(asset), parameterID);
    step->stringValue = value;
    return step;
}

}  // namespace fw
