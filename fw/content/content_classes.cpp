#include "fw/content/content_classes.h"

#include "fw/content/constant_id.h"

namespace fw {

void RegisterContentClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, ConstantID>("ConstantID");
}

}  // namespace fw
