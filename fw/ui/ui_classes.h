// Registration of the cursor and UI helpers: the PlayerCursor and ClickMarker components.
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterUIClasses(ClassRegistry& registry);
void RegisterUIClasses();

}  // namespace fw
