// Registration of the remembered components' authored classes.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterRememberClasses(ClassRegistry& registry = ClassRegistry::Global());

}  // namespace fw
