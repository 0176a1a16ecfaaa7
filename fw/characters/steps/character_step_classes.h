// Registration of the character steps (the Player category).
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterCharacterStepClasses(ClassRegistry& registry);
void RegisterCharacterStepClasses();

}  // namespace fw
