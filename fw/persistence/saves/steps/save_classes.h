// Registers the save system and the save steps.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterSaveClasses(ClassRegistry& registry);

}  // namespace fw
