/*
 * Opens or closes a scene beside the active one and holds the action list until the engine reports
 * the result. The first Run registers world listeners and asks the scene changer for the work;
 * later runs only poll awaitingCallback, which the listeners clear. AssignValues must come before
 * Run, since the request and the callbacks' target test both read the runtime number and name.
 * Each way of finishing the wait, including Reset and destruction, removes the listeners.
 */
#include "fw/scenes/steps/action_scene_add.h"

#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"

namespace fw {

ActionSceneAdd::ActionSceneAdd() {
    category = Category();
    title = Title();
    description = Description();
}

// A copy does not share the original's engine listeners.
ActionSceneAdd::ActionSceneAdd(const ActionSceneAdd& other) : Action(other) {
    // Fields are copied by hand, so a new authored field must be added here or clones lose it. The
    // listener ids stay 0: if they were copied, destroying the copy would remove the original's
    // listeners.
    sceneAddRemove = other.sceneAddRemove;
    runCutsceneOnStart = other.runCutsceneOnStart;
    runCutsceneIfAlreadyOpen = other.runCutsceneIfAlreadyOpen;
    chooseSceneBy = other.chooseSceneBy;
    sceneNumber = other.sceneNumber;
    sceneNumberParameterID = other.sceneNumberParameterID;
    sceneName = other.sceneName;
    sceneNameParameterID = other.sceneNameParameterID;
}

// The listeners capture this, so they must be gone before the step is freed or the world would
// call into a dead object.
ActionSceneAdd::~ActionSceneAdd() {
    StopListening();
}

void ActionSceneAdd::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("sceneAddRemove", sceneAddRemove);
    v.Field("runCutsceneOnStart", runCutsceneOnStart);
    v.Field("runCutsceneIfAlreadyOpen", runCutsceneIfAlreadyOpen);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("sceneNumber", sceneNumber);
    v.Field("sceneNumberParameterID", sceneNumberParameterID);
    v.Field("sceneName", sceneName);
    v.Field("sceneNameParameterID", sceneNameParameterID);
}

void ActionSceneAdd::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSceneNumber_ = AssignInteger(parameters, sceneNumberParameterID, sceneNumber);
    runtimeSceneName_ = AssignString(parameters, sceneNameParameterID, sceneName);
}

void ActionSceneAdd::Reset(ActionList* actionList) {
    // Dropping the listeners abandons a wait in progress, so a late load or unload no longer
    // reaches this step.
    StopListening();
    awaitingCallback = false;
    numIterations = 0;
    Action::Reset(actionList);
}

void ActionSceneAdd::StartListening() {
    // Overwriting live ids would leave listeners registered with no way to remove them.
    StopListening();
    engine::World& w = engine::World::Instance();
    loadedListener_ =
        w.OnSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
    unloadedListener_ = w.OnSceneUnloaded([this](engine::Scene& scene) { OnSceneUnloaded(scene); });
}

void ActionSceneAdd::StopListening() {
    // An id of 0 means not registered. Returning here lets a step that never ran be destroyed
    // without touching the world.
    if (!loadedListener_ && !unloadedListener_) return;
    engine::World& w = engine::World::Instance();
    if (loadedListener_) w.RemoveListener(loadedListener_);
    if (unloadedListener_) w.RemoveListener(unloadedListener_);
    loadedListener_ = unloadedListener_ = 0;
}

bool ActionSceneAdd::IsTarget(const engine::Scene& scene) const {
    return ByName() ? scene.name() == runtimeSceneName_ : scene.buildIndex() == runtimeSceneNumber_;
}

float ActionSceneAdd::Run() {
    SceneChanger* changer = KickStarter::sceneChanger();
    // isRunning separates the starting run from the polling runs that follow it.
    if (!isRunning) {
        numIterations = 0;
        awaitingCallback = false;
        // Leaves before isRunning is set, so without a changer the step ends at once and can start
        // afresh next time.
        if (!changer) return 0;
        isRunning = true;
        StartListening();
        if (SceneSettings* settings = KickStarter::sceneSettings();
            settings && settings->OverridesCameraPerspective())
            FWDebug::LogError(
                "The current scene overrides the default camera perspective - this feature should not be "
                "used in "
                "conjunction with multiple-open scenes.");

        if (sceneAddRemove == SceneAddRemove::Remove) {
            // The changer's answer says whether there is an unload to wait for; false ends the
            // step within this same run.
            awaitingCallback = ByName() ? changer->RemoveScene(runtimeSceneName_)
                                        : changer->RemoveScene(runtimeSceneNumber_);
        } else {
            SubScene* open = ByName() ? changer->GetSubScene(runtimeSceneName_)
                                      : changer->GetSubScene(runtimeSceneNumber_);
            // With both flags set, an open scene only has its list run, and awaitingCallback stays
            // false so the step finishes now. Otherwise the request goes to AddSubScene even if
            // the scene is open, and its result decides whether to wait.
            if (open && runCutsceneIfAlreadyOpen && runCutsceneOnStart) {
                if (SceneSettings* settings = open->GetSceneSettings()) settings->RunOnStartList();
            } else {
                awaitingCallback = ByName() ? changer->AddSubScene(runtimeSceneName_)
                                            : changer->AddSubScene(runtimeSceneNumber_);
            }
        }
        if (!awaitingCallback) {
            StopListening();
            isRunning = false;
            return 0;
        }
        return defaultPauseTime;
    }
    // The starting run is not counted. Polls 1 to 49 return the pause time while the wait lasts;
    // poll 50 reaches maxIterations and ends the step even if no report has come.
    ++numIterations;
    if (!awaitingCallback || numIterations >= maxIterations) {
        StopListening();
        awaitingCallback = false;
        isRunning = false;
        return 0;
    }
    return defaultPauseTime;
}

void ActionSceneAdd::OnSceneLoaded(engine::Scene& scene) {
    // The world reports every scene load, so other scenes, and loads arriving when nothing is
    // awaited, are skipped.
    if (sceneAddRemove != SceneAddRemove::Add || !awaitingCallback || !IsTarget(scene)) return;
    SceneChanger* changer = KickStarter::sceneChanger();
    SubScene* subScene = nullptr;
    if (changer)
        subScene = ByName() ? changer->GetSubScene(scene.name()) : changer->GetSubScene(scene.buildIndex());
    // A target that is loaded but not listed as a sub-scene leaves awaitingCallback set, so Run
    // goes on polling until its limit.
    if (!subScene) return;
    // The added scene's list is started here, inside the callback, so it begins before the waiting
    // list moves on at its next poll.
    if (runCutsceneOnStart)
        if (SceneSettings* settings = subScene->GetSceneSettings()) settings->RunOnStartList();
    awaitingCallback = false;
}

void ActionSceneAdd::OnSceneUnloaded(engine::Scene& scene) {
    // Only the flag is cleared; the next poll sees it and removes the listeners.
    if (sceneAddRemove == SceneAddRemove::Remove && awaitingCallback && IsTarget(scene))
        awaitingCallback = false;
}

namespace {

std::unique_ptr<ActionSceneAdd> Made(SceneAddRemove what, ChooseSceneBy by, int index,
                                     const std::string& name) {
    auto step = std::make_unique<ActionSceneAdd>();
    step->sceneAddRemove = what;
    step->chooseSceneBy = by;
    step->sceneNumber = index;
    step->sceneName = name;
    return step;
}

}  // namespace

std::unique_ptr<ActionSceneAdd> ActionSceneAdd::CreateNew_Add(int sceneIndex, bool runCutsceneOnStart) {
    auto step = Made(SceneAddRemove::Add, ChooseSceneBy::Number, sceneIndex, "");
    step->runCutsceneOnStart = runCutsceneOnStart;
    return step;
}

std::unique_ptr<ActionSceneAdd> ActionSceneAdd::CreateNew_Add(const std::string& sceneName,
                                                              bool runCutsceneOnStart) {
    auto step = Made(SceneAddRemove::Add, ChooseSceneBy::Name, 0, sceneName);
    step->runCutsceneOnStart = runCutsceneOnStart;
    return step;
}

std::unique_ptr<ActionSceneAdd> ActionSceneAdd::CreateNew_Remove(int sceneIndex) {
    // Both cutscene flags keep their false defaults, as the remove branch does not read them.
    return Made(SceneAddRemove::Remove, ChooseSceneBy::Number, sceneIndex, "");
}

std::unique_ptr<ActionSceneAdd> ActionSceneAdd::CreateNew_Remove(const std::string& sceneName) {
    return Made(SceneAddRemove::Remove, ChooseSceneBy::Name, 0, sceneName);
}

}  // namespace fw
