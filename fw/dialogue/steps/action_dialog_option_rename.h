// ActionDialogOptionRename ("Dialogue: Rename option"): gives an option of a conversation a new
// label (a translatable text with its own line ID).
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class Conversation;

class ActionDialogOptionRename : public Action {
  public:
    ActionDialogOptionRename();
    FW_ACTION_CLONE(ActionDialogOptionRename)

    int optionID = 0;
    std::string newLabel;
    int lineID = -1;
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
