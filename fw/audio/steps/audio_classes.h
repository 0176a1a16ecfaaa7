// Registers the audio subsystem's authored classes: the sound components and the sound steps.
#pragma once

#include "fw/content/class_registry.h"

namespace fw {

void RegisterAudioClasses(ClassRegistry& registry = ClassRegistry::Global());

}  // namespace fw
