// Registration of the action-list classes: the list components, the two registers, and the step
// classes of fw/actions (created by class name from content and by Action::CreateNew). Also links
// the engine core's game-state queries to the registers. Safe to call more than once.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterActionClasses(ClassRegistry& registry = ClassRegistry::Global());

}  // namespace fw
