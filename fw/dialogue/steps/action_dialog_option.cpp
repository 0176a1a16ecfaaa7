/*
 * An action list step that switches one option of a conversation on or off in a single pass.
 * AssignValues settles which conversation is meant, and Run turns the switch type into two flags
 * for it.
 */
#include "fw/dialogue/steps/action_dialog_option.h"

#include "fw/dialogue/conversation.h"

namespace fw {

ActionDialogOption::ActionDialogOption() {
    category = ActionCategory::Dialogue;
    title = "Toggle option";
    description = "Sets the display of a dialogue option. Can hide, show, and lock options.";
}

void ActionDialogOption::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("switchType", switchType);
    v.Field("optionNumber", optionNumber);
    v.Field("linkedConversation", linkedConversation);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
}

void ActionDialogOption::AssignValues(std::vector<ActionParameter>* parameters) {
    SceneRef<Conversation> field = linkedConversation;
    runtimeConversation_ = AssignFile<Conversation>(parameters, parameterID, constantID, field.Resolve());
}

float ActionDialogOption::Run() {
    // With no conversation resolved there is nothing to switch.
    if (!runtimeConversation_) return 0;
    const bool on = switchType == SwitchType::On || switchType == SwitchType::OnForever;
    const bool locked = switchType == SwitchType::OnForever || switchType == SwitchType::OffForever;
    // The conversation counts options by ID, one above the stored number: optionNumber 0 with
    // OffForever makes option 1 off and locked.
    runtimeConversation_->SetOptionState(optionNumber + 1, on, locked);
    return 0;
}

}  // namespace fw
