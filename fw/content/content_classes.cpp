/*
 * Makes ConstantID available to content under its class name, then adds the engine components
 * through the same registry.
 */
#include "fw/content/content_classes.h"

#include "fw/content/constant_id.h"
#include "fw/content/engine_components.h"

namespace fw {

void RegisterContentClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, ConstantID>("ConstantID");
    RegisterEngineComponentClasses(registry);
}

}  // namespace fw
