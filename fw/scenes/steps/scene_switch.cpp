/*
 * Carries out a scene change or a preload for the steps that share these options. ResolveMarker
 * turns the authored marker choice into a marker, and SwitchToScene can take that result, check
 * the scene choice, convert it to the kind of reference the settings ask for and hand it to the
 * scene changer. The conversion comes before the branch on onlyPreload, so changing and preloading
 * work from the same name or index.
 */
#include "fw/scenes/steps/scene_switch.h"

#include "fw/actions/action.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/scenes/scene_changer.h"

namespace fw {

void SwitchOptions::VisitFields(FieldVisitor& v) {
    v.Field("assignScreenOverlay", assignScreenOverlay);
    v.Field("onlyPreload", onlyPreload);
    v.Field("relativePosition", relativePosition);
    v.Field("relativeMarker", relativeMarker);
    v.Field("relativeMarkerID", relativeMarkerID);
    v.Field("relativeMarkerParameterID", relativeMarkerParameterID);
}

Marker* SwitchOptions::ResolveMarker(std::vector<ActionParameter>* parameters) {
    if (!relativePosition) return nullptr;
    return Action::AssignFile<Marker>(parameters, relativeMarkerParameterID, relativeMarkerID,
                                      relativeMarker.Resolve());
}

void SwitchToScene(const SceneChoice& scene, const SwitchOptions& options, bool forceReload,
                   const Marker* relativeMarker) {
    const bool onlyPreload = options.onlyPreload;
    const bool assignScreenOverlay = options.assignScreenOverlay;
    const bool chosenByName = scene.chooseSceneBy == ChooseSceneBy::Name;
    // The choice is tested in the form it was authored in: an empty name, or a negative number
    // such as the default -1, ends the call.
    if (chosenByName ? scene.name.empty() : scene.number < 0) return;
    SceneChanger* changer = KickStarter::sceneChanger();
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!changer || !settings) return;

    const bool byName = settings->referenceScenesInSave == ChooseSceneBy::Name;
    std::string name = scene.name;
    int index = scene.number;
    // With names in the settings and index 3 chosen, scene 3's name is looked up; when both sides
    // agree, neither branch runs and the value passes through.
    if (byName && !chosenByName) {
        name = changer->IndexToName(index);
        if (name.empty()) {
            changer->GetSceneInfo(index);  // warns that the index is not in the build
            return;
        }
    } else if (!byName && chosenByName) {
        index = changer->NameToIndex(name);
        if (index < 0) return;
    }

    if (!onlyPreload) {
        // Comes before the change is requested, so that the changer already has the offset when it
        // starts.
        if (relativeMarker) changer->SetRelativePosition(relativeMarker);
        if (byName)
            changer->ChangeScene(name, true, forceReload, assignScreenOverlay);
        else
            changer->ChangeScene(index, true, forceReload, assignScreenOverlay);
        return;
    }
    if (settings->useAsyncLoading && !settings->useLoadingScreen) {
        if (byName)
            changer->PreloadScene(name);
        else
            changer->PreloadScene(index);
    } else if (settings->useLoadingScreen) {
        FWDebug::LogWarning(
            "Scenes cannot be preloaded when loading scenes are used in the Settings Manager.");
    } else {
        FWDebug::LogWarning(
            "To pre-load scenes, 'Load scenes asynchronously?' must be enabled in the Settings Manager.");
    }
}

}  // namespace fw
