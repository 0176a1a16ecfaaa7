/*
 * Copies values between a component variable and the animator parameter of the same name. While
 * enabled, it listens to the download and upload events that GVar raises for variables linked to a
 * custom script: a download reads the parameter into the variable, an upload writes the variable
 * into the parameter. Both handlers first ask IsLinked whether the event concerns this variable at
 * all.
 */
#include "fw/variables/link_variable_to_animator.h"

#include "engine/object.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/variables/variables_core.h"

namespace fw {

void LinkVariableToAnimator::VisitFields(FieldVisitor& v) {
    v.Field("sharedVariableName", sharedVariableName);
    v.Field("variables", variables);
    v.Field("animator", animator);
}

void LinkVariableToAnimator::OnEnable() {
    // Unset references fall back to this component's own object; whatever is still missing
    // afterwards ends the method before anything is subscribed.
    if (!variables.Resolve()) variables.Bind(object());
    if (!animator.Resolve()) animator.Bind(object());
    const std::string& on = name();
    if (!variables.get()) {
        FWDebug::LogWarning("No Variables component found for Link Variable To Animator on " + on, object());
        return;
    }
    if (!animator.get()) {
        FWDebug::LogWarning("No Animator component found for Link Variable To Animator on " + on, object());
        return;
    }
    if (sharedVariableName.empty()) {
        FWDebug::LogWarning("No shared variable name set for Link Variable To Animator on " + on, object());
        return;
    }
    GVar* linked = nullptr;
    // The loop has no break, so with duplicate labels the last one is the one checked below.
    for (GVar& v : variables->vars)
        if (v.label == sharedVariableName) linked = &v;
    if (!linked) {
        FWDebug::LogWarning(
            "Variable " + sharedVariableName + " was not found for Link Variable To Animator on " + on,
            object());
        return;
    }
    // This only warns: the subscriptions are made regardless, but GVar raises these events for
    // custom script links alone.
    if (linked->link != VarLink::CustomScript)
        FWDebug::LogWarning(
            "The component variable " + sharedVariableName +
                " must have its 'Link to' field set to 'Custom Script' in order to link it to an "
                "Animator",
            object());

    // The handlers capture this, so the returned handles are kept for OnDisable to release.
    download_ =
        EventManager::OnDownloadVariable.Subscribe([this](GVar* v, Variables* c) { OnDownload(v, c); });
    upload_ = EventManager::OnUploadVariable.Subscribe([this](GVar* v, Variables* c) { OnUpload(v, c); });
}

void LinkVariableToAnimator::OnDisable() {
    download_.Reset();
    upload_.Reset();
}

bool LinkVariableToAnimator::IsLinked(const GVar* variable, const Variables* owner) const {
    // The events are not specific to one variable, so both component and label must match; a null
    // owner, as globals pass, is refused.
    return variable && owner && owner == variables.get() && variable->label == sharedVariableName;
}

void LinkVariableToAnimator::OnDownload(GVar* variable, Variables* owner) {
    engine::Animator* anim = animator.get();
    if (!anim || !IsLinked(variable, owner)) return;
    switch (variable->type) {
        case VariableType::Boolean:
            variable->SetBooleanValue(anim->GetBool(sharedVariableName));
            break;
        case VariableType::Integer:
            variable->SetIntegerValue(anim->GetInteger(sharedVariableName));
            break;
        case VariableType::Float:
            variable->SetFloatValue(anim->GetFloat(sharedVariableName));
            break;
        default:
            break;
    }
}

void LinkVariableToAnimator::OnUpload(GVar* variable, Variables* owner) {
    engine::Animator* anim = animator.get();
    if (!anim || !IsLinked(variable, owner)) return;
    // Only these three types have a case; an upload of a String or Vector3 variable leaves the
    // animator untouched.
    switch (variable->type) {
        case VariableType::Boolean:
            anim->SetBool(sharedVariableName, variable->BooleanValue());
            break;
        case VariableType::Integer:
            anim->SetInteger(sharedVariableName, variable->IntegerValue());
            break;
        case VariableType::Float:
            anim->SetFloat(sharedVariableName, variable->FloatValue());
            break;
        default:
            break;
    }
}

}  // namespace fw
