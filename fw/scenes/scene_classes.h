// Registration of the scenes subsystem's authored classes. Safe to call more than once.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterSceneClasses(ClassRegistry& registry = ClassRegistry::Global());

}  // namespace fw
