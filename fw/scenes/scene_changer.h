// SceneChanger: the persistent component that moves the game from one scene to another.
//
// It knows the scenes of the build (by build index and by file name), stores the state of the
// scene being left (through the level storage), announces the change and loads the next scene:
// directly, asynchronously (activation held back at 0.9 until allowed, or until game code calls
// ActivateLoadedScene with manualSceneActivation), through the authored loading scene (which stays
// at least loadingDelay real seconds before and after the target loads), or from a scene preloaded
// in the background. Only one change runs at a time: while isLoading, ChangeScene refuses. isLoading
// ends when the target scene itself becomes active (not when the loading scene does), or when the
// load fails.
//
// It also keeps the additional scenes open with the active one (sub-scenes): an added scene is
// wrapped in a SubScene when the engine reports it loaded, registered here, and restored from its
// stored record; when the engine makes a sub-scene's scene the active one, that sub-scene becomes
// the main scene. Players' records carry the open sub-scenes (SavePlayerData, LoadPlayerData) and
// the main record the previous scene (SaveMainData, LoadMainData), as plain data.
//
// Scene names from authored settings, steps and saved data are resolved against the build list: an
// unknown name is refused with a warning and the game stays where it is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/characters/player_start.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"
#include "fw/core/scene_changer_port.h"

namespace engine {
class Texture;
}

namespace fw {

class Marker;
class SubScene;
class MultiSceneChecker;

// One scene of the build. A scene known only by name has build index -1 and is opened by name.
class SceneInfo {
  public:
    SceneInfo() = default;
    SceneInfo(int buildIndex, std::string filename, bool addedToBuildSettings = true);

    int BuildIndex() const { return buildIndex_; }
    const std::string& Filename() const { return filename_; }

    // Loads the scene, replacing the open ones (or added to them). False when the scene is already
    // the active one and neither reloadSceneWhenLoading nor forceReload is set, or when the engine
    // refuses it.
    bool Open(bool forceReload) { return Open(forceReload, engine::LoadSceneMode::Single); }
    bool Open(bool forceReload, engine::LoadSceneMode mode);
    // Opens additively.
    bool Add() { return Open(false, engine::LoadSceneMode::Additive); }
    // Unloads it at the start of the next frame, unless it is the active scene and !evenIfCurrent.
    void Close(bool evenIfCurrent);
    // Starts an asynchronous, replacing load; null when the engine refuses it.
    std::shared_ptr<engine::AsyncOperation> OpenAsync() const;
    // Whether this is the active scene: by name when scenes are identified by name (or this one has
    // no index), else by build index.
    bool IsCurrentActive() const;
    // This scene among the loaded ones, or null.
    engine::Scene* Loaded() const;

  private:
    int buildIndex_ = -1;
    std::string filename_;
};

// The open sub-scenes of a player's record: build indices and names, each joined with "|".
struct SubScenesData {
    std::string openSubScenes;
    std::string openSubSceneNames;
};

class SceneChanger : public engine::Component, public Authored, public SceneChangerPort {
  public:
    // ---- state ----
    std::vector<SceneInfo> buildScenes;
    int previousGlobalSceneIndex = -1;
    std::string previousGlobalSceneName;
    std::vector<engine::Handle<SubScene>> subScenes;
    engine::Vector3 relativePosition;
    std::shared_ptr<engine::AsyncOperation> preloadAsync;
    int preloadSceneIndex = -1;
    std::string preloadSceneName;
    const engine::Texture* textureOnTransition = nullptr;
    bool isLoading = false;
    float loadingProgress = 0;
    engine::Vector2 simulatedCursorPositionOnExit{-1, -1};
    bool completeSceneActivation = false;
    engine::RoutineId preloadRoutine = 0;

    void VisitFields(FieldVisitor& /*v*/) override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fills the scene table from the engine's build list and forgets the previous and preloaded
    // scenes.
    void OnInitPersistentEngine();

    // ---- changing scene ----
    // False (with a warning for every refusal but the first two) for a negative index or empty
    // name, while another load is under way, for the active scene without forceReload, or for a
    // scene not in the build list. Otherwise the scene is left (PrepareSceneForExit), the change is
    // announced (OnBeforeChangeScene) and the load starts.
    bool ChangeScene(int nextSceneIndex, bool saveRoomData, bool forceReload = false,
                     bool doOverlay = false) override;
    bool ChangeScene(const std::string& nextSceneName, bool saveRoomData, bool forceReload = false,
                     bool doOverlay = false) override;
    // Reloads the active scene as authored: its stored record is removed first.
    void ResetCurrentScene();
    // Leaving the scene: on an instant leave the view goes black at once (unless the last picture is
    // to stay over the screen, doOverlay) and the player halts; every speech line ends; sounds kept
    // across scenes that are silent are destroyed; with saveRoomData the open scenes are stored; the
    // sub-scene list is emptied and the cursor position remembered.
    void PrepareSceneForExit() { PrepareSceneForExit(false, true, false); }
    virtual void PrepareSceneForExit(bool isInstant, bool saveRoomData, bool doOverlay);

    // ---- preloading ----
    void PreloadScene(int nextSceneIndex);
    void PreloadScene(const std::string& nextSceneName);
    // Lets a scene held back by manualSceneActivation activate.
    void ActivateLoadedScene() { completeSceneActivation = true; }
    // 0 to 1 while a scene loads; with a warning and 0 without asynchronous loading.
    float GetLoadingProgress() const;
    bool IsLoading() const { return isLoading; }

    // ---- lookups ----
    // The build index of the named scene (text tokens expanded first), or -1 with a warning.
    int NameToIndex(const std::string& sceneName) const;
    // "" for an index not in the table.
    std::string IndexToName(int sceneIndex) const;
    // The build scene with that index; null (with a warning) when there is none.
    const SceneInfo* GetSceneInfo(int sceneIndex) const;
    // Always a scene known by name only (build index -1).
    SceneInfo GetSceneInfo(const std::string& sceneName, bool requireInBuildSettings = false) const;

    static engine::Scene* CurrentScene();
    static std::string CurrentSceneName();
    static int CurrentSceneIndex();
    int PreviousSceneIndex() const { return previousGlobalSceneIndex; }
    const std::string& PreviousSceneName() const { return previousGlobalSceneName; }
    // The scene active before the last change, as the player starts compare it.
    PreviousScene GetPreviousScene() const { return {previousGlobalSceneIndex, previousGlobalSceneName}; }

    // ---- the player's offset from a marker, carried into the next scene ----
    void SetRelativePosition(const Marker* marker);
    // The start position plus the stored offset; the offset is then reset, so only the first call
    // after SetRelativePosition is moved.
    engine::Vector3 GetStartPosition(engine::Vector3 playerStartPosition) override;

    void SetTransitionTexture(const engine::Texture* texture) { textureOnTransition = texture; }
    const engine::Texture* GetAndResetTransitionTexture();

    // Kills any action list running on the object and destroys the object at the end of the frame.
    void ScheduleForDeletion(engine::Object& object) override;

    // ---- sub-scenes ----
    // False for the active scene, one already open as a sub-scene, or one not in the build list;
    // otherwise the scene is opened additively (it registers itself once loaded).
    bool AddSubScene(int sceneIndex);
    bool AddSubScene(const std::string& sceneName);
    // Kills the scene's lists, stores its state and closes it at the end of the frame. The active
    // scene only while sub-scenes are open (one of them then becomes the main scene).
    bool RemoveScene(int sceneIndex);
    bool RemoveScene(const std::string& sceneName);
    // Lists a sub-scene once, restores it from its stored record and raises OnAddSubScene.
    void RegisterSubScene(SubScene* subScene);
    void UnregisterSubScene(SubScene* subScene);
    SubScene* GetSubScene(int sceneIndex) const;
    SubScene* GetSubScene(const std::string& sceneName) const;
    std::vector<SubScene*> SubScenes() const;
    bool SubScenesAreOpen() const { return !SubScenes().empty(); }
    // Debug lines: the active scene's name and each sub-scene's.
    std::vector<std::string> DrawStatus() const;
    // Wraps a scene opened additively in a new SubScene, initialised from its checker.
    SubScene* CreateSubScene(MultiSceneChecker& checker);

    // ---- save hooks ----
    PreviousScene SaveMainData() const { return GetPreviousScene(); }
    // An index or name that is not in the build list is refused with a warning.
    void LoadMainData(const PreviousScene& previous);
    SubScenesData SavePlayerData() const;
    // Closes the open sub-scenes (but the active scene); with loadSubScenes, reopens the recorded
    // ones (each element taken after its last ":").
    void LoadPlayerData(const SubScenesData& data, bool loadSubScenes);

  private:
    // A scene to go to, resolved against the build table.
    struct Target {
        int index = -1;
        std::string name;
        bool byName = false;
        std::string Label() const { return byName ? name : std::to_string(index); }
    };

    std::optional<Target> ResolveIndex(int index) const;
    std::optional<Target> ResolveName(const std::string& name) const;
    bool ChangeSceneTo(const Target& target, bool saveRoomData, bool forceReload, bool doOverlay);
    bool IsActive(const Target& target) const;
    bool IsPreloaded(const Target& target) const;
    void DiscardPreload();
    void LoadLevel(const Target& target, bool useLoadingScreen, bool useAsyncLoading, bool forceReload,
                   bool doOverlay);
    SceneInfo InfoOf(const Target& target) const;
    void PreloadTarget(const Target& target);
    bool RemoveSceneAt(engine::Scene* scene, const std::string& label);

    engine::Routine DirectLoad(SceneInfo scene, bool forceReload);
    engine::Routine AsyncLoad(SceneInfo scene, bool isPreloadScene);
    engine::Routine LoadThroughLoadingScene(SceneInfo loadingScene, SceneInfo scene, bool async);
    // Loads the scene in the background, held back at 0.9, then activates it (HoldActivation).
    engine::Routine LoadHeldBack(SceneInfo scene, float delayAfter);
    engine::Routine Preload(SceneInfo scene);
    engine::Routine DestroyAtEndOfFrame(engine::Handle<engine::Object> object);
    engine::Routine CloseAtEndOfFrame(int sceneHandle);
    // Waits for a held-back load to be allowed (manualSceneActivation) and to finish.
    engine::Routine HoldActivation(std::shared_ptr<engine::AsyncOperation> operation, std::string sceneName,
                                   float delayAfter);

    // A load that failed or was refused: the change is over without an arrival.
    void AbandonLoad();
    void OnActiveSceneChanged(engine::Scene* previous, engine::Scene& next);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    static bool HasSubScene(const engine::Scene& scene);
    void OnInitialiseScene();
    void OnAfterChangeScene();

    // The scene a change is heading for, while isLoading.
    std::optional<Target> loadTarget_;
    Subscription initialiseSubscription_;
    Subscription afterChangeSubscription_;
    engine::ListenerId activeListener_ = 0;
    engine::ListenerId loadedListener_ = 0;
};

}  // namespace fw
