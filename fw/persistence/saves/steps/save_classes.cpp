#include "fw/persistence/saves/steps/save_classes.h"

#include "engine/component.h"
#include "fw/content/class_registry.h"
#include "fw/persistence/saves/save_system.h"

namespace fw {

void RegisterSaveClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, SaveSystem>("SaveSystem");
}

}  // namespace fw
