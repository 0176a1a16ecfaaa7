// What the lower layers ask of a conversation: the action runner opens one when a list that names it
// ends, and the player input chooses its options by number key.
//
// Implemented by Conversation; callers find it as a component of the conversation's object (or
// from PlayerInput's activeConversation) and skip the call when the object has none.
#pragma once

namespace fw {

class ConversationPort {
  public:
    virtual ~ConversationPort() = default;

    // Starts the conversation: its available options are shown (or it ends at once without any).
    virtual void Interact() = 0;
    // Chooses the option in `slot` (a position among the options that can show, from 0).
    virtual void RunOption(int slot, bool force) = 0;
};

}  // namespace fw
