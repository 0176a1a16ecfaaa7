// Registers the inventory's authored classes (components and steps) with the class registry.
#pragma once

namespace fw {

class ClassRegistry;

void RegisterInventoryClasses(ClassRegistry& registry);
// The process's registry.
void RegisterInventoryClasses();

}  // namespace fw
