// The container a container step acts on: the one the player has opened, or one given in the scene
// (by reference, constant ID or a scene-object parameter).
#pragma once

#include <vector>

#include "fw/actions/action.h"
#include "fw/content/scene_ref.h"

namespace fw {

class Container;

struct ContainerReference {
    bool useActive = false;
    SceneRef<Container> container;
    int constantID = 0;
    int parameterID = -1;

    struct Names {
        const char* useActive;
        const char* container;
        const char* constantID;
        const char* parameterID;
    };
    static constexpr Names kPlainNames{"useActive", "container", "constantID", "parameterID"};
    void VisitFields(FieldVisitor& v, const Names& names = kPlainNames);

    // The container, or null.
    Container* Resolve(std::vector<ActionParameter>* parameters);
};

}  // namespace fw
