// ActionDialogOption ("Dialogue: Toggle option"): switches an option of a conversation on or off,
// optionally locking it in that state.
#pragma once

#include "fw/actions/action.h"

namespace fw {

class Conversation;

enum class SwitchType { On = 0, Off = 1, OnForever = 2, OffForever = 3 };
FW_ENUM(SwitchType, On, Off, OnForever, OffForever)

class ActionDialogOption : public Action {
  public:
    ActionDialogOption();
    FW_ACTION_CLONE(ActionDialogOption)

    SwitchType switchType = SwitchType::On;
    int optionNumber = 0;  // the option's ID minus 1
    SceneRef<Conversation> linkedConversation;
    int constantID = 0;
    int parameterID = -1;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    Conversation* runtimeConversation_ = nullptr;
};

}  // namespace fw
