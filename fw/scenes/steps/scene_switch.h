// What the switch steps share: travelling to a scene, or preloading it, the way the settings say.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action_parameter.h"
#include "fw/characters/marker.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

// A scene chosen by build index or by name.
struct SceneChoice {
    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    int number = -1;
    std::string name;
};

// The authored choices both switch steps make about how they travel.
struct SwitchOptions {
    bool assignScreenOverlay = false;
    bool onlyPreload = false;
    // Keep the player's offset from the marker (a parameter, else the constant ID, else the field).
    bool relativePosition = false;
    SceneRef<Marker> relativeMarker;
    int relativeMarkerID = 0;
    int relativeMarkerParameterID = -1;

    void VisitFields(FieldVisitor& v);
    // The marker to keep the offset from, or null without relativePosition.
    Marker* ResolveMarker(std::vector<ActionParameter>* parameters);
};

// Changes to the scene (storing the room's state), first keeping the player's offset from the marker
// when one is given; or, with onlyPreload, preloads it when asynchronous loading allows. Scenes are
// named as the settings' referenceScenesInSave says: an index is turned into its name or a name into
// its index. Nothing without a valid choice or a scene changer.
void SwitchToScene(const SceneChoice& scene, const SwitchOptions& options, bool forceReload,
                   const Marker* relativeMarker);

}  // namespace fw
