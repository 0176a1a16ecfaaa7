// SetInteractionParameters: fills the parameters of one of a hotspot's responses just before it
// runs, each time the player uses that interaction (OnHotspotInteract).
#pragma once

#include "fw/actions/steps/set_parameters_base.h"
#include "fw/content/enum_table.h"
#include "fw/content/scene_ref.h"
#include "fw/core/event.h"

namespace fw {

class Hotspot;
class Button;

// Which of the hotspot's interactions: the use or inventory button at buttonIndex, or the single
// examine or unhandled-inventory button.
enum class ParameterInteractionType { Use = 0, Examine = 1, Inventory = 2, UnhandledInventory = 3 };
FW_ENUM(ParameterInteractionType, Use, Examine, Inventory, UnhandledInventory)

class SetInteractionParameters : public SetParametersBase {
  public:
    SceneRef<Hotspot> hotspot;
    ParameterInteractionType interactionType = ParameterInteractionType::Use;
    int buttonIndex = 0;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Whether `button` of `target` is the interaction this component is for.
    bool IsFor(Hotspot* target, const Button* button);

  private:
    Subscription subscription_;
};

}  // namespace fw
