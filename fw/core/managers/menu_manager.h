// The menu manager asset. The engine core only needs it to exist (the start-up test checks that
// it is assigned); the subsystem that reads it adds its fields here.
#pragma once

#include "fw/content/fields.h"

namespace fw {

struct MenuManager {
    void VisitFields(FieldVisitor& /*v*/) {}
};

}  // namespace fw
