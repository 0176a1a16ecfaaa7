#include "fw/inventory/steps/action_container_open.h"

#include "engine/object.h"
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
}

void ActionContainerOpen::AssignValues(std::vector<ActionParameter>* parameters) {
    container_ = ComponentRef<Container>::Of(target.Resolve(parameters));
}

float ActionContainerOpen::Run() {
    Container* container = container_.get();
    if (container && container->enabled() && container->object() && container->object()->activeInHierarchy())
        container->Interact();
    return 0;
}

}  // namespace fw
