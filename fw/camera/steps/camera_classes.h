// Registration of the camera components (main camera, game cameras, parallax layers, sprite fades)
// and the camera steps.
#pragma once

namespace fw {

class ClassRegistry;

// Safe to call more than once.
void RegisterCameraClasses(ClassRegistry& registry);
void RegisterCameraClasses();

}  // namespace fw
