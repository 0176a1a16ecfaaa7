/*
 * Turns an authored scene choice and its switch options into a call to SwitchToScene, which
 * carries out the change or the preload. AssignValues has to run before Run, because Run takes the
 * number, name and marker from the runtime copies it fills. The factories build a step through
 * Made and then set only the options that differ.
 */
#include "fw/scenes/steps/action_scene.h"

namespace fw {

ActionScene::ActionScene() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionScene::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("sceneNumber", sceneNumber);
    v.Field("sceneNumberParameterID", sceneNumberParameterID);
    v.Field("sceneName", sceneName);
    v.Field("sceneNameParameterID", sceneNameParameterID);
    options.VisitFields(v);
    v.Field("forceReload", forceReload);
}

void ActionScene::AssignValues(std::vector<ActionParameter>* parameters) {
    // Number and name are both resolved whatever chooseSceneBy says; Run passes the two on
    // together with that choice.
    runtimeSceneNumber_ = AssignInteger(parameters, sceneNumberParameterID, sceneNumber);
    runtimeSceneName_ = AssignString(parameters, sceneNameParameterID, sceneName);
    runtimeMarker_ = options.ResolveMarker(parameters);
}

float ActionScene::Run() {
    SwitchToScene({chooseSceneBy, runtimeSceneNumber_, runtimeSceneName_}, options, forceReload,
                  runtimeMarker_);
    return 0;
}

namespace {

// The selector that is not used gets a neutral value: switching to index 3 gives Number, 3 and an
// empty name.
std::unique_ptr<ActionScene> Made(ChooseSceneBy by, int index, const std::string& name) {
    auto step = std::make_unique<ActionScene>();
    step->chooseSceneBy = by;
    step->sceneNumber = index;
    step->sceneName = name;
    return step;
}

}  // namespace

std::unique_ptr<ActionScene> ActionScene::CreateNew_Switch(int newSceneIndex, bool forceReload,
                                                           bool overlayCurrentScreen) {
    auto step = Made(ChooseSceneBy::Number, newSceneIndex, "");
    step->forceReload = forceReload;
    step->options.assignScreenOverlay = overlayCurrentScreen;
    return step;
}

std::unique_ptr<ActionScene> ActionScene::CreateNew_Switch(const std::string& newSceneName, bool forceReload,
                                                           bool overlayCurrentScreen) {
    auto step = Made(ChooseSceneBy::Name, 0, newSceneName);
    step->forceReload = forceReload;
    step->options.assignScreenOverlay = overlayCurrentScreen;
    return step;
}

std::unique_ptr<ActionScene> ActionScene::CreateNew_PreloadOnly(int sceneIndex) {
    auto step = Made(ChooseSceneBy::Number, sceneIndex, "");
    // This flag also makes NumSockets return 1, so the list can carry on after the step.
    step->options.onlyPreload = true;
    return step;
}

std::unique_ptr<ActionScene> ActionScene::CreateNew_PreloadOnly(const std::string& sceneName) {
    auto step = Made(ChooseSceneBy::Name, 0, sceneName);
    step->options.onlyPreload = true;
    return step;
}

}  // namespace fw
