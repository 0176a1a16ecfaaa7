/*
 * Fills a class registry with two components, each keyed by a text name, and one manager of the
 * Cursor kind; the overload without arguments fills ClassRegistry::Global().
 */
#include "fw/ui/ui_classes.h"

#include "fw/content/class_registry.h"
#include "fw/ui/click_marker.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/player_cursor.h"

namespace fw {

void RegisterUIClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, PlayerCursor>("PlayerCursor");
    registry.Register<engine::Component, ClickMarker>("ClickMarker");

    registry.RegisterManager<CursorManager>(ManagerKind::Cursor);
}

void RegisterUIClasses() {
    RegisterUIClasses(ClassRegistry::Global());
}

}  // namespace fw
