// Short access to the engine's world for framework sources that reach it often.
#pragma once

#include "engine/world.h"

namespace fw {

inline engine::World& World() {
    return engine::World::Instance();
}

}  // namespace fw
