/*
 * Tests whether a container holds an item or how its count compares with a number, using the
 * container and item ID that AssignValues must have resolved beforehand.
 */
#include "fw/inventory/steps/action_container_check.h"

#include "fw/inventory/container.h"
#include "fw/inventory/steps/inventory_steps_common.h"

namespace fw {

ActionContainerCheck::ActionContainerCheck() {
    category = ActionCategory::Container;
    title = "Check";
    description = "Queries the contents of a Container for a stored Item.";
}

void ActionContainerCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    target.VisitFields(v);
    v.Field("invID", invID);
    v.Field("invParameterID", invParameterID);
    v.Field("doCount", doCount);
    v.Field("intValue", intValue);
    v.Field("intCondition", intCondition);
}

void ActionContainerCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    container_ = ComponentRef<Container>::Of(target.Resolve(parameters));
    runtimeInvID_ = AssignInvItemID(parameters, invParameterID, invID);
}

bool ActionContainerCheck::CheckCondition() {
    Container* container = container_.get();
    // With no container the check fails, even with doCount set, rather than comparing a count of
    // zero.
    if (!container) return false;
    int count = container->GetCount(runtimeInvID_);
    // Without doCount, intValue and intCondition are ignored: a count of 3 passes, 0 fails.
    return doCount ? inventory_steps::Compare(count, intValue, intCondition) : count > 0;
}

}  // namespace fw
