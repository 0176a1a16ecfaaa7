// How the player start of a player who next appears in a scene is chosen: the scene's default start,
// the start that matches the scene the player came from, or the start the player entered by. Named
// by the characters (player templates), the scene changer and the player's save record alike.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

enum class TeleportPlayerStartMethod { SceneDefault = 0, BasedOnPrevious = 1, EnteredHere = 2 };
FW_ENUM(TeleportPlayerStartMethod, SceneDefault, BasedOnPrevious, EnteredHere)

}  // namespace fw
