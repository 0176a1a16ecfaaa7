/*
 * Registers the dialogue components, the speech manager and the dialogue steps, either in a given
 * registry or in the global one.
 */
#include "fw/dialogue/steps/dialogue_classes.h"

#include "fw/actions/action.h"
#include "fw/content/class_registry.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/dialogue/steps/action_conversation.h"
#include "fw/dialogue/steps/action_dialog_option.h"
#include "fw/dialogue/steps/action_dialog_option_rename.h"
#include "fw/dialogue/steps/action_speech.h"

namespace fw {

void RegisterDialogueClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, Dialog>("Dialog");
    registry.Register<engine::Component, Conversation>("Conversation");

    // The manager goes in by its kind, not by a name.
    registry.RegisterManager<SpeechManager>(ManagerKind::Speech);

    // Steps are registered under the base Action, the components above under engine::Component; a
    // new step belongs in this group.
    registry.Register<Action, ActionSpeech>("ActionSpeech");
    registry.Register<Action, ActionConversation>("ActionConversation");
    registry.Register<Action, ActionDialogOption>("ActionDialogOption");
    registry.Register<Action, ActionDialogOptionRename>("ActionDialogOptionRename");
}

void RegisterDialogueClasses() {
    RegisterDialogueClasses(ClassRegistry::Global());
}

}  // namespace fw
