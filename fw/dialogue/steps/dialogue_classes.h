// Registers the dialogue subsystem's authored classes: Dialog, Conversation, the speech manager
// for its slot, and the dialogue steps.
#pragma once

namespace fw {

class ClassRegistry;

void RegisterDialogueClasses(ClassRegistry& registry);
void RegisterDialogueClasses();

}  // namespace fw
