/*
 * Moves the game from one main scene to another, opens and closes sub-scenes beside it, and
 * preloads scenes. An index or name is resolved against buildScenes into a Target; ChangeSceneTo
 * then winds down the old scene, and LoadLevel starts a direct, asynchronous or loading-screen
 * routine. isLoading and loadTarget_ describe the change under way until the target arrives or
 * AbandonLoad gives it up. A preload is an asynchronous load held back from activation, kept in
 * preloadAsync with its index and name. OnEnable must have run before a change, because its
 * listeners detect the arrival.
 */
#include "fw/scenes/scene_changer.h"

#include <algorithm>
#include <charconv>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_manager.h"
#include "fw/characters/marker.h"
#include "fw/characters/nav_mesh.h"
#include "fw/characters/player.h"
#include "fw/core/engine_world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/input/player_input.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"
#include "fw/variables/text_tokens.h"

namespace fw {

namespace {

// Tells whether saved data refers to scenes by name. Without a settings manager the answer is
// false, so build indices are used.
bool ScenesByName() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
}

// The scene's name as the build list gives it: the file name without folder and extension.
std::string FileNameOf(const std::string& entry) {
    std::string name = entry;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // Cuts at the last dot only, and not at one in first place: "Levels/Hall.v2.unity" gives
    // "Hall.v2", while ".hidden" stays whole.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// Keeps empty parts: "3||5" gives "3", "" and "5", and an empty text gives one empty part.
// LoadPlayerData skips such parts itself.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string JoinWithPipes(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += "|";
        out += parts[i];
    }
    return out;
}

}  // namespace

// ---- SceneInfo ----

SceneInfo::SceneInfo(int buildIndex, std::string filename, bool /*addedToBuildSettings*/)
    : buildIndex_(buildIndex), filename_(std::move(filename)) {}

bool SceneInfo::Open(bool forceReload, engine::LoadSceneMode mode) {
    const SettingsManager* settings = KickStarter::settingsManager();
    const bool reload = settings && settings->reloadSceneWhenLoading;
    // False covers both a scene that is already active, with no reload asked for, and a load that
    // was refused. The routines that call Open treat either as the end of the change.
    if (!reload && !forceReload && IsCurrentActive()) return false;
    // A negative index marks a scene known only by its name, which is then used for the load.
    const bool ok =
        buildIndex_ >= 0 ? World().LoadScene(buildIndex_, mode) : World().LoadScene(filename_, mode);
    if (!ok)
        FWDebug::LogWarning("Error when opening scene " + std::to_string(buildIndex_) + ": '" + filename_ +
                            "' is not in the build list.");
    return ok;
}

// Leaves the active scene open unless told otherwise, and does nothing for a scene that is not
// loaded.
void SceneInfo::Close(bool evenIfCurrent) {
    if (!evenIfCurrent && IsCurrentActive()) return;
    if (engine::Scene* scene = Loaded()) World().UnloadSceneAsync(scene);
}

// Makes no check for the active scene, unlike Open. Callers test the result for null before using
// it.
std::shared_ptr<engine::AsyncOperation> SceneInfo::OpenAsync() const {
    return buildIndex_ >= 0 ? World().LoadSceneAsync(buildIndex_) : World().LoadSceneAsync(filename_);
}

bool SceneInfo::IsCurrentActive() const {
    engine::Scene* active = World().activeScene();
    if (!active) return false;
    // Names are compared when there is no index to go by, or when saves refer to scenes by name
    // and this one has a name. Otherwise the build index decides.
    if (buildIndex_ < 0 || (ScenesByName() && !filename_.empty())) return active->name() == filename_;
    return active->buildIndex() == buildIndex_;
}

engine::Scene* SceneInfo::Loaded() const {
    return buildIndex_ >= 0 ? World().GetSceneByBuildIndex(buildIndex_) : World().GetSceneByName(filename_);
}

// ---- life cycle ----

void SceneChanger::Awake() {
    OnInitPersistentEngine();
}

void SceneChanger::OnEnable() {
    initialiseSubscription_ = EventManager::OnInitialiseScene.Subscribe([this] { OnInitialiseScene(); });
    afterChangeSubscription_ =
        EventManager::OnAfterChangeScene.Subscribe([this](LoadingGame) { OnAfterChangeScene(); });
    activeListener_ = World().OnActiveSceneChanged(
        [this](engine::Scene* previous, engine::Scene& next) { OnActiveSceneChanged(previous, next); });
    loadedListener_ = World().OnSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

// Undoes OnEnable. The listeners on the world are removed by their ids, and the ids are then
// zeroed so that they no longer refer to a registration.
void SceneChanger::OnDisable() {
    initialiseSubscription_.Reset();
    afterChangeSubscription_.Reset();
    World().RemoveListener(activeListener_);
    World().RemoveListener(loadedListener_);
    activeListener_ = loadedListener_ = 0;
}

void SceneChanger::OnInitPersistentEngine() {
    preloadSceneIndex = -1;
    preloadSceneName.clear();
    previousGlobalSceneIndex = -1;
    previousGlobalSceneName.clear();
    buildScenes.clear();
    const std::vector<std::string>& list = World().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index is the position in the build list, so an entry without a name leaves a gap
        // instead of shifting later scenes: if the second of three is nameless, the indices are 0
        // and 2.
        std::string name = FileNameOf(list[i]);
        if (!name.empty()) buildScenes.emplace_back(static_cast<int>(i), std::move(name));
    }
    // With an empty build list, index 0 still has an entry, but ResolveIndex turns it down because
    // its name is empty.
    if (list.empty()) buildScenes.emplace_back(0, "");
}

// ---- lookups ----

int SceneChanger::NameToIndex(const std::string& sceneName) const {
    // Tokens in the name are converted before the search. The first match in build order wins, so
    // of two scenes with the same file name in different folders only the earlier can be reached
    // by name.
    const std::string name = AdvGame::ConvertTokens(sceneName);
    for (const SceneInfo& info : buildScenes)
        if (!name.empty() && info.Filename() == name) return info.BuildIndex();
    FWDebug::LogWarning("The scene named '" + name + "' was not found in the Build settings.");
    return -1;
}

std::string SceneChanger::IndexToName(int sceneIndex) const {
    for (const SceneInfo& info : buildScenes)
        if (info.BuildIndex() == sceneIndex) return info.Filename();
    return "";
}

// The pointer refers into buildScenes and stops being valid when OnInitPersistentEngine rebuilds
// that list.
const SceneInfo* SceneChanger::GetSceneInfo(int sceneIndex) const {
    for (const SceneInfo& info : buildScenes)
        if (info.BuildIndex() == sceneIndex) return &info;
    FWDebug::LogWarning("The scene with build index " + std::to_string(sceneIndex) +
                        " was not found in the Build settings.");
    return nullptr;
}

// Does not consult buildScenes: the index of -1 makes the returned SceneInfo load and compare by
// name.
SceneInfo SceneChanger::GetSceneInfo(const std::string& sceneName, bool /*requireInBuildSettings*/) const {
    return SceneInfo(-1, sceneName);
}

engine::Scene* SceneChanger::CurrentScene() {
    return World().activeScene();
}

std::string SceneChanger::CurrentSceneName() {
    engine::Scene* scene = CurrentScene();
    return scene ? scene->name() : "";
}

int SceneChanger::CurrentSceneIndex() {
    engine::Scene* scene = CurrentScene();
    return scene ? scene->buildIndex() : -1;
}

// Gives nothing for a negative index, one outside the build list or a scene without a name, so a
// Target from here has both an index and a name.
std::optional<SceneChanger::Target> SceneChanger::ResolveIndex(int index) const {
    if (index < 0) return std::nullopt;
    const SceneInfo* info = GetSceneInfo(index);
    if (!info || info->Filename().empty()) return std::nullopt;
    return Target{index, info->Filename(), false};
}

std::optional<SceneChanger::Target> SceneChanger::ResolveName(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const int index = NameToIndex(name);
    if (index < 0) return std::nullopt;
    // The name is taken from the build list, not from the argument, which may have contained
    // tokens.
    return Target{index, IndexToName(index), true};
}

// Compares build indices whatever the settings say, unlike SceneInfo::IsCurrentActive, which may
// go by name.
bool SceneChanger::IsActive(const Target& target) const {
    engine::Scene* active = World().activeScene();
    return active && active->buildIndex() == target.index;
}

// Also true while the preload is still in progress, as the operation is stored as soon as it
// starts. AsyncLoad then waits for the rest of it.
bool SceneChanger::IsPreloaded(const Target& target) const {
    return preloadAsync && preloadSceneIndex >= 0 && preloadSceneIndex == target.index;
}

SceneInfo SceneChanger::InfoOf(const Target& target) const {
    return SceneInfo(target.index, target.name);
}

// ---- changing scene ----

bool SceneChanger::ChangeScene(int nextSceneIndex, bool saveRoomData, bool forceReload, bool doOverlay) {
    if (nextSceneIndex < 0) return false;
    // Only one change may run at a time, since isLoading and loadTarget_ describe a single one. A
    // return of true means that the change has been started, not that the scene has arrived.
    if (isLoading) {
        FWDebug::LogWarning("Cannot switch scene while another scene-loading operation is underway.");
        return false;
    }
    std::optional<Target> target = ResolveIndex(nextSceneIndex);
    if (!target) return false;
    return ChangeSceneTo(*target, saveRoomData, forceReload, doOverlay);
}

bool SceneChanger::ChangeScene(const std::string& nextSceneName, bool saveRoomData, bool forceReload,
                               bool doOverlay) {
    if (nextSceneName.empty()) return false;
    if (isLoading) {
        FWDebug::LogWarning("Cannot switch scene while another scene-loading operation is underway.");
        return false;
    }
    std::optional<Target> target = ResolveName(nextSceneName);
    if (!target) return false;
    return ChangeSceneTo(*target, saveRoomData, forceReload, doOverlay);
}

bool SceneChanger::ChangeSceneTo(const Target& target, bool saveRoomData, bool forceReload, bool doOverlay) {
    if (!forceReload && IsActive(target)) return false;

    // A preload of the target itself is kept, so that AsyncLoad can use it. One of another scene
    // would block the queue and is dropped.
    if ((preloadSceneIndex >= 0 || !preloadSceneName.empty()) && preloadSceneIndex != target.index) {
        const std::string preloaded = target.byName ? preloadSceneName : std::to_string(preloadSceneIndex);
        FWDebug::LogWarning("Opening scene " + target.Label() + ", but have preloaded scene " + preloaded +
                            ".  Preloaded data will be scrapped.");
        DiscardPreload();
    }

    const SettingsManager* settings = KickStarter::settingsManager();
    const bool useAsync = settings && settings->useAsyncLoading;
    const bool useLoadingScreen = settings && settings->useLoadingScreen;
    // Comes before LoadLevel because saving and silencing need the old scene still in place.
    // Without asynchronous loading the exit counts as instant, which adds the fade and halts the
    // player.
    PrepareSceneForExit(!useAsync, saveRoomData, doOverlay);
    EventManager::OnBeforeChangeScene.Invoke(target.name);
    LoadLevel(target, useLoadingScreen, useAsync, forceReload, doOverlay);
    return true;
}

void SceneChanger::DiscardPreload() {
    // The routine is stopped first; otherwise it could resume later and announce a preload that
    // has already been dropped.
    if (preloadRoutine) World().StopRoutine(preloadRoutine);
    preloadRoutine = 0;
    // A held-back load stays at the head of the engine's queue and would keep every later load
    // waiting, so it is dropped rather than left to activate.
    if (preloadAsync && !preloadAsync->isDone()) World().DiscardPendingLoad(preloadAsync);
    preloadAsync.reset();
    preloadSceneIndex = -1;
    preloadSceneName.clear();
}

void SceneChanger::PrepareSceneForExit(bool isInstant, bool saveRoomData, bool doOverlay) {
    if (isInstant) {
        // The scene is replaced at the end of this frame: the view goes black at once rather than
        // showing the old scene half torn down.
        if (!doOverlay) KickStarter::cameraPort().FadeOutAtOnce();
        if (Player* player = KickStarter::player()) player->Halt();
    }
    // Speech ends with the scene it is spoken in, subtitles and all.
    if (Dialog* dialog = KickStarter::dialog()) dialog->KillDialog(true, true);
    // Sounds kept across scenes that have fallen silent go now; the rest carry on.
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Sounds().ForEach([](SoundPort* sound) { sound->TryDestroy(); });
    if (saveRoomData) {
        KickStarter::levelStoragePort().StoreAllOpenLevelData();
        SaveSystemPort& saves = KickStarter::saveSystemPort();
        saves.SaveNonPlayerData();
        saves.SaveCurrentPlayerData();
    }
    // Cleared only after the saving above, since SavePlayerData builds its lists from the open
    // sub-scenes.
    subScenes.clear();
    if (PlayerInput* input = KickStarter::playerInput())
        simulatedCursorPositionOnExit = input->GetMousePosition();
}

void SceneChanger::LoadLevel(const Target& target, bool useLoadingScreen, bool useAsyncLoading,
                             bool forceReload, bool /*doOverlay*/) {
    // Recorded while the old scene is still active; once the load has gone through, activeScene()
    // would give the new one.
    if (engine::Scene* active = World().activeScene()) {
        previousGlobalSceneIndex = active->buildIndex();
        previousGlobalSceneName = active->name();
    }
    // Set before a routine starts, because the arrival handlers compare the scene that becomes
    // active with this target.
    loadTarget_ = target;
    const SceneInfo next = InfoOf(target);

    if (useLoadingScreen) {
        const SettingsManager* settings = KickStarter::settingsManager();
        // The loading scene comes from the settings by name or by index. A name for which the
        // lookup gives a negative index still leaves a SceneInfo that loads by name.
        SceneInfo loading =
            settings->loadingSceneIs == ChooseSceneBy::Name
                ? SceneInfo(World().BuildIndexOf(settings->loadingSceneName), settings->loadingSceneName)
                : SceneInfo(settings->loadingScene, IndexToName(settings->loadingScene));
        if (preloadSceneIndex >= 0) {
            FWDebug::LogWarning("Cannot use preloaded scene " + std::to_string(preloadSceneIndex) +
                                " because the loading scene overrides it - discarding preloaded data.");
        }
        DiscardPreload();
        isLoading = true;
        loadingProgress = 0;
        StartRoutine(LoadThroughLoadingScene(loading, next, useAsyncLoading));
    } else if (!useAsyncLoading || forceReload) {
        StartRoutine(DirectLoad(next, forceReload));
    } else {
        StartRoutine(AsyncLoad(next, IsPreloaded(target)));
    }
}

engine::Routine SceneChanger::DirectLoad(SceneInfo scene, bool forceReload) {
    isLoading = true;
    // A held-back preload would keep this load waiting behind it.
    DiscardPreload();
    // Lets the current frame finish with the old scene before it is replaced.
    co_await engine::EndOfFrame();
    if (!scene.Open(forceReload)) {
        AbandonLoad();
        co_return;
    }
    // The scene is built at the start of the next frame; one that could not be built never arrives,
    // and the change ends there rather than waiting for it.
    co_await engine::NextFrame();
    // If the scene arrived, OnActiveSceneChanged has cleared these fields by now. Comparing the
    // index keeps this routine from ending a different change that has started since.
    if (isLoading && loadTarget_ && loadTarget_->index == scene.BuildIndex()) {
        FWDebug::LogWarning("Could not open scene " + loadTarget_->Label() +
                            " - the change of scene was abandoned.");
        AbandonLoad();
    }
}

engine::Routine SceneChanger::AsyncLoad(SceneInfo scene, bool isPreloadScene) {
    loadingProgress = 0;
    isLoading = true;
    if (isPreloadScene) {
        std::shared_ptr<engine::AsyncOperation> operation = preloadAsync;
        // The preloaded scene has only been waiting for this flag. This path goes straight to
        // activation, without the manual-activation wait or the delay of HoldActivation.
        operation->allowSceneActivation = true;
        while (!operation->isDone()) {
            loadingProgress = operation->progress();
            co_await engine::NextFrame();
        }
        loadingProgress = 1;
        // Only failure is handled here; after a success, the arrival handlers end the change.
        if (operation->failed()) {
            AbandonLoad();
        }
        co_return;
    }
    engine::Routine load = LoadHeldBack(scene, 0);
    co_await load;
}

engine::Routine SceneChanger::LoadHeldBack(SceneInfo scene, float delayAfter) {
    std::shared_ptr<engine::AsyncOperation> operation = scene.OpenAsync();
    if (!operation) {
        AbandonLoad();
        co_return;
    }
    // Held back so that HoldActivation decides when the new scene takes over.
    operation->allowSceneActivation = false;
    // Progress of 0.9 counts as loaded while activation is withheld. Players of a progress bar
    // thus see values below 0.9 and then 1, although the scene is not active yet.
    while (!operation->isDone() && operation->progress() < 0.9f) {
        loadingProgress = operation->progress();
        co_await engine::NextFrame();
    }
    loadingProgress = 1;
    engine::Routine hold = HoldActivation(operation, scene.Filename(), delayAfter);
    co_await hold;
}

// Releases a loaded scene in steps: an optional wait for completeSceneActivation, an optional
// delay in real seconds, then the end of the frame.
engine::Routine SceneChanger::HoldActivation(std::shared_ptr<engine::AsyncOperation> operation,
                                             std::string sceneName, float delayAfter) {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->manualSceneActivation) {
        // Cleared before the event rather than after it, so a leftover value cannot skip the wait,
        // while a listener that sets the flag during the event is still heard.
        completeSceneActivation = false;
        EventManager::OnAwaitSceneActivation.Invoke(sceneName);
        while (!completeSceneActivation && !operation->isDone()) co_await engine::NextFrame();
        completeSceneActivation = false;
    }
    if (delayAfter > 0) co_await engine::WaitRealSeconds(delayAfter);
    co_await engine::EndOfFrame();
    operation->allowSceneActivation = true;
    while (!operation->isDone()) co_await engine::NextFrame();
    // Arrival clears isLoading; a load that failed or was discarded never arrives.
    if (operation->failed()) {
        AbandonLoad();
    }
}

engine::Routine SceneChanger::LoadThroughLoadingScene(SceneInfo loadingScene, SceneInfo scene, bool async) {
    // A loading scene with neither an index nor a name is skipped, and the target is loaded
    // straight from the old scene.
    if (loadingScene.BuildIndex() >= 0 || !loadingScene.Filename().empty()) {
        loadingScene.Open(true);
        co_await engine::NextFrame();
        if (Player* player = KickStarter::player()) {
            // Lowers a player that is present by 10000 units, for example from a height of 2 to
            // -9998, which keeps it far from the loading scene.
            engine::Vector3 p = player->transform().position();
            player->transform().SetPosition({p.x, p.y - 10000, p.z});
        }
    }
    if (!async) {
        if (!scene.Open(true)) {
            AbandonLoad();
        }
        co_return;
    }
    const SettingsManager* settings = KickStarter::settingsManager();
    // The delay is applied twice, before the load begins and again before activation: a setting of
    // 1.5 adds 3 seconds in all.
    const float delay = settings ? settings->loadingDelay : 0;
    if (delay > 0) co_await engine::WaitRealSeconds(delay);
    engine::Routine load = LoadHeldBack(scene, delay);
    co_await load;
}

void SceneChanger::ResetCurrentScene() {
    // Checked before anything is destroyed or forgotten: a refused change must leave the scene whole.
    engine::Scene* active = World().activeScene();
    if (isLoading) {
        FWDebug::LogWarning("Cannot switch scene while another scene-loading operation is underway.");
        return;
    }
    std::optional<Target> target = active ? ResolveIndex(active->buildIndex()) : std::nullopt;
    if (!target) return;
    InventoryPort& inventory = KickStarter::inventoryPort();
    inventory.SetNull();
    inventory.RemoveRecipes();
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->blackOutWhenInitialising) KickStarter::cameraPort().ForceOverlayForFrames(6);
    // Destroyed at once, so that the player is gone before the change begins and is not carried
    // into the reloaded scene.
    if (Player* player = KickStarter::player()) World().DestroyImmediate(player->object());
    KickStarter::levelStoragePort().ClearCurrentLevelData();
    target->byName = ScenesByName();
    // Saving is switched off, because storing the room now would bring back the data just cleared.
    // The reload is forced because ChangeSceneTo otherwise refuses a target that is already
    // active.
    ChangeSceneTo(*target, false, true, false);
}

// Meaningful only with asynchronous loading enabled in the settings; in any other case it warns
// and returns 0.
float SceneChanger::GetLoadingProgress() const {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings || !settings->useAsyncLoading) {
        FWDebug::LogWarning(
            "Cannot get the loading progress because asynchronous loading is not enabled in the Settings "
            "Manager.");
        return 0;
    }
    return loadingProgress;
}

// Ends the current change so that ChangeScene accepts a new one. OnAfterChangeScene uses it for a
// normal arrival as well. Any preload is left alone.
void SceneChanger::AbandonLoad() {
    isLoading = false;
    loadTarget_.reset();
}

// ---- arrival ----

void SceneChanger::OnActiveSceneChanged(engine::Scene* previous, engine::Scene& next) {
    // Only the target's arrival ends the change: the loading scene becoming active does not.
    if (!loadTarget_ || next.buildIndex() == loadTarget_->index) {
        isLoading = false;
        loadingProgress = 0;
        loadTarget_.reset();
    }
    // A scene that was open as a sub-scene and has now become the active one is promoted to main
    // scene.
    for (SubScene* subScene : World().FindObjectsOfType<SubScene>(true)) {
        if (subScene->object()->scene() == &next) {
            subScene->MakeMain();
            break;
        }
    }
    // The old scene may stay loaded beside the new one. It then becomes a sub-scene itself, unless
    // it already has a SubScene object.
    if (previous && previous->isLoaded() && previous->buildIndex() >= 0 && previous != &next) {
        MultiSceneChecker* checker = MultiSceneChecker::GetSceneInstance(previous);
        if (checker && !HasSubScene(*previous)) CreateSubScene(*checker);
    }
}

void SceneChanger::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode /*mode*/) {
    // A scene opened beside the active one: its own start-up does not run, it is wrapped instead.
    if (&scene == World().activeScene()) return;
    MultiSceneChecker* checker = MultiSceneChecker::GetSceneInstance(&scene);
    // The check prevents a second wrapper when one was already made for this scene, for instance
    // by OnActiveSceneChanged.
    if (checker && !HasSubScene(scene)) CreateSubScene(*checker);
}

bool SceneChanger::HasSubScene(const engine::Scene& scene) {
    for (SubScene* existing : World().FindObjectsOfType<SubScene>(true))
        if (existing->object()->scene() == &scene) return true;
    return false;
}

SubScene* SceneChanger::CreateSubScene(MultiSceneChecker& checker) {
    // The holder is created in the checker's own scene, because HasSubScene and RemoveSceneAt
    // recognise a sub-scene by the scene its object is in.
    engine::Object* holder = World().CreateObject("SubScene", checker.object()->scene());
    SubScene* subScene = holder->AddComponent<SubScene>();
    subScene->Initialise(checker);
    return subScene;
}

void SceneChanger::OnInitialiseScene() {
    loadingProgress = 0;
    const SettingsManager* settings = KickStarter::settingsManager();
    // Puts back the cursor position noted by PrepareSceneForExit, for keyboard or controller input
    // only. A negative x counts as no position.
    if (settings && settings->inputMethod == InputMethod::KeyboardOrController &&
        simulatedCursorPositionOnExit.x >= 0) {
        if (PlayerInput* input = KickStarter::playerInput())
            input->mousePosition = simulatedCursorPositionOnExit;
    }
}

void SceneChanger::OnAfterChangeScene() {
    // When the loading scene is the one that has started, the target is still to come and the
    // change must stay open.
    if (!loadTarget_ || IsActive(*loadTarget_)) {
        AbandonLoad();
    }
    loadingProgress = 0;
    // The new scene's colliders may touch its navigation meshes.
    for (NavMeshBase* navMesh : World().FindObjectsOfType<NavMeshBase>()) navMesh->IgnoreNavMeshCollisions();
    // A preload that is still loading, or waiting for this change to end, carries on. Otherwise
    // whatever remains of an earlier preload is dropped.
    if (!preloadRoutine || !World().IsRoutineRunning(preloadRoutine)) {
        preloadRoutine = 0;
        DiscardPreload();
    }
}

// ---- preloading ----

void SceneChanger::PreloadScene(int nextSceneIndex) {
    if (nextSceneIndex < 0) return;
    if (std::optional<Target> target = ResolveIndex(nextSceneIndex)) PreloadTarget(*target);
}

void SceneChanger::PreloadScene(const std::string& nextSceneName) {
    if (nextSceneName.empty()) return;
    if (std::optional<Target> target = ResolveName(nextSceneName)) PreloadTarget(*target);
}

// There is at most one preload: asking for the same scene again does nothing, while another scene
// replaces the earlier one.
void SceneChanger::PreloadTarget(const Target& target) {
    if (preloadSceneIndex == target.index) {
        FWDebug::Log("Skipping preload of scene '" + target.Label() + "' - already preloaded.");
        return;
    }
    DiscardPreload();
    preloadRoutine = StartRoutine(Preload(InfoOf(target)));
}

// Waits for a change under way, then loads the scene up to the point of activation and leaves it
// there. AsyncLoad later releases it, or DiscardPreload drops it.
engine::Routine SceneChanger::Preload(SceneInfo scene) {
    while (isLoading) co_await engine::NextFrame();
    loadingProgress = 0;
    // Index, name and operation belong together, since IsPreloaded and ChangeSceneTo match on
    // them. When the load cannot start, index and name are cleared again.
    preloadSceneIndex = scene.BuildIndex();
    preloadSceneName = scene.Filename();
    preloadAsync = scene.OpenAsync();
    if (!preloadAsync) {
        preloadSceneIndex = -1;
        preloadSceneName.clear();
        preloadRoutine = 0;
        co_return;
    }
    preloadAsync->allowSceneActivation = false;
    // A copy of its own keeps the operation alive for this loop even if the member is reset.
    std::shared_ptr<engine::AsyncOperation> operation = preloadAsync;
    while (!operation->isDone() && operation->progress() < 0.9f) {
        loadingProgress = operation->progress();
        co_await engine::NextFrame();
    }
    loadingProgress = 1;
    EventManager::OnCompleteScenePreload.Invoke(scene.Filename());
    // Zero marks the routine as finished; the held operation stays in preloadAsync.
    preloadRoutine = 0;
}

// ---- relative position ----

void SceneChanger::SetRelativePosition(const Marker* marker) {
    Player* player = KickStarter::player();
    if (!player || !marker) {
        relativePosition = {};
        return;
    }
    // The player's offset from the marker, which GetStartPosition adds in the next scene. A player
    // at (5, 0, 3) and a marker at (4, 0, 1) give (1, 0, 2), so a start at (10, 0, 10) becomes
    // (11, 0, 12).
    relativePosition = player->transform().position() - marker->Position();
    const SettingsManager* settings = KickStarter::settingsManager();
    SceneSettings* sceneSettings = KickStarter::sceneSettings();
    // The scene's own settings decide the perspective when they exist; the settings manager is
    // only the fallback.
    const bool is2D = sceneSettings ? sceneSettings->IsEngine2D()
                                    : settings && settings->cameraPerspective == CameraPerspective::TwoD;
    const bool topDown = sceneSettings
                             ? sceneSettings->IsTopDown()
                             : is2D && settings && settings->movingTurning == MovingTurning::TopDown;
    // On an axis cleared here, the player takes the start position's own coordinate unchanged.
    if (is2D) relativePosition.z = 0;
    if (topDown) relativePosition.y = 0;
}

engine::Vector3 SceneChanger::GetStartPosition(engine::Vector3 playerStartPosition) {
    engine::Vector3 position = playerStartPosition + relativePosition;
    // Cleared on use, so that the offset applies to one arrival only and a second call returns the
    // start position as given.
    relativePosition = {};
    return position;
}

// Hands the texture over once; later calls return null until a new one is set.
const engine::Texture* SceneChanger::GetAndResetTransitionTexture() {
    const engine::Texture* texture = textureOnTransition;
    textureOnTransition = nullptr;
    return texture;
}

// ---- deferred deletion ----

void SceneChanger::ScheduleForDeletion(engine::Object& object) {
    if (ActionList* list = object.GetComponent<ActionList>()) {
        ActionListManager* manager = KickStarter::actionListManager();
        // The manager is asked when there is one; without it the list reports on its own actions.
        if (manager ? manager->IsListRunning(list) : list->AreActionsRunning()) {
            FWDebug::LogWarning("The ActionList '" + object.name() +
                                "' is being removed from the scene while running!  Killing it now to prevent "
                                "hanging.");
            list->Kill();
        }
    }
    // A handle is passed instead of a pointer because the object may be destroyed before the frame
    // ends, in which case the routine finds null and does nothing.
    StartRoutine(DestroyAtEndOfFrame(engine::Handle<engine::Object>(&object)));
}

engine::Routine SceneChanger::DestroyAtEndOfFrame(engine::Handle<engine::Object> object) {
    co_await engine::EndOfFrame();
    if (engine::Object* o = object.get()) World().DestroyImmediate(o);
}

// ---- sub-scenes ----

bool SceneChanger::AddSubScene(int sceneIndex) {
    std::optional<Target> target = ResolveIndex(sceneIndex);
    // Refuses the active scene and one already listed as a sub-scene. The new sub-scene is entered
    // in the list by RegisterSubScene, not here.
    if (!target || IsActive(*target) || GetSubScene(sceneIndex)) return false;
    return InfoOf(*target).Add();
}

bool SceneChanger::AddSubScene(const std::string& sceneName) {
    std::optional<Target> target = ResolveName(sceneName);
    if (!target || IsActive(*target) || GetSubScene(target->index)) return false;
    return InfoOf(*target).Add();
}

bool SceneChanger::RemoveScene(int sceneIndex) {
    std::optional<Target> target = ResolveIndex(sceneIndex);
    if (!target) return false;
    return RemoveSceneAt(World().GetSceneByBuildIndex(target->index), target->Label());
}

bool SceneChanger::RemoveScene(const std::string& sceneName) {
    std::optional<Target> target = ResolveName(sceneName);
    if (!target) return false;
    return RemoveSceneAt(World().GetSceneByBuildIndex(target->index), target->Label());
}

bool SceneChanger::RemoveSceneAt(engine::Scene* scene, const std::string& label) {
    if (!scene) return false;
    const engine::Scene* target = scene;
    // The scene's running ActionLists are killed before its data is stored. Without a manager, the
    // lists are searched for and killed one by one.
    if (ActionListManager* manager = KickStarter::actionListManager())
        manager->KillAllFromScene(scene->buildIndex());
    else
        for (ActionList* list : World().FindObjectsOfType<ActionList>())
            if (list->object()->scene() == target && list->AreActionsRunning()) list->Kill();

    // The active scene can go only if a sub-scene is open to take its place. When that one becomes
    // active, OnActiveSceneChanged makes it the main scene.
    if (scene == World().activeScene()) {
        if (!SubScenesAreOpen()) {
            FWDebug::LogWarning("Cannot remove scene " + label + ", as it is the only one open!");
            return false;
        }
        KickStarter::levelStoragePort().StoreAllOpenLevelData();
        StartRoutine(CloseAtEndOfFrame(scene->handle()));
        return true;
    }
    SubScene* subScene = nullptr;
    for (SubScene* s : SubScenes())
        if (s->object()->scene() == scene) subScene = s;
    // A loaded scene that is neither active nor listed as a sub-scene is not closed from here.
    if (!subScene) return false;
    // Stored while the scene's objects still exist; the unloading follows at the end of the frame.
    KickStarter::levelStoragePort().StoreSubSceneData(*scene);
    UnregisterSubScene(subScene);
    StartRoutine(CloseAtEndOfFrame(scene->handle()));
    return true;
}

// Looks the scene up again by its handle, as a pointer might no longer be valid after the wait. If
// the scene has gone in the meantime, nothing happens.
engine::Routine SceneChanger::CloseAtEndOfFrame(int sceneHandle) {
    co_await engine::EndOfFrame();
    for (int i = 0; i < World().sceneCount(); ++i) {
        engine::Scene* scene = World().GetSceneAt(i);
        if (scene->handle() == sceneHandle) {
            World().UnloadSceneAsync(scene);
            break;
        }
    }
}

void SceneChanger::RegisterSubScene(SubScene* subScene) {
    if (!subScene) return;
    // Duplicates are found by name or by index, following the setting for saves, so a second
    // SubScene object for a listed scene is ignored.
    const bool byName = ScenesByName();
    for (SubScene* listed : SubScenes()) {
        if (listed == subScene) return;
        if (byName ? listed->SceneName() == subScene->SceneName()
                   : listed->SceneIndex() == subScene->SceneIndex())
            return;
    }
    // The sub-scene is listed first, then the current non-player data is saved and the scene's
    // stored data returned to it. Listeners are told last, when that is done.
    subScenes.emplace_back(subScene);
    KickStarter::saveSystemPort().SaveNonPlayerData();
    if (engine::Scene* scene = subScene->object()->scene())
        KickStarter::levelStoragePort().ReturnSubSceneData(*scene);
    EventManager::OnAddSubScene.Invoke(subScene);
}

void SceneChanger::UnregisterSubScene(SubScene* subScene) {
    auto it =
        std::find_if(subScenes.begin(), subScenes.end(), [&](const auto& h) { return h.get() == subScene; });
    if (it != subScenes.end()) subScenes.erase(it);
}

// Leaves out handles whose object has been destroyed, so the result can be shorter than subScenes,
// and callers need no null check.
std::vector<SubScene*> SceneChanger::SubScenes() const {
    std::vector<SubScene*> out;
    for (const auto& handle : subScenes)
        if (SubScene* s = handle.get()) out.push_back(s);
    return out;
}

SubScene* SceneChanger::GetSubScene(int sceneIndex) const {
    for (SubScene* s : SubScenes())
        if (s->SceneIndex() == sceneIndex) return s;
    return nullptr;
}

SubScene* SceneChanger::GetSubScene(const std::string& sceneName) const {
    for (SubScene* s : SubScenes())
        if (s->SceneName() == sceneName) return s;
    return nullptr;
}

std::vector<std::string> SceneChanger::DrawStatus() const {
    std::vector<std::string> lines;
    lines.push_back("Current scene: " + CurrentSceneName());
    for (SubScene* s : SubScenes()) lines.push_back("Sub-scene: " + s->SceneName());
    return lines;
}

// ---- save hooks ----

void SceneChanger::LoadMainData(const PreviousScene& previous) {
    const int count = World().sceneCountInBuildSettings();
    // The previous scene is taken over only if it can exist in this build. With three scenes,
    // index 3 is refused, while 2 is accepted, and so is -1 for no previous scene. After a refusal
    // the old values stay.
    if (!previous.name.empty() && World().BuildIndexOf(previous.name) < 0) {
        FWDebug::LogWarning("The scene named '" + previous.name + "' was not found in the Build settings.");
        return;
    }
    if (previous.index >= count) {
        FWDebug::LogWarning("The scene with build index " + std::to_string(previous.index) +
                            " was not found in the Build settings.");
        return;
    }
    previousGlobalSceneIndex = previous.index;
    previousGlobalSceneName = previous.name;
}

// Writes the same sub-scenes in two parallel lists, such as "3|5" and "Hall|Cellar".
// LoadPlayerData reads one of them, depending on the setting.
SubScenesData SceneChanger::SavePlayerData() const {
    std::vector<std::string> indices;
    std::vector<std::string> names;
    for (SubScene* s : SubScenes()) {
        indices.push_back(std::to_string(s->SceneIndex()));
        names.push_back(s->SceneName());
    }
    return {JoinWithPipes(indices), JoinWithPipes(names)};
}

void SceneChanger::LoadPlayerData(const SubScenesData& data, bool loadSubScenes) {
    engine::Scene* active = World().activeScene();
    // Closes the sub-scenes that are open now, sparing the active scene, before those of the save
    // are opened.
    for (SubScene* s : SubScenes()) {
        engine::Scene* scene = s->object()->scene();
        if (scene && scene != active) World().UnloadSceneAsync(scene);
    }
    subScenes.clear();
    if (!loadSubScenes) return;

    const bool byName = ScenesByName();
    // A scene named twice opens once: the first one is not listed until it has loaded.
    std::vector<int> added;
    for (std::string element : Split(byName ? data.openSubSceneNames : data.openSubScenes, '|')) {
        // Anything up to the last colon is dropped, so "1:Hall" is read as "Hall".
        if (auto colon = element.find_last_of(':'); colon != std::string::npos)
            element = element.substr(colon + 1);
        if (element.empty()) continue;
        std::optional<Target> target;
        if (byName) {
            target = ResolveName(element);
        } else {
            int index = -1;
            auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), index);
            // The number must fill the whole element: "5" is accepted, while "5a" is skipped
            // rather than read as 5.
            if (error != std::errc() || end != element.data() + element.size()) continue;
            target = ResolveIndex(index);
        }
        if (!target || std::find(added.begin(), added.end(), target->index) != added.end()) continue;
        // Only a scene whose opening was accepted is remembered, so a refused one does not count
        // as opened.
        if (byName ? AddSubScene(target->name) : AddSubScene(target->index)) added.push_back(target->index);
    }
}

}  // namespace fw
