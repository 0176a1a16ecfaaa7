// ActionConversation ("Dialogue: Start conversation"): opens a conversation. With overrideOptions
// the list takes the options over: it stops here, and once an option is chosen it runs again from
// this step, which continues through the output of that option (one output per option). Without
// it the step has one output; a step that waits (when gameplay is not allowed during
// conversations) ends the list, and its output decides what runs once the conversation ends.
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class Conversation;

class ActionConversation : public Action {
  public:
    ActionConversation();
    FW_ACTION_CLONE(ActionConversation)

    SceneRef<Conversation> conversation;
    int constantID = 0;
    int parameterID = -1;
    bool overrideOptions = false;
    bool setElement = false;
    std::string menuName;
    std::string containerElementName;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* actionList) override { parentList_ = actionList; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    int NumSockets() const override;
    float Run() override;
    void Skip() override;
    int GetNextOutputIndex() override;

  private:
    ActionList* parentList_ = nullptr;
    Conversation* runtimeConversation_ = nullptr;
    int chosenOutput_ = -1;
    bool stopList_ = false;
};

}  // namespace fw
