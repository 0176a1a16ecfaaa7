// ActionInteraction ("Change interaction"): enables or disables one of a hotspot's interactions:
// the examine button, or the number-th use or inventory button.
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/content/scene_ref.h"
#include "fw/interaction/interaction_enums.h"

namespace fw {

class Hotspot;

class ActionInteraction : public Action {
  public:
    ActionInteraction();
    FW_ACTION_CLONE(ActionInteraction)

    SceneRef<Hotspot> hotspot;
    int constantID = 0;
    int parameterID = -1;  // a SceneObject parameter naming the hotspot
    InteractionType interactionType = InteractionType::Use;
    int number = 0;
    int changeType = 0;  // 0 enables, 1 disables

    ActionCategory Category() const override { return ActionCategory::Hotspot; }
    std::string Title() const override { return "Change interaction"; }
    std::string Description() const override {
        return "Enables or disables a Hotspot's examine interaction, or one of its use or inventory "
               "interactions.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    engine::Handle<Hotspot> runtimeHotspot_;
};

}  // namespace fw
