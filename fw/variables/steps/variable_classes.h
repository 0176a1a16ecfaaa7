// Registration of the variables subsystem: its components and steps by class name, the text-token
// converter that parameters and steps use, and the core's start-up links. The app calls it once at
// start-up (calling it again changes nothing).
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterVariableClasses(ClassRegistry& registry);
void RegisterVariableClasses();

}  // namespace fw
