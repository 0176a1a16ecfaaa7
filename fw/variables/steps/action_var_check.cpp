/*
 * Compares a variable with an entered value or with a second variable, in two stages. AssignValues
 * resolves the references and works out the entered value in a form for each type, kept in the
 * runtime fields. CheckCondition then looks up the variables, turns away missing ones and unequal
 * types, and leaves the test itself to Compare, which chooses it by the variable's type.
 * AssignValues has to run first, or the comparison uses defaults or the values of an earlier run.
 */
#include "fw/variables/steps/action_var_check.h"

#include "fw/actions/action_parameter.h"
#include "fw/core/lerp_utils.h"
#include "fw/variables/gvar.h"
#include "fw/variables/text_tokens.h"
#include "fw/variables/variables_core.h"

namespace fw {

namespace {

// Lower case for the comparison of texts; letters outside ASCII are compared as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The order of the arguments matters: a = 3 and b = 5 satisfies LessThan, not MoreThan. A
// condition outside the four cases gives false.
bool CompareIntegers(int a, int b, IntCondition condition) {
    switch (condition) {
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

// EqualTo and NotEqualTo go through Approximately, while LessThan and MoreThan compare exactly. A
// pair that Approximately accepts can therefore pass LessThan as well.
bool CompareFloats(float a, float b, IntCondition condition) {
    switch (condition) {
        case IntCondition::EqualTo:
            return Approximately(a, b);
        case IntCondition::NotEqualTo:
            return !Approximately(a, b);
        case IntCondition::LessThan:
            return a < b;
        case IntCondition::MoreThan:
            return a > b;
    }
    return false;
}

// Objects match when the pointers are equal, which includes two nulls, or when both carry the same
// non-zero constant ID. Zero is shut out so that two different objects whose ID is 0 do not match
// each other.
bool SameObject(engine::Object* a, engine::Object* b) {
    if (a == b) return true;
    int idA = ConstantIDOf(a);
    return idA != 0 && idA == ConstantIDOf(b);
}

}  // namespace

ActionVarCheck::ActionVarCheck() {
    category = ActionCategory::Variable;
    title = "Check";
    description = "Queries the value of a Global, Local or Component variable.";
}

void ActionVarCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    target.VisitFields(v);
    v.Field("checkParameterID", checkParameterID);
    v.Field("getVarMethod", getVarMethod);
    // The second reference is visited field by field, under names of its own, and without its
    // location, because AssignValues derives that from getVarMethod.
    v.Field("compareVariableID", compare.variableID);
    v.Field("compareParameterID", compare.parameterID);
    v.Field("compareVariables", compare.variables);
    v.Field("compareVariablesConstantID", compare.variablesConstantID);
    v.Field("boolValue", boolValue);
    v.Field("boolCondition", boolCondition);
    v.Field("intValue", intValue);
    v.Field("intCondition", intCondition);
    v.Field("floatValue", floatValue);
    v.Field("stringValue", stringValue);
    v.Field("checkCase", checkCase);
    v.Field("vector3Value", vector3Value);
    v.Field("vectorCondition", vectorCondition);
    v.Field("sceneObjectValue", sceneObjectValue);
    v.Field("sceneObjectConstantID", sceneObjectConstantID);
    v.Field("objectValueName", objectValueName);
}

void ActionVarCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    target.Resolve(parameters, parentList_);
    switch (getVarMethod) {
        case GetVarMethod::EnteredValue:
            break;
        case GetVarMethod::GlobalVariable:
            compare.location = VariableLocation::Global;
            break;
        case GetVarMethod::LocalVariable:
            compare.location = VariableLocation::Local;
            break;
        case GetVarMethod::ComponentVariable:
            compare.location = VariableLocation::Component;
            break;
    }
    // Must follow the switch, so that Resolve works with the location just chosen. For an entered
    // value, compare stays unresolved and CheckCondition does not touch it.
    if (getVarMethod != GetVarMethod::EnteredValue) compare.Resolve(parameters, parentList_);

    // The one parameter ID is offered to each conversion, since the variable's type is not looked
    // at until the check. Compare then reads just the runtime field that suits the type.
    runtimeBool_ = AssignBoolean(parameters, checkParameterID, boolValue == BoolValue::True);
    runtimeInt_ = AssignInteger(parameters, checkParameterID, intValue);
    runtimeFloat_ = AssignFloat(parameters, checkParameterID, floatValue);
    // The parameter's text is picked before the conversion, so tokens inside a text that came from
    // a parameter are converted too.
    runtimeString_ =
        AdvGame::ConvertTokens(AssignString(parameters, checkParameterID, stringValue),
                               variables_core::kOriginalLanguage, LocalVariablesFor(parentList_), parameters);
    runtimeVector_ = AssignVector3(parameters, checkParameterID, vector3Value);
    runtimeObject_ =
        AssignFile(parameters, checkParameterID, sceneObjectConstantID, sceneObjectValue.Resolve());
    // An empty name gives an empty asset without a retrieval. A parameter of type AssetObject then
    // replaces the result, even when a name was entered.
    runtimeAsset_ = objectValueName.empty() ? AssetObject{} : LoadableAssets::Retrieve(objectValueName);
    if (ActionParameter* p = GetParameterWithID(parameters, checkParameterID);
        p && p->parameterType == ParameterType::AssetObject)
        runtimeAsset_ = p->objectValue;
}

bool ActionVarCheck::CheckCondition() {
    GVar* var = target.variable();
    GVar* other = nullptr;
    if (getVarMethod != GetVarMethod::EnteredValue) other = compare.variable();
    // Past this test a null other can only mean that an entered value is compared, and Compare
    // relies on that.
    if (!var || (getVarMethod != GetVarMethod::EnteredValue && !other)) {
        LogWarning("Cannot check state of variable since it cannot be found!");
        return false;
    }
    // Compare switches on the left variable's type and reads the same field from both sides, so
    // mixed pairs must stop here. Even an Integer and a PopUp, which share the val field, are
    // refused.
    if (other && other->type != var->type) {
        LogWarning("Cannot compare " + var->label + " and " + other->label +
                   " as they are not the same type!");
        return false;
    }
    return Compare(*var, other);
}

// Each case takes its right-hand side from other when there is one, else from the runtime fields.
// boolCondition serves booleans, texts, scene objects and assets; numbers and vectors have
// conditions of their own.
bool ActionVarCheck::Compare(const GVar& var, const GVar* other) const {
    const bool equal = boolCondition == BoolCondition::EqualTo;
    switch (var.type) {
        case VariableType::Boolean: {
            bool value = other ? other->val == 1 : runtimeBool_;
            // Comparing the match with equal inverts it when needed: true against false is no
            // match, so EqualTo gives false == true, which is false, and the opposite condition
            // gives false == false, which is true.
            return (var.BooleanValue() == value) == equal;
        }
        case VariableType::Integer:
        case VariableType::PopUp:
            return CompareIntegers(var.val, other ? other->val : runtimeInt_, intCondition);
        case VariableType::Float:
            return CompareFloats(var.floatVal, other ? other->floatVal : runtimeFloat_, intCondition);
        case VariableType::String: {
            std::string a = var.textVal;
            std::string b = other ? other->textVal : runtimeString_;
            // Both texts are local copies, so lowering them leaves the variables unchanged.
            if (!checkCase) {
                a = Lower(std::move(a));
                b = Lower(std::move(b));
            }
            return (a == b) == equal;
        }
        case VariableType::Vector3: {
            if (vectorCondition == VectorCondition::EqualTo) {
                engine::Vector3 value = other ? other->vector3Val : runtimeVector_;
                // The limit applies to the squared distance, so points less than 0.00001 apart
                // count as equal.
                return (var.vector3Val - value).SqrMagnitude() < 1e-10f;
            }
            // The other vector condition compares lengths. Between two variables the squares order
            // the same way, so no root is needed; an entered value is a plain length in
            // runtimeFloat_, not a vector. For example, (3, 4, 0) has length 5 and passes against
            // 4 but not against 5.
            if (other) return var.vector3Val.SqrMagnitude() > other->vector3Val.SqrMagnitude();
            return var.vector3Val.Magnitude() > runtimeFloat_;
        }
        case VariableType::SceneObject: {
            engine::Object* value = other ? other->SceneObjectValue() : runtimeObject_.get();
            return SameObject(var.SceneObjectValue(), value) == equal;
        }
        case VariableType::AssetObject: {
            const AssetObject& value = other ? other->AssetObjectValue() : runtimeAsset_;
            return (var.AssetObjectValue() == value) == equal;
        }
    }
    return false;
}

}  // namespace fw
