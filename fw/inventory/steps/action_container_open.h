// ActionContainerOpen ("Container: Open"): opens a container, making it the one the player's
// container menus show; with setElement it only makes one container inventory box (containerElementName
// in menu menuName) show it.
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/core/component_ref.h"
#include "fw/inventory/steps/container_step_target.h"

namespace fw {

class ActionContainerOpen : public Action {
  public:
    ActionContainerOpen();
    FW_ACTION_CLONE(ActionContainerOpen)

    ContainerReference target;
    bool setElement = false;
    std::string menuName;
    std::string containerElementName;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ComponentRef<Container> container_;
};

}  // namespace fw
