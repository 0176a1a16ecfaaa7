// Registration of the persistence subsystem's authored classes: the Options component and the
// option and profile steps, by class name. The app calls it once at start-up (calling it again
// changes nothing).
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterPersistenceClasses(ClassRegistry& registry);

}  // namespace fw
