// ActionSendMessage ("Send message"): sends a message to a scene object (and optionally to every
// object below it): one of the framework's standard messages, or a custom one with an optional
// integer argument. Only operations registered with MessageTargets can receive it; an object
// without one is no error.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

enum class MessageToSend { TurnOn = 0, TurnOff = 1, Interact = 2, Kill = 3, Custom = 4 };
FW_ENUM(MessageToSend, TurnOn, TurnOff, Interact, Kill, Custom)

class ActionSendMessage : public Action {
  public:
    ActionSendMessage();
    FW_ACTION_CLONE(ActionSendMessage)

    // The receiver: the player, or an object by parameter, constant ID or reference.
    bool isPlayer = false;
    int playerID = -1;
    int playerParameterID = -1;
    SceneRef<engine::Object> linkedObject;
    int constantID = 0;
    // A SceneObject parameter that names the receiver.
    int parameterID = -1;
    bool affectChildren = false;
    MessageToSend messageToSend = MessageToSend::TurnOn;
    std::string customMessage;
    // A String parameter that replaces customMessage.
    int customMessageParameterID = -1;
    bool sendValue = false;
    int customValue = 0;
    // An Integer parameter that replaces customValue.
    int customValueParameterID = -1;
    bool ignoreWhenSkipping = false;

    ActionCategory Category() const override { return ActionCategory::Object; }
    std::string Title() const override { return "Send message"; }
    std::string Description() const override {
        return "Sends a given message to a scene object. Can be either a message commonly-used by Fablewick "
               "(Interact, TurnOn, etc) or a custom one, with an integer argument.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    ActionList* parentList_ = nullptr;
    engine::Handle<engine::Object> receiver_;
    std::string runtimeMessage_;
    int runtimeValue_ = 0;
};

}  // namespace fw
