/*
 * Returns the game to the previously active scene through SwitchToScene. AssignValues resolves
 * only the marker; the target is read from the scene changer when Run executes, so it reflects the
 * latest change.
 */
#include "fw/scenes/steps/action_scene_switch_previous.h"

#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/scenes/scene_changer.h"

namespace fw {

ActionSceneSwitchPrevious::ActionSceneSwitchPrevious() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionSceneSwitchPrevious::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    options.VisitFields(v);
}

void ActionSceneSwitchPrevious::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeMarker_ = options.ResolveMarker(parameters);
}

float ActionSceneSwitchPrevious::Run() {
    SceneChanger* changer = KickStarter::sceneChanger();
    if (!changer) return 0;
    const PreviousScene previous = changer->GetPreviousScene();
    const SettingsManager* settings = KickStarter::settingsManager();
    // The save setting decides whether name or index identifies the scene; without a settings
    // manager the index is used.
    const bool byName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
    // Only the key that will be used is checked, and index 0 counts as a real scene.
    if (byName ? previous.name.empty() : previous.index < 0) {
        FWDebug::LogWarning(
            "Cannot load previous scene as there is no data stored - is this the first scene in the game?");
        return 0;
    }
    SceneChoice scene{byName ? ChooseSceneBy::Name : ChooseSceneBy::Number, previous.index, previous.name};
    // Reloading is never forced from this step.
    SwitchToScene(scene, options, false, runtimeMarker_);
    return 0;
}

std::unique_ptr<ActionSceneSwitchPrevious> ActionSceneSwitchPrevious::CreateNew(bool overlayCurrentScreen) {
    auto step = std::make_unique<ActionSceneSwitchPrevious>();
    step->options.assignScreenOverlay = overlayCurrentScreen;
    return step;
}

}  // namespace fw
