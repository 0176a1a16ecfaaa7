// Registration of the flow-control steps by class name (created from content and by
// Action::CreateNew), and of the standard messages that scene lists accept ("Interact", "TurnOn",
// "TurnOff", "Kill"; see MessageTargets). Safe to call more than once.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterFlowStepClasses(ClassRegistry& registry = ClassRegistry::Global());

}  // namespace fw
