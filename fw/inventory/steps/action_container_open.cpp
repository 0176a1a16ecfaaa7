/*
 * Opens a container for the player, or makes one named menu element show it. AssignValues turns
 * the authored target into container_, and Run acts on that reference alone, so values have to be
 * assigned first.
 */
#include "fw/inventory/steps/action_container_open.h"

#include "engine/object.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/menus_port.h"
#include "fw/inventory/container.h"

namespace fw {

ActionContainerOpen::ActionContainerOpen() {
    category = ActionCategory::Container;
    title = "Open";
    description = "Opens a chosen Container, causing any Menu of Appear type: On Container to open.";
}

void ActionContainerOpen::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    target.VisitFields(v);
    v.Field("setElement", setElement);
    v.Field("menuName", menuName);
    v.Field("containerElementName", containerElementName);
}

void ActionContainerOpen::AssignValues(std::vector<ActionParameter>* parameters) {
    container_ = ComponentRef<Container>::Of(target.Resolve(parameters));
}

float ActionContainerOpen::Run() {
    Container* container = container_.get();
    // The order matters, since each test relies on the pointer checked before it. A missing,
    // disabled or inactive container ends the step without a warning.
    if (!container || !container->enabled() || !container->object() ||
        !container->object()->activeInHierarchy())
        return 0;
    if (!setElement) {
        container->Interact();
    } else if (!KickStarter::menusPort().OverrideContainer(menuName, containerElementName, container)) {
        // Reached only when OverrideContainer returns false. That call does the work inside the
        // condition, so it must stay even if the warning goes.
        FWDebug::LogWarning("Cannot find a container inventory box named '" + containerElementName +
                            "' in the menu '" + menuName + "'.");
    }
    return 0;
}

}  // namespace fw
