/*
 * Visits a container reference's fields under caller-chosen names and resolves it to the player's
 * open container or an authored one.
 */
#include "fw/inventory/steps/container_step_target.h"

#include "fw/core/kick_starter.h"
#include "fw/input/player_input.h"
#include "fw/inventory/container.h"

namespace fw {

void ContainerReference::VisitFields(FieldVisitor& v, const Names& names) {
    // A null name leaves this field unvisited, so useActive keeps its current value.
    if (names.useActive) v.Field(names.useActive, useActive);
    v.Field(names.container, container);
    v.Field(names.constantID, constantID);
    v.Field(names.parameterID, parameterID);
}

Container* ContainerReference::Resolve(std::vector<ActionParameter>* parameters) {
    if (useActive) {
        // No player input gives null, with no fallback to the authored container.
        PlayerInput* input = KickStarter::playerInput();
        return input ? input->activeContainer.get() : nullptr;
    }
    return Action::AssignFile<Container>(parameters, parameterID, constantID, container.Resolve());
}

}  // namespace fw
