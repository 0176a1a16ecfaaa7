// How the flow-control steps reach operations of subsystems that are built beside or above them
// (the player input, the menus, the characters).
//
// Each entry stands for one operation of another subsystem; that subsystem fills it from its
// registration function. An entry left empty is skipped, exactly as the call would be skipped if
// the component it belongs to were missing (a query then reads as null).
#pragma once

#include <functional>
#include <vector>

#include "fw/core/managers/settings_manager.h"

namespace engine {
class Object;
}

namespace fw {

class ActionParameter;

struct FlowLinks {
    // The input component re-initialises its cursor lock for a new movement method.
    std::function<void(MovementMethod)> initialiseCursorLock;
    // The menus' save lock (PlayerMenus.lockSave): true forbids saving.
    std::function<void(bool)> setLockSave;
    // Whether the keyboard or a controller may drive menus during gameplay (the input component's
    // canKeyboardControlMenusDuringGameplay).
    std::function<void(bool)> setKeyboardControlMenusDuringGameplay;
    // The object of "a player", chosen as Action.AssignPlayer does (an Integer or PopUp parameter
    // replaces the ID; the current player without switching or for a negative ID; otherwise the
    // instance of the template with that ID). Null when there is none.
    std::function<engine::Object*(int playerID, std::vector<ActionParameter>* parameters,
                                  int playerParameterID)>
        playerObject;
};

// The process's links. Tests replace the whole set (FlowStepLinks() = {}).
FlowLinks& FlowStepLinks();

}  // namespace fw
