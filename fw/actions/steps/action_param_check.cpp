/*
 * Tests one parameter against a typed value or against a second parameter of the same list.
 * AssignValues must run first: it turns the stored IDs and references into pointers to the
 * parameters, the scene object and the Variables component. GetNextOutputIndex then rejects
 * unusable setups with -1 and otherwise maps the result of CheckCondition to output 0 or 1.
 * CheckCondition chooses the comparison by the type of the tested parameter, and a second
 * parameter counts only when its type suits that comparison.
 */
#include "fw/actions/steps/action_param_check.h"

#include "fw/actions/action_list.h"
#include "fw/actions/authored_asset_object.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/core/kick_starter.h"
#include "fw/variables/parameter_variables.h"
#include "fw/variables/variables.h"

namespace fw {

ActionParamCheck::ActionParamCheck() {
    category = ActionCategory::ActionList;
    title = "Check parameter";
    description = "Queries the value of parameters defined in the parent ActionList.";
}

// The strings are the field names used in content and must stay stable. The asset goes through
// VisitAssetObjectField because content writes it as an object naming a file.
void ActionParamCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("actionListSource", actionListSource);
    v.Field("actionListAsset", actionListAsset);
    v.Field("actionList", actionList);
    v.Field("actionListConstantID", actionListConstantID);
    v.Field("parameterID", parameterID);
    v.Field("compareParameterID", compareParameterID);
    v.Field("checkOwn", checkOwn);
    v.Field("intValue", intValue);
    v.Field("floatValue", floatValue);
    v.Field("intCondition", intCondition);
    v.Field("stringValue", stringValue);
    v.Field("compareVariableID", compareVariableID);
    v.Field("compareVariables", compareVariables);
    v.Field("vector3Value", vector3Value);
    v.Field("compareObject", compareObject);
    v.Field("compareObjectConstantID", compareObjectConstantID);
    VisitAssetObjectField(v, "compareAssetObject", compareAssetObject);
    v.Field("boolValue", boolValue);
    v.Field("boolCondition", boolCondition);
    v.Field("vectorCondition", vectorCondition);
    v.Field("sceneObjectCompareType", sceneObjectCompareType);
}

// Both parameter IDs are looked up in the same target list, so a parameter of this list cannot be
// compared with one of another list. The pointers lead into that list's vector and are refreshed
// on each call.
void ActionParamCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    ActionList* list = AssignFile<ActionList>(actionListConstantID, actionList.get());
    // Second attempt: when the separate constant ID finds nothing, the reference's own constant ID
    // is resolved.
    if (!list && actionList.constantID() != 0) list = actionList.Resolve();
    std::vector<ActionParameter>* target =
        TargetParameters(checkOwn, parameters, actionListSource, list, actionListAsset.get());
    parameter_ = GetParameterWithID(target, parameterID);
    compareParameter_ = GetParameterWithID(target, compareParameterID);
    runtimeCompareObject_ = AssignFile(compareObjectConstantID, compareObject.get());
    if (!runtimeCompareObject_ && compareObject.constantID() != 0)
        runtimeCompareObject_ = compareObject.Resolve();
    engine::Object* holder = compareVariables.get() ? compareVariables.get() : compareVariables.Resolve();
    runtimeCompareVariables_ = holder ? holder->GetComponent<Variables>() : nullptr;
}

// For the ID-based types a compareVariableID of -1 stops the check even when a second parameter is
// set. A missing parameter also gives -1, before CheckCondition could log its warning.
int ActionParamCheck::GetNextOutputIndex() {
    if (!parameter_) return -1;
    switch (parameter_->parameterType) {
        case ParameterType::InventoryItem:
        case ParameterType::GlobalVariable:
        case ParameterType::LocalVariable:
        case ParameterType::Document:
        case ParameterType::ComponentVariable:
            if (compareVariableID == -1) return -1;
            break;
        default:
            break;
    }
    return CheckCondition() ? 0 : 1;
}

namespace {
bool CompareInts(int a, int b, IntCondition c) {
    switch (c) {
        case IntCondition::EqualTo:
            return a == b;
        case IntCondition::NotEqualTo:
            return a != b;
        case IntCondition::LessThan:
            return a < b;
        case IntCondition::MoreThan:
            return a > b;
    }
    return false;
}
// Accepts null, so callers can test the optional second parameter without a check of their own.
bool Is(const ActionParameter* p, ParameterType t) {
    return p && p->parameterType == t;
}
}  // namespace

bool ActionParamCheck::CheckCondition() {
    if (!parameter_) {
        LogWarning("Cannot check state of variable since it cannot be found!");
        return false;
    }
    const ActionParameter& p = *parameter_;
    const ActionParameter* cmp = compareParameter_;
    switch (p.parameterType) {
        case ParameterType::SceneObject: {
            // In this mode the parameter's stored ID is compared as a plain number, and no object
            // has to be loaded.
            if (sceneObjectCompareType == SceneObjectCompareType::ConstantID) {
                int value = Is(cmp, ParameterType::Integer) ? cmp->intValue : intValue;
                return p.intValue == value;
            }
            engine::Object* object = runtimeCompareObject_;
            int id = compareObjectConstantID;
            if (Is(cmp, ParameterType::SceneObject)) {
                object = cmp->sceneObject.get();
                id = cmp->intValue;
            }
            if (object && object == p.sceneObject.get()) return true;
            // An ID match covers an object that is not loaded: a parameter holding only ID 512
            // equals a comparison object with ID 512. The test for 0 matters because 0 means no
            // ID, and two different objects without one would otherwise match.
            if (id != 0 && id == p.intValue) return true;
            return !object && !p.sceneObject.get();
        }
        case ParameterType::InventoryItem: {
            if (cmp && cmp->parameterType == p.parameterType) return p.intValue == cmp->intValue;
            int fetchedID = 0;
            if (!KickStarter::inventoryPort().FetchItem(compareVariableID, fetchedID)) return false;
            return p.intValue == fetchedID;
        }
        case ParameterType::Document:
            return cmp && cmp->parameterType == p.parameterType && p.intValue == cmp->intValue;
        case ParameterType::GlobalVariable:
        case ParameterType::LocalVariable: {
            // The types must be identical: a local variable parameter is not compared with a
            // global one, and the typed compareVariableID is used instead. An ID that no variable
            // has gives false.
            if (cmp && cmp->parameterType == p.parameterType) return p.intValue == cmp->intValue;
            int fetchedID = 0;
            if (!VariableExists(p.parameterType, compareVariableID, fetchedID)) return false;
            return p.intValue == fetchedID;
        }
        case ParameterType::String: {
            // Tokens are converted in the typed text only; the text of a second parameter is
            // compared as it stands. The comparison is exact, including case.
            std::string value =
                Is(cmp, ParameterType::String) ? cmp->stringValue : TextTokens::Convert(stringValue);
            bool equal = p.stringValue == value;
            return boolCondition == BoolCondition::EqualTo ? equal : !equal;
        }
        case ParameterType::Float: {
            float value = Is(cmp, ParameterType::Float) ? cmp->floatValue : floatValue;
            // Equality allows a tolerance but the order tests do not, so 1 and 1.0000005 count as
            // equal while the first is also less than the second.
            switch (intCondition) {
                case IntCondition::EqualTo:
                    return runner::Approximately(p.floatValue, value);
                case IntCondition::NotEqualTo:
                    return !runner::Approximately(p.floatValue, value);
                case IntCondition::LessThan:
                    return p.floatValue < value;
                case IntCondition::MoreThan:
                    return p.floatValue > value;
            }
            return false;
        }
        case ParameterType::Integer:
        case ParameterType::PopUp: {
            // Integer and PopUp both keep their value in intValue, so either can be compared with
            // the other.
            int value = cmp && (cmp->parameterType == ParameterType::Integer ||
                                cmp->parameterType == ParameterType::PopUp)
                            ? cmp->intValue
                            : intValue;
            return CompareInts(p.intValue, value, intCondition);
        }
        case ParameterType::Boolean: {
            // BoolValue is numbered 0 and 1 to match the parameter's intValue. With a parameter of
            // 1, True and NotEqualTo, `equal` is true, the result is false and output 1 follows.
            int value = Is(cmp, ParameterType::Boolean) ? cmp->intValue : static_cast<int>(boolValue);
            bool equal = p.intValue == value;
            return boolCondition == BoolCondition::EqualTo ? equal : !equal;
        }
        case ParameterType::AssetObject: {
            AssetObject value = Is(cmp, ParameterType::AssetObject) ? cmp->objectValue : compareAssetObject;
            // No asset on either side counts as equal.
            if (!value) return !p.objectValue;
            return p.objectValue == value;
        }
        case ParameterType::Vector3: {
            if (vectorCondition == VectorCondition::EqualTo) {
                engine::Vector3 value = Is(cmp, ParameterType::Vector3) ? cmp->vector3Value : vector3Value;
                // The squared distance is tested, which saves a square root: vectors less than
                // 0.00001 apart are equal.
                return (p.vector3Value - value).SqrMagnitude() < 1e-10f;
            }
            // The second parameter must be a Float here, not a Vector3. The test is strict: (3, 4,
            // 0) has magnitude 5 and fails against 5.
            float value = Is(cmp, ParameterType::Float) ? cmp->floatValue : floatValue;
            return p.vector3Value.Magnitude() > value;
        }
        case ParameterType::ComponentVariable: {
            // Variable IDs belong to their component, so the same ID on two components means two
            // different variables and both parts must match.
            if (Is(cmp, ParameterType::ComponentVariable))
                return p.intValue == cmp->intValue && p.VariablesComponent() == cmp->VariablesComponent();
            return p.intValue == compareVariableID && p.VariablesComponent() == runtimeCompareVariables_;
        }
    }
    return false;
}

}  // namespace fw
