// Registration of the hotspots, the interaction components and the hotspot steps.
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterInteractionClasses(ClassRegistry& registry);
void RegisterInteractionClasses();

}  // namespace fw
