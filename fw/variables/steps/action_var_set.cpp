/*
 * Gives a variable a new value, which may replace the old one, add to it, be random, or come from
 * a formula, an animator or a menu element. AssignValues must run first: it resolves the target
 * and fills the runtime fields that SetVariable reads. Run and Skip share SetVariable and differ
 * only in doSkip, which makes increases of numbers start from the variable's backup value.
 * Whatever the type, a variable that was found is uploaded and the change is then announced.
 */
#include "fw/variables/steps/action_var_set.h"

#include "fw/core/kick_starter.h"
#include "fw/variables/gvar.h"
#include "fw/variables/text_tokens.h"
#include "fw/variables/variables_core.h"

namespace fw {

ActionVarSet::ActionVarSet() {
    category = ActionCategory::Variable;
    title = "Set";
    description = "Sets the value of a Global, Local or Component variable.";
}

void ActionVarSet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    target.VisitFields(v);
    v.Field("setParameterID", setParameterID);
    // The method is split over several fields: setVarMethod serves numbers and PopUps,
    // setVarMethodIntBool selects the animator as the source, and strings and vectors have one
    // each.
    v.Field("setVarMethod", setVarMethod);
    v.Field("setVarMethodString", setVarMethodString);
    v.Field("setVarMethodIntBool", setVarMethodIntBool);
    v.Field("setVarMethodVector", setVarMethodVector);
    v.Field("intValue", intValue);
    v.Field("floatValue", floatValue);
    v.Field("boolValue", boolValue);
    v.Field("stringValue", stringValue);
    v.Field("formula", formula);
    v.Field("vector3Value", vector3Value);
    v.Field("sceneObjectValue", sceneObjectValue);
    v.Field("sceneObjectConstantID", sceneObjectConstantID);
    v.Field("objectValueName", objectValueName);
    v.Field("lineID", lineID);
    v.Field("menuName", menuName);
    v.Field("elementName", elementName);
    v.Field("slotNumber", slotNumber);
    v.Field("slotNumberParameterID", slotNumberParameterID);
    v.Field("slotAccountsForOffset", slotAccountsForOffset);
    v.Field("animator", animator);
    v.Field("parameterName", parameterName);
}

void ActionVarSet::AssignValues(std::vector<ActionParameter>* parameters) {
    target.Resolve(parameters, parentList_);
    LocalVariables* locals = LocalVariablesFor(parentList_);
    int language = variables_core::kOriginalLanguage;

    runtimeInt_ = AssignInteger(parameters, setParameterID, intValue);
    runtimeFloat_ = AssignFloat(parameters, setParameterID, floatValue);
    runtimeBool_ = AssignBoolean(parameters, setParameterID, boolValue == BoolValue::True);
    // Tokens are converted here, not in SetVariable, so the text and the formula reflect the state
    // at the time of this call. A text supplied by a parameter is converted too.
    runtimeString_ = AdvGame::ConvertTokens(AssignString(parameters, setParameterID, stringValue), language,
                                            locals, parameters);
    runtimeFormula_ = AdvGame::ConvertTokens(formula, language, locals, parameters);
    runtimeVector_ = AssignVector3(parameters, setParameterID, vector3Value);
    runtimeObject_ =
        AssignFile(parameters, setParameterID, sceneObjectConstantID, sceneObjectValue.Resolve());
    // The asset is retrieved again only when the name has changed or none is held, so repeated
    // runs reuse it. The parameter's asset goes to runtimeAsset_ alone and leaves this kept one in
    // place.
    if (objectValue.name != objectValueName || !objectValue) {
        objectValue = objectValueName.empty() ? AssetObject{} : LoadableAssets::Retrieve(objectValueName);
    }
    runtimeAsset_ = objectValue;
    if (ActionParameter* p = GetParameterWithID(parameters, setParameterID);
        p && p->parameterType == ParameterType::AssetObject)
        runtimeAsset_ = p->objectValue;
    runtimeSlot_ = AssignInteger(parameters, slotNumberParameterID, slotNumber);
    runtimeAnimator_ = animator.Resolve();
}

float ActionVarSet::Run() {
    SetVariable(false);
    return 0;
}

void ActionVarSet::Skip() {
    SetVariable(true);
}

void ActionVarSet::SetVariable(bool doSkip) {
    GVar* var = target.variable();
    // A missing variable ends the step here, before any upload or notification.
    if (!var) return;
    engine::Animator* anim = runtimeAnimator_.get();
    const bool fromAnimator = setVarMethodIntBool == SetVarMethodIntBool::SetAsAnimatorParameter;
    // Both an animator and a parameter name are needed. Without them the animator source yields
    // false or zero, and the null pointer is not followed.
    const bool animatorReady = anim && !parameterName.empty();
    // A value read from the animator is set as it is.
    const SetVarMethod method = fromAnimator ? SetVarMethod::SetValue : setVarMethod;

    switch (var->type) {
        case VariableType::Boolean: {
            bool value = runtimeBool_;
            if (fromAnimator) value = animatorReady && anim->GetBool(parameterName);
            var->SetBooleanValue(value);
            break;
        }
        case VariableType::Integer: {
            int value = runtimeInt_;
            if (fromAnimator)
                value = animatorReady ? anim->GetInteger(parameterName) : 0;
            else if (method == SetVarMethod::Formula)
                value = FormulaAsInteger(runtimeFormula_, *this);
            // An increase or a random pick takes value as its input: the amount to add, or the
            // bound for RandomBelow.
            if (method == SetVarMethod::IncreaseByValue) {
                // On a skip the sum starts from the backup, so an amount that was already added is
                // not added twice. With a backup of 5, a current value of 7 and an increase of 2,
                // the result is 7, not 9.
                if (doSkip) var->RestoreBackupValue();
                // A plain int sum could overflow, which is undefined in C++, hence the saturating
                // addition.
                value = SaturatingAdd(var->IntegerValue(), value);
            } else if (method == SetVarMethod::SetAsRandom) {
                value = RandomBelow(value);
            }
            var->SetIntegerValue(value);
            // The backup is renewed after the new value is set, so a later skipped increase of the
            // same variable builds on this result.
            if (doSkip) var->BackupValue();
            break;
        }
        case VariableType::PopUp: {
            int value = runtimeInt_;
            if (method == SetVarMethod::SetAsRandom) {
                // The random choice runs over the variable's own number of PopUp values; the
                // entered integer plays no part, unlike for an Integer variable.
                value = RandomIndex(var->GetNumPopUpValues());
            } else if (method == SetVarMethod::Formula) {
                value = FormulaAsInteger(runtimeFormula_, *this);
            } else if (method == SetVarMethod::IncreaseByValue) {
                if (doSkip) var->RestoreBackupValue();
                value = SaturatingAdd(var->IntegerValue(), value);
            }
            var->SetIntegerValue(value);
            if (doSkip) var->BackupValue();
            break;
        }
        case VariableType::Float: {
            float value = runtimeFloat_;
            if (fromAnimator)
                value = animatorReady ? anim->GetFloat(parameterName) : 0.0f;
            else if (method == SetVarMethod::Formula)
                value = FormulaAsFloat(runtimeFormula_, *this);
            if (method == SetVarMethod::IncreaseByValue) {
                // As with integers, a skipped increase starts from the backup. FloatValue must be
                // read after the restore, or the sum would use the current value.
                if (doSkip) var->RestoreBackupValue();
                value += var->FloatValue();
            } else if (method == SetVarMethod::SetAsRandom) {
                // The entered float is the limit handed to RandomUpTo, not the value to set.
                value = RandomUpTo(value);
            }
            var->SetFloatValue(value);
            if (doSkip) var->BackupValue();
            break;
        }
        case VariableType::String: {
            if (setVarMethodString == SetVarMethodString::SetAsMenuElementText) {
                std::string text;
                // When the element is not found, the variable is still set, to an empty text. The
                // break below leaves only the switch, so the upload and the notification follow as
                // usual.
                if (!KickStarter::menusPort().GetElementText(menuName, elementName, runtimeSlot_,
                                                             slotAccountsForOffset, text)) {
                    LogWarning("Could not find MenuInput '" + elementName + "' in Menu '" + menuName + "'");
                    text.clear();
                }
                var->SetStringValue(text, lineID);
                break;
            }
            // Combining appends to the present text: "ab" with an entered "cd" becomes "abcd". Any
            // other method reaching this point replaces the text.
            std::string text = setVarMethodString == SetVarMethodString::CombinedWithOtherString
                                   ? var->TextValue() + runtimeString_
                                   : runtimeString_;
            var->SetStringValue(text, lineID);
            break;
        }
        case VariableType::Vector3: {
            engine::Vector3 value = runtimeVector_;
            // An increase adds the entered vector to the present one: (1, 2, 3) with (0, 1, 0)
            // gives (1, 3, 3).
            if (setVarMethodVector == SetVarMethodVector::IncreaseByValue) value += var->Vector3Value();
            var->SetVector3Value(value);
            break;
        }
        case VariableType::SceneObject:
            var->SetSceneObjectValue(runtimeObject_.get());
            break;
        case VariableType::AssetObject:
            var->SetAssetObjectValue(runtimeAsset_);
            break;
    }
    // Each case ends in a break, not a return, so all types come through here. The upload goes
    // first, so the link has its new value before the change is announced.
    target.Upload();
    NotifyVariableChanged();
}

}  // namespace fw
