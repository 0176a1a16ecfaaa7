// Registers the menu system's authored classes: PlayerMenus, the menu element family, the menu
// manager and the font loader that elements' fonts are read with.
#pragma once

namespace fw {

class ClassRegistry;

void RegisterMenuClasses(ClassRegistry& registry);
// Into the global registry.
void RegisterMenuClasses();

}  // namespace fw
