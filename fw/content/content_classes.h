// Registration of the classes fw/content itself provides (ConstantID). Each subsystem offers such a
// function; the app calls them all once at start-up.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterContentClasses(ClassRegistry& registry);

}  // namespace fw
