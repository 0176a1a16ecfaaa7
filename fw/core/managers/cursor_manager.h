// The cursor manager asset. The engine core reads how the cursor is drawn; the cursor subsystem
// adds the rest of its fields here.
#pragma once

#include "fw/content/fields.h"

namespace fw {

enum class CursorRendering { Software = 0, Hardware = 1, EngineUI = 2 };
FW_ENUM(CursorRendering, Software, Hardware, EngineUI)

struct CursorManager {
    CursorRendering cursorRendering = CursorRendering::Software;

    void VisitFields(FieldVisitor& v) { v.Field("cursorRendering", cursorRendering); }
};

}  // namespace fw
