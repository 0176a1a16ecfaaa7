/*
 * Runs an action step that switches one hotspot button on or off. AssignValues resolves the
 * hotspot into a runtime handle, and Run then works from that handle alone, so the order of the
 * two matters.
 */
#include "fw/interaction/steps/action_interaction.h"

#include <string>

#include "fw/interaction/hotspot.h"

namespace fw {

ActionInteraction::ActionInteraction() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionInteraction::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("hotspot", hotspot);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("interactionType", interactionType);
    v.Field("number", number);
    v.Field("changeType", changeType);
}

void ActionInteraction::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeHotspot_ = AssignFile<Hotspot>(parameters, parameterID, constantID, hotspot.Resolve());
}

float ActionInteraction::Run() {
    Hotspot* target = runtimeHotspot_.get();
    // An empty handle ends the step without a change or a warning.
    if (!target) return 0;
    const bool enable = changeType == 0;
    // `number` counts from 0. With 2 buttons, 0 and 1 are valid; 2 logs a warning and changes
    // nothing.
    const auto change = [&](std::vector<Button>& buttons, const char* kind) {
        if (number < 0 || number >= static_cast<int>(buttons.size())) {
            LogWarning("Cannot change Hotspot " + target->GetName() + "'s " + kind + " button " +
                           std::to_string(number) + " because it doesn't exist!",
                       target->object());
            return;
        }
        target->SetButtonState(&buttons[static_cast<size_t>(number)], enable);
    };
    switch (interactionType) {
        case InteractionType::Examine:
            target->SetButtonState(&target->lookButton, enable);
            break;
        case InteractionType::Use:
            change(target->useButtons, "Use");
            break;
        case InteractionType::Inventory:
            change(target->invButtons, "Inventory");
            break;
    }
    // Runs after an out-of-range number too, since the lambda's return leaves only the lambda.
    target->ResetMainIcon();
    return 0;
}

}  // namespace fw
