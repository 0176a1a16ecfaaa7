// Registration of the scene steps (the Scene category).
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterSceneStepClasses(ClassRegistry& registry);
void RegisterSceneStepClasses();

}  // namespace fw
