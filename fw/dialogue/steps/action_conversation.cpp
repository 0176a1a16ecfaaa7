/*
 * Starts a conversation from an action list and decides where the list goes next. Run uses the
 * target that AssignValues resolved. With overrideOptions the step takes two runs: the first opens
 * the conversation and gives output -1, and the next finds the choice in the target's lastOption,
 * which GetNextOutputIndex turns into an output. Without it, the list either stops here or follows
 * output 0.
 */
#include "fw/dialogue/steps/action_conversation.h"

#include "fw/actions/action_list_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/menus_port.h"
#include "fw/dialogue/conversation.h"

namespace fw {

ActionConversation::ActionConversation() {
    category = ActionCategory::Dialogue;
    title = "Start conversation";
    description = "Enters a conversation, showing its available options.";
}

void ActionConversation::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("conversation", conversation);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("overrideOptions", overrideOptions);
    v.Field("setElement", setElement);
    v.Field("menuName", menuName);
    v.Field("containerElementName", containerElementName);
}

void ActionConversation::AssignValues(std::vector<ActionParameter>* parameters) {
    SceneRef<Conversation> field = conversation;
    runtimeConversation_ = AssignFile<Conversation>(parameters, parameterID, constantID, field.Resolve());
}

// When overriding, there is one output per option; if no conversation can be found, the count of
// existing endings is kept.
int ActionConversation::NumSockets() const {
    if (!overrideOptions) return 1;
    SceneRef<Conversation> field = conversation;
    Conversation* authored = field.Resolve();
    if (!authored && constantID != 0) authored = AssignFile<Conversation>(constantID, nullptr);
    return authored ? static_cast<int>(authored->options.size()) : static_cast<int>(endings.size());
}

float ActionConversation::Run() {
    // Clears what an earlier run left, so with no target a step that doesn't override still goes
    // on through output 0.
    chosenOutput_ = -1;
    stopList_ = false;
    Conversation* target = runtimeConversation_;
    if (!target) {
        LogWarning("Cannot start a conversation as none is set.");
        return 0;
    }
    ActionListManager* lists = KickStarter::actionListManager();
    if (overrideOptions && target->lastOption >= 0) {
        // Run again after the choice: continue through the chosen option's output.
        if (lists) lists->ignoreNextConversationSkip = true;
        chosenOutput_ = target->lastOption;
        // Consumed here, or the next run would repeat this choice instead of opening the
        // conversation.
        target->lastOption = -1;
        return 0;
    }
    if (lists) lists->ignoreNextConversationSkip = false;
    const SettingsManager* settings = KickStarter::settingsManager();
    const bool gameplayAllowed = settings && settings->allowGameplayDuringConversations;
    // Missing settings count as gameplay not allowed, so willWait then stops the list.
    stopList_ = overrideOptions || (willWait && !gameplayAllowed);
    if (setElement) KickStarter::menusPort().ShowConversation(menuName, containerElementName, target);
    target->Interact(parentList_, this, overrideOptions);
    return 0;
}

void ActionConversation::Skip() {
    // A skipped list does not stop to show options; it goes on as if none was chosen.
    chosenOutput_ = -1;
    stopList_ = false;
}

// Reading the choice clears it, so a second call gives -1. With 3 endings, choice 2 returns 2 and
// choice 3 returns -1.
int ActionConversation::GetNextOutputIndex() {
    if (overrideOptions) {
        int output = chosenOutput_;
        chosenOutput_ = -1;
        return output >= 0 && output < static_cast<int>(endings.size()) ? output : -1;
    }
    if (stopList_) return -1;
    return endings.empty() ? -1 : 0;
}

}  // namespace fw
