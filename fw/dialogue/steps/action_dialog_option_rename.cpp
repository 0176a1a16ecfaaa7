/*
 * An action list step that gives a conversation option a new label and line ID in one pass.
 * AssignValues settles which conversation is meant, and Run hands the stored label to it.
 */
#include "fw/dialogue/steps/action_dialog_option_rename.h"

#include "fw/dialogue/conversation.h"

namespace fw {

ActionDialogOptionRename::ActionDialogOptionRename() {
    category = ActionCategory::Dialogue;
    title = "Rename option";
    description = "Renames the label of a dialogue option.";
}

void ActionDialogOptionRename::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("optionID", optionID);
    v.Field("newLabel", newLabel);
    v.Field("lineID", lineID);
    v.Field("linkedConversation", linkedConversation);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
}

void ActionDialogOptionRename::AssignValues(std::vector<ActionParameter>* parameters) {
    SceneRef<Conversation> field = linkedConversation;
    runtimeConversation_ = AssignFile<Conversation>(parameters, parameterID, constantID, field.Resolve());
}

float ActionDialogOptionRename::Run() {
    // optionID is passed as it is, while the toggle step adds 1 to its optionNumber.
    if (runtimeConversation_) runtimeConversation_->RenameOption(optionID, newLabel, lineID);
    return 0;
}

}  // namespace fw
