/*
 * Listens for the hotspot-interact event while enabled and, when the event's button is the
 * configured one, writes parameter values into the response about to run. IsFor decides the match,
 * then the handler picks the list to fill from the hotspot's interaction source.
 */
#include "fw/interaction/set_interaction_parameters.h"

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/core/event_manager.h"
#include "fw/interaction/hotspot.h"

namespace fw {

void SetInteractionParameters::VisitFields(FieldVisitor& v) {
    SetParametersBase::VisitFields(v);
    v.Field("hotspot", hotspot);
    v.Field("interactionType", interactionType);
    v.Field("buttonIndex", buttonIndex);
}

bool SetInteractionParameters::IsFor(Hotspot* target, const Button* button) {
    Hotspot* own = hotspot.Resolve();
    if (!own || own != target || !button) return false;
    // Buttons are compared by address, so only the element stored in the hotspot's own vector
    // matches, not an equal copy. An index outside the vector matches nothing.
    const auto at = [&](const std::vector<Button>& buttons) {
        return buttonIndex >= 0 && buttonIndex < static_cast<int>(buttons.size()) &&
               &buttons[static_cast<size_t>(buttonIndex)] == button;
    };
    switch (interactionType) {
        case ParameterInteractionType::Use:
            return own->provideUseInteraction && at(own->useButtons);
        case ParameterInteractionType::Examine:
            return own->provideLookInteraction && button == &own->lookButton;
        case ParameterInteractionType::Inventory:
            return own->provideInvInteraction && at(own->invButtons);
        case ParameterInteractionType::UnhandledInventory:
            return own->provideUnhandledInvInteraction && button == &own->unhandledInvButton;
    }
    return false;
}

void SetInteractionParameters::OnEnable() {
    subscription_ = EventManager::OnHotspotInteract.Subscribe([this](Hotspot* target, Button* button) {
        if (!IsFor(target, button)) return;
        // Only scene interactions and asset files are handled here; for another source, such as a
        // custom script, nothing is written.
        if (target->interactionSource == InteractionSource::InScene) {
            if (Interaction* list = button->interaction.Resolve()) AssignParameterValues(list, 0);
        } else if (target->interactionSource == InteractionSource::AssetFile) {
            if (const ActionListAsset* asset = button->assetFile.get()) AssignParameterValues(*asset, 0);
        }
    });
}

void SetInteractionParameters::OnDisable() {
    // Dropping the subscription ends the callbacks, whose lambda holds a raw `this`.
    subscription_.Reset();
}

}  // namespace fw
