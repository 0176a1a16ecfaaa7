/*
 * Resolves a receiver, a message name and a number from the fields and parameters, then hands them
 * to MessageTargets. AssignValues has to come before Run or Skip, because Run reads the receiver,
 * name and number only from the resolved members. The receiver is kept as a handle and checked
 * again when the message is sent.
 */
#include "fw/actions/steps/flow/action_send_message.h"

#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/message_targets.h"

namespace fw {

ActionSendMessage::ActionSendMessage() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionSendMessage::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("isPlayer", isPlayer);
    v.Field("playerID", playerID);
    v.Field("playerParameterID", playerParameterID);
    v.Field("linkedObject", linkedObject);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("affectChildren", affectChildren);
    v.Field("messageToSend", messageToSend);
    v.Field("customMessage", customMessage);
    v.Field("customMessageParameterID", customMessageParameterID);
    v.Field("sendValue", sendValue);
    v.Field("customValue", customValue);
    v.Field("customValueParameterID", customValueParameterID);
    v.Field("ignoreWhenSkipping", ignoreWhenSkipping);
}

void ActionSendMessage::AssignValues(std::vector<ActionParameter>* parameters) {
    receiver_ = isPlayer ? AssignPlayer(playerID, parameters, playerParameterID).object()
                         : AssignFile(parameters, parameterID, constantID, linkedObject.Resolve());
    // A standard message travels under its enum name, so MessageToSend::TurnOn becomes "TurnOn".
    // These names must equal the ones registered with MessageTargets, or no component would be
    // found for them.
    runtimeMessage_ = messageToSend == MessageToSend::Custom
                          ? AssignString(parameters, customMessageParameterID, customMessage)
                          : std::string(EnumToName(messageToSend));
    runtimeValue_ = AssignInteger(parameters, customValueParameterID, customValue);
}

float ActionSendMessage::Run() {
    engine::Object* receiver = receiver_.get();
    if (!receiver) {
        LogWarning("Cannot send message - no receiving object set!",
                   parentList_ ? parentList_->object() : nullptr);
        return 0;
    }
    // The number goes along only with a custom message; for a standard one sendValue is ignored.
    // The shorter Send takes affectChildren as its third argument and passes 0 as the value.
    if (messageToSend == MessageToSend::Custom && sendValue) {
        MessageTargets::Send(receiver, runtimeMessage_, runtimeValue_, affectChildren);
    } else {
        MessageTargets::Send(receiver, runtimeMessage_, affectChildren);
    }
    return 0;
}

void ActionSendMessage::Skip() {
    if (!ignoreWhenSkipping) Run();
}

}  // namespace fw
