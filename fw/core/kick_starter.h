// The service locator and each scene's start-up.
//
// Every class reaches the eight manager assets, the persistent components, the components of the
// scene's game engine object, the player and the main camera through KickStarter's static lookups.
// Lookups return null when the thing does not exist, and callers skip their work then. Caches count
// only while their object is alive: a cache whose object was destroyed is looked up again. Manager
// lookups never cache a null, so a manager that appears later is found.
//
// The lookups of components whose classes belong to other subsystems are templates that default to
// that class, so `KickStarter::saveSystem()` is written as usual and compiled where SaveSystem is
// known.
//
// Ports are the operations of subsystems built above the caller (see docs/architecture.md): each
// is found like the component that implements it, with the same cache, and without that component
// the port's null object answers with the defaults of a missing component.
//
// As a component, KickStarter sits on each scene's game engine object (with MultiSceneChecker),
// which calls Initialise when the scene starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/content/fields.h"
#include "fw/core/action_list_port.h"
#include "fw/core/camera_port.h"
#include "fw/core/component_ref.h"
#include "fw/core/cursor_port.h"
#include "fw/core/dialog_port.h"
#include "fw/core/fw_types.h"
#include "fw/core/input_port.h"
#include "fw/core/interaction_port.h"
#include "fw/core/inventory_port.h"
#include "fw/core/level_storage_init_port.h"
#include "fw/core/level_storage_port.h"
#include "fw/core/menus_port.h"
#include "fw/core/options_port.h"
#include "fw/core/player_port.h"
#include "fw/core/references.h"
#include "fw/core/save_system_port.h"
#include "fw/core/scene_changer_port.h"
#include "fw/core/scenes_port.h"
#include "fw/core/soundtrack_port.h"
#include "fw/core/speech_port.h"
#include "fw/core/variables_port.h"

namespace fw {

class ActionVariablesPort;

class KickStarter : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}

    // ---- Manager assets (from the References asset; a null is never cached) ----
    static const SceneManager* sceneManager();
    static const SettingsManager* settingsManager();
    static const ActionsManager* actionsManager();
    static const VariablesManager* variablesManager();
    static const InventoryManager* inventoryManager();
    static const SpeechManager* speechManager();
    static const CursorManager* cursorManager();
    static const MenuManager* menuManager();
    static void SetSceneManager(std::shared_ptr<const SceneManager> m) { sceneManager_ = std::move(m); }
    static void SetSettingsManager(std::shared_ptr<const SettingsManager> m) {
        settingsManager_ = std::move(m);
    }
    static void SetActionsManager(std::shared_ptr<const ActionsManager> m) { actionsManager_ = std::move(m); }
    static void SetVariablesManager(std::shared_ptr<const VariablesManager> m) {
        variablesManager_ = std::move(m);
    }
    static void SetInventoryManager(std::shared_ptr<const InventoryManager> m) {
        inventoryManager_ = std::move(m);
    }
    static void SetSpeechManager(std::shared_ptr<const SpeechManager> m) { speechManager_ = std::move(m); }
    static void SetCursorManager(std::shared_ptr<const CursorManager> m) { cursorManager_ = std::move(m); }
    static void SetMenuManager(std::shared_ptr<const MenuManager> m) { menuManager_ = std::move(m); }

    // ---- Components on the persistent engine object ----
    template <class T = Options>
    static T* options() {
        return FromPersistentEngine(options_);
    }
    template <class T = RuntimeInventory>
    static T* runtimeInventory() {
        return FromPersistentEngine(runtimeInventory_);
    }
    template <class T = RuntimeVariables>
    static T* runtimeVariables() {
        return FromPersistentEngine(runtimeVariables_);
    }
    static StateHandler* stateHandler();
    // The state handler's music engine, made on first request; null without a state handler.
    template <class T = Music>
    static T* music() {
        return dynamic_cast<T*>(MusicEngine());
    }
    static SoundtrackPort* MusicEngine();
    template <class T = SceneChanger>
    static T* sceneChanger() {
        return FromPersistentEngine(sceneChanger_);
    }
    template <class T = SaveSystem>
    static T* saveSystem() {
        return FromPersistentEngine(saveSystem_);
    }
    template <class T = LevelStorage>
    static T* levelStorage() {
        return FromPersistentEngine(levelStorage_);
    }
    template <class T = PlayerMenus>
    static T* playerMenus() {
        return FromPersistentEngine(playerMenus_);
    }
    template <class T = RuntimeLanguages>
    static T* runtimeLanguages() {
        return FromPersistentEngine(runtimeLanguages_);
    }
    template <class T = ActionListAssetManager>
    static T* actionListAssetManager() {
        return FromPersistentEngine(actionListAssetManager_);
    }
    template <class T = RuntimeDocuments>
    static T* runtimeDocuments() {
        return FromPersistentEngine(runtimeDocuments_);
    }
    template <class T = RuntimeObjectives>
    static T* runtimeObjectives() {
        return FromPersistentEngine(runtimeObjectives_);
    }

    // ---- Components on the scene's game engine object ----
    template <class T = MenuSystem>
    static T* menuSystem() {
        return FromGameEngine(menuSystem_);
    }
    template <class T = Dialog>
    static T* dialog() {
        return FromGameEngine(dialog_);
    }
    template <class T = PlayerInput>
    static T* playerInput() {
        return FromGameEngine(playerInput_);
    }
    template <class T = PlayerInteraction>
    static T* playerInteraction() {
        return FromGameEngine(playerInteraction_);
    }
    template <class T = PlayerMovement>
    static T* playerMovement() {
        return FromGameEngine(playerMovement_);
    }
    template <class T = PlayerCursor>
    static T* playerCursor() {
        return FromGameEngine(playerCursor_);
    }
    template <class T = PlayerQTE>
    static T* playerQTE() {
        return FromGameEngine(playerQTE_);
    }
    template <class T = SceneSettings>
    static T* sceneSettings() {
        return FromGameEngine(sceneSettings_);
    }
    template <class T = NavigationManager>
    static T* navigationManager() {
        return FromGameEngine(navigationManager_);
    }
    template <class T = ActionListManager>
    static T* actionListManager() {
        return FromGameEngine(actionListManager_);
    }
    template <class T = LocalVariables>
    static T* localVariables() {
        return FromGameEngine(localVariables_);
    }
    template <class T = MenuPreview>
    static T* menuPreview() {
        return FromGameEngine(menuPreview_);
    }
    static EventManager* eventManager();
    static KickStarter* kickStarter();

    // ---- Ports: operations of subsystems built above the core ----
    // Found on the game engine object as the component that implements them is, with the same
    // cache; without that component, the port's null object (the answers of a missing component).
    static ActionListPort& actionListPort() { return PortFromGameEngine(actionListPort_); }
    static ScenesPort& scenesPort() { return PortFromGameEngine(scenesPort_); }
    static InputPort& inputPort() { return PortFromGameEngine(inputPort_); }
    static CursorPort& cursorPort() { return PortFromGameEngine(cursorPort_); }
    static PlayerPort& playerPort() { return PortFromGameEngine(playerPort_); }
    static InteractionPort& interactionPort() { return PortFromGameEngine(interactionPort_); }
    static DialogPort& dialogPort() { return PortFromGameEngine(dialogPort_); }
    static LocalVariablesPort& localVariablesPort() { return PortFromGameEngine(localVariablesPort_); }
    static VariablesPort& variablesPort() { return PortFromPersistentEngine(variablesPort_); }
    static InventoryPort& inventoryPort() { return PortFromPersistentEngine(inventoryPort_); }
    static OptionsPort& optionsPort() { return PortFromPersistentEngine(optionsPort_); }
    static LevelStoragePort& levelStoragePort() { return PortFromPersistentEngine(levelStoragePort_); }
    static SaveSystemPort& saveSystemPort() { return PortFromPersistentEngine(saveSystemPort_); }
    static LevelStorageInitPort& levelStorageInitPort() {
        return PortFromPersistentEngine(levelStorageInitPort_);
    }
    static SceneChangerPort& sceneChangerPort() { return PortFromPersistentEngine(sceneChangerPort_); }
    static SpeechPort& speechPort() { return PortFromGameEngine(speechPort_); }
    static MenusPort& menusPort() { return PortFromPersistentEngine(menusPort_); }
    template <class P = ActionVariablesPort>
    static P& actionVariablesPort() {
        return PortFromPersistentEngine<P>(actionVariablesPort_);
    }

    // ---- Player ----
    static Player* player() { return player_.get(); }
    // The same, for callers that know Player only by name.
    static const ComponentRef<Player>& playerRef() { return player_; }
    // Makes `value` the player (see the .cpp for what that involves). Null is allowed.
    static void SetPlayer(ComponentRef<Player> value);
    template <class P>
    requires std::is_base_of_v<engine::Component, P>
    static void SetPlayer(P* value) { SetPlayer(ComponentRef<Player>::Of(value)); }
    // The ID of a player (0 when there is none).
    static int PlayerIDOf(const ComponentRef<Player>& player);

    // ---- Cameras ----
    // The cache, else the first MainCamera in the loaded scenes (cached only when found).
    template <class T = MainCamera>
    static T* mainCamera() {
        if (T* cached = mainCamera_.get()) return cached;
        T* found = engine::World::Instance().FindObjectOfType<T>();
        if (found) mainCamera_ = ComponentRef<MainCamera>::Of(found);
        return found;
    }
    // Stores only a value that is not null (and has the camera port looked up again).
    static void SetMainCamera(ComponentRef<MainCamera> value);
    // The main camera's operations for the layers below it (found as mainCamera is), else the null
    // port; HasMainCamera tells the two apart. A scene without a main camera is searched once a frame
    // at most.
    static CameraPort& cameraPort();
    static bool HasMainCamera() { return FindCameraPort() != nullptr; }
    // With the settings' cacheCameraMain: the cached engine camera, taking the engine's current main
    // camera (engine::Camera::main) when the cache is empty. Without it: the engine's current main
    // camera, uncached.
    static engine::Camera* CameraMain();
    static void SetCameraMain(ComponentRef<engine::Camera> value);
    // The position node of CameraMain, cached on first use.
    static engine::Transform* CameraMainTransform();

    // ---- Engine objects ----
    static engine::Object* persistentEngine() { return persistentEngine_.get(); }
    static engine::Object* gameEngine() { return gameEngine_.get(); }

    // ---- Start-up and control ----
    // With an object, caches it as the game engine object; without one, and only if none is cached,
    // finds the first KickStarter in the loaded scenes and caches its object.
    static void SetGameEngine(engine::Object* gameEngine = nullptr);
    // Makes sure the persistent engine object exists (found by its StateHandler, copied from the
    // PersistentEngine template, or generated from scratch). Always true.
    static bool SetPersistentEngine();
    // Picks or spawns the scene's player through the player port. Unless it is a player placed in
    // the scene, warns when there is still none and the settings have a movement method, and halts
    // the player otherwise.
    static void PreparePlayer();
    // Empties every cache but CameraMain's, so that the next lookups find the starting scene's objects.
    static void ClearVariables();
    // Empties the cached scene manager only.
    static void ClearManagerCache() { sceneManager_.reset(); }
    // Checks the References asset and its eight managers, logging what is missing.
    static bool TestManagerPresence();
    static void TurnOnFW();
    static void TurnOffFW();
    // Starts the game over in the given scene: no item selected, the player gone, the save system's
    // record and every stored scene forgotten, the persistent components initialised again (the
    // menus rebuilt when asked), the global on-start list allowed to run again; then the scene opens
    // afresh, without storing the one left.
    static void RestartGame(bool rebuildMenus, int newSceneIndex);
    static void RestartGame(bool rebuildMenus, const std::string& newSceneName);

    // The ID given to a player placed in a scene (ID -1) when players cannot be switched: -2 minus
    // the build index, or, when scenes are identified by name, -2 minus the scene name's stable
    // 32-bit hash (StableHash32) reduced modulo 2147483646. Always in [INT_MIN + 1, -2], the same on
    // every run and platform.
    static int SceneSpecificPlayerID(bool byName, std::string_view sceneName, int buildIndex);

    // The scene's start-up sequence (called by the MultiSceneChecker on the same object).
    void Initialise();

    void Awake() override;

    // Lookup helpers behind the typed lookups above.
    template <class T>
    static T* FromPersistentEngine(ComponentRef<T>& cache) {
        if (T* cached = cache.get()) return cached;
        engine::Object* engineObject = persistentEngine_.get();
        if (!engineObject) return nullptr;
        T* found = engineObject->GetComponent<T>();
        if (found) cache = ComponentRef<T>::Of(found);
        return found;
    }
    template <class T>
    static T* FromGameEngine(ComponentRef<T>& cache) {
        if (T* cached = cache.get()) return cached;
        SetGameEngine();
        engine::Object* engineObject = gameEngine_.get();
        if (!engineObject) return nullptr;
        T* found = engineObject->GetComponent<T>();
        if (found) cache = ComponentRef<T>::Of(found);
        return found;
    }

    template <class Port>
    static Port& PortFromPersistentEngine(ComponentRef<Port>& cache) {
        if (Port* cached = cache.get()) return *cached;
        engine::Object* engineObject = persistentEngine_.get();
        Port* found = engineObject ? engineObject->GetComponent<Port>() : nullptr;
        if (!found) return Port::Null();
        cache = ComponentRef<Port>(found, dynamic_cast<engine::Component*>(found));
        return *found;
    }
    template <class Port>
    static Port& PortFromGameEngine(ComponentRef<Port>& cache) {
        if (Port* cached = cache.get()) return *cached;
        SetGameEngine();
        engine::Object* engineObject = gameEngine_.get();
        Port* found = engineObject ? engineObject->GetComponent<Port>() : nullptr;
        if (!found) return Port::Null();
        cache = ComponentRef<Port>(found, dynamic_cast<engine::Component*>(found));
        return *found;
    }

  private:
    static void RestartGameCommon(bool rebuildMenus);
    static CameraPort* FindCameraPort();

    static inline std::shared_ptr<const SceneManager> sceneManager_;
    static inline std::shared_ptr<const SettingsManager> settingsManager_;
    static inline std::shared_ptr<const ActionsManager> actionsManager_;
    static inline std::shared_ptr<const VariablesManager> variablesManager_;
    static inline std::shared_ptr<const InventoryManager> inventoryManager_;
    static inline std::shared_ptr<const SpeechManager> speechManager_;
    static inline std::shared_ptr<const CursorManager> cursorManager_;
    static inline std::shared_ptr<const MenuManager> menuManager_;

    static inline ComponentRef<Options> options_;
    static inline ComponentRef<RuntimeInventory> runtimeInventory_;
    static inline ComponentRef<RuntimeVariables> runtimeVariables_;
    static inline ComponentRef<StateHandler> stateHandler_;
    static inline ComponentRef<SceneChanger> sceneChanger_;
    static inline ComponentRef<SaveSystem> saveSystem_;
    static inline ComponentRef<LevelStorage> levelStorage_;
    static inline ComponentRef<PlayerMenus> playerMenus_;
    static inline ComponentRef<RuntimeLanguages> runtimeLanguages_;
    static inline ComponentRef<ActionListAssetManager> actionListAssetManager_;
    static inline ComponentRef<RuntimeDocuments> runtimeDocuments_;
    static inline ComponentRef<RuntimeObjectives> runtimeObjectives_;

    static inline ComponentRef<MenuSystem> menuSystem_;
    static inline ComponentRef<Dialog> dialog_;
    static inline ComponentRef<PlayerInput> playerInput_;
    static inline ComponentRef<PlayerInteraction> playerInteraction_;
    static inline ComponentRef<PlayerMovement> playerMovement_;
    static inline ComponentRef<PlayerCursor> playerCursor_;
    static inline ComponentRef<PlayerQTE> playerQTE_;
    static inline ComponentRef<SceneSettings> sceneSettings_;
    static inline ComponentRef<NavigationManager> navigationManager_;
    static inline ComponentRef<ActionListManager> actionListManager_;
    static inline ComponentRef<LocalVariables> localVariables_;
    static inline ComponentRef<MenuPreview> menuPreview_;
    static inline ComponentRef<EventManager> eventManager_;
    static inline ComponentRef<KickStarter> kickStarter_;
    static inline ComponentRef<ActionListPort> actionListPort_;
    static inline ComponentRef<ScenesPort> scenesPort_;
    static inline ComponentRef<InputPort> inputPort_;
    static inline ComponentRef<CursorPort> cursorPort_;
    static inline ComponentRef<PlayerPort> playerPort_;
    static inline ComponentRef<InteractionPort> interactionPort_;
    static inline ComponentRef<DialogPort> dialogPort_;
    static inline ComponentRef<LocalVariablesPort> localVariablesPort_;
    static inline ComponentRef<VariablesPort> variablesPort_;
    static inline ComponentRef<InventoryPort> inventoryPort_;
    static inline ComponentRef<OptionsPort> optionsPort_;
    static inline ComponentRef<LevelStoragePort> levelStoragePort_;
    static inline ComponentRef<SaveSystemPort> saveSystemPort_;
    static inline ComponentRef<LevelStorageInitPort> levelStorageInitPort_;
    static inline ComponentRef<SceneChangerPort> sceneChangerPort_;
    static inline ComponentRef<SpeechPort> speechPort_;
    static inline ComponentRef<MenusPort> menusPort_;
    static inline ComponentRef<ActionVariablesPort> actionVariablesPort_;

    static inline engine::Handle<engine::Object> persistentEngine_;
    static inline engine::Handle<engine::Object> gameEngine_;
    static inline ComponentRef<Player> player_;
    static inline ComponentRef<MainCamera> mainCamera_;
    static inline ComponentRef<CameraPort> cameraPort_;
    static inline std::int64_t cameraPortMissFrame_ = -1;
    static inline ComponentRef<engine::Camera> cameraMain_;
    static inline engine::Handle<engine::Object> cameraMainTransform_;
};

}  // namespace fw
