/*
 * Finds and caches the shared objects the rest of the framework works through, and runs the start,
 * restart and on/off switching of the game. Initialise empties the caches, records the scene's
 * game engine object, finds or builds the persistent one, then settles the player and camera. That
 * order matters because port lookups read the two cached engine objects and answer with null ports
 * while those are absent. All caches are static, so they are shared by every KickStarter and
 * outlive each scene until ClearVariables or a setter changes them.
 */
#include "fw/core/kick_starter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/audio_mixer.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/content/class_registry.h"
#include "fw/core/character_port.h"
#include "fw/core/engine_world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/core/string_hash.h"

namespace fw {

namespace {

// Serves all eight manager getters: the pointer to member picks which slot of the References asset
// to read. A missing asset or an unassigned slot returns null with the cache untouched, so the
// next call tries again. The cache shares ownership of the manager, which keeps the returned raw
// pointer valid; callers should fetch it again after ClearVariables rather than hold on to it.
template <class M>
const M* ManagerFromReferences(std::shared_ptr<const M>& cache, const AssetRef<M> References::*field) {
    if (cache) return cache.get();
    const References* references = Resource::referencesAsset();
    if (!references) return nullptr;
    const AssetRef<M>& ref = references->*field;
    if (!ref) return nullptr;
    cache = ref.shared();
    return cache.get();
}

// The persistent components, in the order they are added when the object is made from scratch.
constexpr std::string_view kPersistentComponents[] = {
    "Options",          "RuntimeInventory", "RuntimeVariables", "StateHandler",     "SceneChanger",
    "SaveSystem",       "LevelStorage",     "PlayerMenus",      "RuntimeLanguages", "ActionListAssetManager",
    "RuntimeDocuments", "RuntimeObjectives"};

}  // namespace

// ---- Managers ----

const SceneManager* KickStarter::sceneManager() {
    return ManagerFromReferences(sceneManager_, &References::sceneManager);
}
const SettingsManager* KickStarter::settingsManager() {
    return ManagerFromReferences(settingsManager_, &References::settingsManager);
}
const ActionsManager* KickStarter::actionsManager() {
    return ManagerFromReferences(actionsManager_, &References::actionsManager);
}
const VariablesManager* KickStarter::variablesManager() {
    return ManagerFromReferences(variablesManager_, &References::variablesManager);
}
const InventoryManager* KickStarter::inventoryManager() {
    return ManagerFromReferences(inventoryManager_, &References::inventoryManager);
}
const SpeechManager* KickStarter::speechManager() {
    return ManagerFromReferences(speechManager_, &References::speechManager);
}
const CursorManager* KickStarter::cursorManager() {
    return ManagerFromReferences(cursorManager_, &References::cursorManager);
}
const MenuManager* KickStarter::menuManager() {
    return ManagerFromReferences(menuManager_, &References::menuManager);
}

// ---- Core components ----

StateHandler* KickStarter::stateHandler() {
    return FromPersistentEngine(stateHandler_);
}
SoundtrackPort* KickStarter::MusicEngine() {
    StateHandler* handler = stateHandler();
    return handler ? handler->GetMusicEngine() : nullptr;
}
EventManager* KickStarter::eventManager() {
    return FromGameEngine(eventManager_);
}
KickStarter* KickStarter::kickStarter() {
    return FromGameEngine(kickStarter_);
}

// ---- Cameras ----

void KickStarter::SetMainCamera(ComponentRef<MainCamera> value) {
    if (!value) return;
    mainCamera_ = value;
    // The camera port is the main camera's: it follows the new one rather than a cached old one.
    cameraPort_.Reset();
    // The cast fails when the camera component does not implement CameraPort. The port cache then
    // stays empty and FindCameraPort searches the scenes instead.
    if (auto* port = dynamic_cast<CameraPort*>(value.component()))
        cameraPort_ = ComponentRef<CameraPort>(port, value.component());
    // Forgets a failed search made earlier in this frame, which would otherwise hide the camera
    // until the next one.
    cameraPortMissFrame_ = -1;
}

CameraPort* KickStarter::FindCameraPort() {
    if (CameraPort* cached = cameraPort_.get()) return cached;
    // A failed search is remembered by frame number, since searching the loaded scenes on every
    // call would be costly. If frame 120 finds nothing, later calls in frame 120 return null at
    // once, and frame 121 searches again. A camera that appears midway through such a frame is
    // therefore seen one frame later, unless SetMainCamera or ClearVariables resets the mark to
    // -1.
    const std::int64_t frame = World().time().frameCount;
    if (frame == cameraPortMissFrame_) return nullptr;
    CameraPort* found = World().FindObjectOfType<CameraPort>();
    // The reference takes both the port and its component side, hence the cross-cast from the port
    // interface to engine::Component.
    if (found)
        cameraPort_ = ComponentRef<CameraPort>(found, dynamic_cast<engine::Component*>(found));
    else
        cameraPortMissFrame_ = frame;
    return found;
}

CameraPort& KickStarter::cameraPort() {
    CameraPort* found = FindCameraPort();
    return found ? *found : CameraPort::Null();
}

namespace {

ComponentRef<engine::Camera> CurrentEngineCamera() {
    return ComponentRef<engine::Camera>::Of(engine::Camera::main());
}

}  // namespace

engine::Camera* KickStarter::CameraMain() {
    const SettingsManager* settings = settingsManager();
    if (settings && settings->cacheCameraMain) {
        // Refilled only when the cached camera is missing or gone, so with caching on, a change of
        // the engine's main camera goes unnoticed while the cached one is alive.
        if (!cameraMain_) {
            cameraMain_ = CurrentEngineCamera();
            cameraMainTransform_.Reset();
        }
        return cameraMain_.get();
    }
    return CurrentEngineCamera().get();
}

void KickStarter::SetCameraMain(ComponentRef<engine::Camera> value) {
    // Null is ignored, so this cannot be used to empty the cache. CameraMain reads the stored
    // camera only when the settings have cacheCameraMain on.
    if (value) cameraMain_ = value;
}

engine::Transform* KickStarter::CameraMainTransform() {
    // The kept transform is taken again whenever the camera it came from is no longer CameraMain.
    engine::Camera* camera = CameraMain();
    engine::Object* from = camera ? camera->object() : nullptr;
    // What is cached is the camera's object, not its transform, so a destroyed object yields null
    // here instead of a dangling transform. With no camera, the handle is emptied and the result
    // is null.
    if (cameraMainTransform_.get() != from) cameraMainTransform_ = engine::Handle<engine::Object>(from);
    engine::Object* o = cameraMainTransform_.get();
    return o ? &o->transform() : nullptr;
}

// ---- Start-up ----

void KickStarter::SetGameEngine(engine::Object* gameEngine) {
    if (gameEngine) {
        gameEngine_ = gameEngine;
        return;
    }
    // Called with null by each game engine lookup that misses its cache, so the scene search runs
    // only while no live object is recorded.
    if (gameEngine_) return;
    if (KickStarter* found = World().FindObjectOfType<KickStarter>()) gameEngine_ = found->object();
}

bool KickStarter::SetPersistentEngine() {
    if (!persistentEngine_) {
        // An object carried over from an earlier scene is recognised by its StateHandler and
        // adopted as it is, without being initialised again, so its running state survives the
        // scene change.
        if (StateHandler* existing = World().FindObjectOfType<StateHandler>()) {
            persistentEngine_ = existing->object();
        } else {
            const SettingsManager* settings = settingsManager();
            engine::Object* made = nullptr;
            // Missing settings count as wanting the template. When the settings turn the template
            // off, the object is built from scratch without a warning.
            if (!settings || settings->spawnPersistentEngineTemplate) {
                if (const auto& copyTemplate = Resource::persistentEngineTemplate()) made = copyTemplate();
                if (made)
                    made->SetName(std::string(Resource::persistentEngine));
                else
                    FWDebug::LogWarning(
                        "Cannot locate the PersistentEngine template - the PersistentEngine object will be "
                        "generated from scratch.");
            }
            if (!made) {
                made = World().CreateObject(std::string(Resource::persistentEngine));
                // Built as one batch, so every component exists before any of them wakes.
                World().BeginConstruction();
                for (std::string_view name : kPersistentComponents) {
                    // StateHandler is the one class named directly here, so its cache can be
                    // filled straight away. The others are created by name through the registry,
                    // and a name it cannot create is skipped without a message.
                    if (name == "StateHandler") {
                        stateHandler_ = ComponentRef<StateHandler>::Of(made->AddComponent<StateHandler>());
                    } else if (auto component =
                                   ClassRegistry::Global().CreateByName<engine::Component>(name)) {
                        made->AddComponent(std::move(component));
                    }
                }
                World().EndConstruction();
            }
            // Must be set before stateHandler() is called: for a copied template that cache is
            // still empty, and the lookup goes through persistentEngine_.
            persistentEngine_ = made;
            if (StateHandler* handler = stateHandler())
                handler->Initialise(true);
            else
                FWDebug::LogError(
                    "The PersistentEngine object has no StateHandler component, so Fablewick cannot run.",
                    made);
            return true;
        }
    }
    return true;
}

// Maps a scene to an ID of -2 or below, clear of -1 and the ordinary IDs from 0 up. Build index 3
// gives -5, and a negative index counts as 0 and gives -2. Different scene names can share an ID
// if their reduced hashes are equal.
int KickStarter::SceneSpecificPlayerID(bool byName, std::string_view sceneName, int buildIndex) {
    std::int64_t offset;
    if (byName)
        offset = static_cast<std::int64_t>(StableHash32(sceneName) % 2147483646u);
    else
        offset = std::max(buildIndex, 0);
    // Worked out in 64 bits because the largest build index, 2147483647, gives -2147483649, which
    // does not fit a 32-bit int; the clamp below raises it to -2147483647. The largest name
    // offset, 2147483645, lands on that same limit without clamping.
    std::int64_t id = -2 - offset;
    return static_cast<int>(std::max<std::int64_t>(id, static_cast<std::int64_t>(INT_MIN) + 1));
}

void KickStarter::PreparePlayer() {
    // The players the save system keeps in their records are spawned where those records say.
    saveSystemPort().SpawnAllPlayers();
    PlayerPort& port = playerPort();
    const PlayerPort::ScenePlayer chosen = port.PrepareScenePlayer();
    if (chosen.player) SetPlayer(chosen.player);
    // A player already placed in the scene ends the work here: it is not halted, and the following
    // players are not spawned.
    if (chosen.placedInScene) return;
    const SettingsManager* settings = settingsManager();
    // A scene without player movement (a title screen, an end card) has no player to find.
    const bool movesPlayer = &port != &PlayerPort::Null();
    if (!player() && movesPlayer && settings && settings->movementMethod != MovementMethod::None)
        FWDebug::LogWarning("No Player found - this can be assigned in the Settings Manager.");
    if (player()) port.HaltPlayer();
    saveSystemPort().SpawnFollowingPlayers();
}

void KickStarter::SetPlayer(ComponentRef<Player> value) {
    // Setting the same player again does nothing, and neither does null when there is no player,
    // so the event and the inventory swap happen only on a real change.
    if (value.get() == player_.get()) return;

    // The previous player stops surviving scene changes.
    const ComponentRef<Player> previous = player_;
    // The whole hierarchy is moved by its root, because the root is what was marked to survive
    // loading when this player was set. Without an active scene it stays where it is.
    if (engine::Object* old = previous.object()) {
        engine::Object& root = old->transform().root()->object();
        if (engine::Scene* scene = World().activeScene(); scene && root.scene() != scene)
            World().MoveObjectToScene(&root, scene);
    }

    player_ = value;
    Player* p = player_.get();
    // Clearing the player stops here: the camera targets, the saved player ID and the event are
    // left alone.
    if (!p) return;

    const SettingsManager* settings = settingsManager();
    const int id = PlayerIDOf(player_);
    // IDs of -2 and below are the scene-specific ones from SceneSpecificPlayerID. Such a player
    // belongs to its scene, so it is not made to survive loading and its per-player data is not
    // fetched.
    if (id >= -1) {
        if (settings && settings->playerSwitching == PlayerSwitching::Allow) {
            const SaveSystemPort::SavedPlayer saved = saveSystemPort().FetchPlayerData(id);
            if (!settings->shareInventory) {
                // Objectives and documents are not kept per player yet, so only the items move.
                const bool hasSaved = saved.record && !saved.isNew;
                // Null is passed when there is no record or it was only just made, as there are no
                // stored items to bring in.
                inventoryPort().SwapPlayerInventory(id, hasSaved ? &saved.inventoryData : nullptr);
                menusPort().ResetInventoryBoxes();
            }
            // Only a switch from another player takes the camera along: a record made just now holds
            // no camera state, and the player set again as a scene starts keeps the new scene's view.
            if (previous && saved.record && !saved.isNew) cameraPort().LoadPlayerCameraData(*saved.record);
        }
        engine::Object& root = player_.object()->transform().root()->object();
        World().DontDestroyOnLoad(&root);
    } else {
        playerPort().ApplyLocalPlayer();
    }

    playerPort().IgnoreNavMeshCollisions();
    if (StateHandler* handler = stateHandler()) handler->UpdateAllMaxVolumes();
    cameraPort().ResetGameCameraTargets();
    saveSystemPort().SetCurrentPlayerID(id);
    // Raised last, so listeners find the new player, the camera targets and the current player ID
    // already in place.
    if (EventManager* events = eventManager()) events->Call_OnSetPlayer(p);
}

// A null reference and a component without CharacterPort both give 0, which is also a valid player
// ID, so 0 alone does not prove that a player exists.
int KickStarter::PlayerIDOf(const ComponentRef<Player>& player) {
    const auto* character = dynamic_cast<const CharacterPort*>(player.component());
    return character ? character->PlayerID() : 0;
}

void KickStarter::ClearVariables() {
    // Warnings given once are given once per scene.
    FWDebug::ForgetWarningsOnce();
    player_.Reset();
    mainCamera_.Reset();
    cameraPort_.Reset();
    cameraPortMissFrame_ = -1;
    // Only the handle is dropped; the object lives on, and SetPersistentEngine finds it again
    // through its StateHandler. Until then, persistent lookups return null and their ports answer
    // as null objects.
    persistentEngine_.Reset();
    gameEngine_.Reset();

    sceneManager_.reset();
    settingsManager_.reset();
    actionsManager_.reset();
    variablesManager_.reset();
    inventoryManager_.reset();
    speechManager_.reset();
    cursorManager_.reset();
    menuManager_.reset();

    options_.Reset();
    runtimeInventory_.Reset();
    runtimeVariables_.Reset();
    stateHandler_.Reset();
    sceneChanger_.Reset();
    saveSystem_.Reset();
    levelStorage_.Reset();
    playerMenus_.Reset();
    runtimeLanguages_.Reset();
    actionListAssetManager_.Reset();
    runtimeDocuments_.Reset();
    runtimeObjectives_.Reset();

    menuSystem_.Reset();
    dialog_.Reset();
    playerInput_.Reset();
    playerInteraction_.Reset();
    playerMovement_.Reset();
    playerCursor_.Reset();
    playerQTE_.Reset();
    sceneSettings_.Reset();
    navigationManager_.Reset();
    actionListManager_.Reset();
    localVariables_.Reset();
    menuPreview_.Reset();
    eventManager_.Reset();
    kickStarter_.Reset();
    actionListPort_.Reset();
    cursorPort_.Reset();
    playerPort_.Reset();
    interactionPort_.Reset();
    dialogPort_.Reset();
    scenesPort_.Reset();
    inputPort_.Reset();
    localVariablesPort_.Reset();
    variablesPort_.Reset();
    inventoryPort_.Reset();
    optionsPort_.Reset();
    levelStoragePort_.Reset();
    saveSystemPort_.Reset();
    levelStorageInitPort_.Reset();
    sceneChangerPort_.Reset();
    speechPort_.Reset();
    menusPort_.Reset();
    actionVariablesPort_.Reset();
}

// Reads the asset's own slots rather than the cached managers, so one supplied only through a
// setter still counts as unassigned. All gaps go into a single message: with Speech and Menu empty
// it lists "Speech, Menu".
bool KickStarter::TestManagerPresence() {
    const References* references = Resource::referencesAsset();
    if (!references) {
        FWDebug::LogError("No References object found. Please set one using the main Fablewick window");
        return false;
    }
    struct Slot {
        const char* name;
        bool assigned;
    };
    const Slot slots[] = {
        {"Scene", static_cast<bool>(references->sceneManager)},
        {"Settings", static_cast<bool>(references->settingsManager)},
        {"Actions", static_cast<bool>(references->actionsManager)},
        {"Variables", static_cast<bool>(references->variablesManager)},
        {"Inventory", static_cast<bool>(references->inventoryManager)},
        {"Speech", static_cast<bool>(references->speechManager)},
        {"Cursor", static_cast<bool>(references->cursorManager)},
        {"Menu", static_cast<bool>(references->menuManager)},
    };
    std::string missing;
    for (const Slot& slot : slots) {
        if (slot.assigned) continue;
        if (!missing.empty()) missing += ", ";
        missing += slot.name;
    }
    if (missing.empty()) return true;
    FWDebug::LogError("Unassigned FW Manager(s): " + missing +
                      " - all Managers must be assigned in the FW Game Editor window for FW to initialise");
    return false;
}

void KickStarter::Initialise() {
    // Checked before anything is cleared, so passing through the loading scene leaves the caches
    // and the player untouched. The pointer is not used after ClearVariables, which releases the
    // cached manager.
    const SettingsManager* settings = settingsManager();
    if (settings && settings->IsInLoadingScene()) {
        FWDebug::Log("Bypassing regular FW startup because the current scene is the 'Loading' scene.");
        return;
    }

    ClearVariables();
    SetGameEngine(object());
    SetPersistentEngine();
    PreparePlayer();

    if (HasMainCamera())
        cameraPort().OnInitGameEngine();
    else
        FWDebug::LogWarning(
            "No MainCamera found - please organise the scene at the top of the Scene Manager to create one.");

    inputPort().OnInitGameEngine();
    localVariablesPort().OnInitGameEngine();
}

void KickStarter::Awake() {
    if (!object()->GetComponent<MultiSceneChecker>())
        FWDebug::LogError(
            "A 'MultiSceneChecker' component must be attached to the GameEngine object - please re-import "
            "Fablewick.",
            object());
}

void KickStarter::TurnOnFW() {
    StateHandler* handler = stateHandler();
    if (!handler) {
        FWDebug::LogWarning("Cannot turn FW on because the PersistentEngine and GameEngine are not present!");
        return;
    }
    handler->SetFWState(true);
    // Switched off, nothing kept the pause: a game that is paused now pauses the engine again.
    if (handler->gameState() == GameState::Paused) {
        World().audio().SetListenerPaused(true);
        World().time().SetTimeScale(0.0f);
    }
    // Sent after the state is switched on, while TurnOffFW sends its event before switching off,
    // so listeners are called with the framework on in both cases.
    if (EventManager* events = eventManager()) events->Call_OnManuallySwitchFW(true);
    FWDebug::Log("Fablewick has been turned on.");
}

void KickStarter::TurnOffFW() {
    StateHandler* handler = stateHandler();
    if (!handler) {
        FWDebug::LogWarning("Cannot turn FW off because it is not on!");
        return;
    }
    if (EventManager* events = eventManager()) events->Call_OnManuallySwitchFW(false);
    handler->SetFWState(false);
    // Nothing runs while switched off, so a pause left in place could never be undone.
    World().audio().SetListenerPaused(false);
    // The speed comes from the input port rather than a fixed 1, so a game speed other than normal
    // carries on after the switch.
    World().time().SetTimeScale(inputPort().TimeScale());
    FWDebug::Log("Fablewick has been turned off.");
}

void KickStarter::RestartGameCommon(bool rebuildMenus) {
    InventoryPort& inventory = inventoryPort();
    inventory.SetNull();
    inventory.RemoveRecipes();
    const SettingsManager* settings = settingsManager();
    if (settings && settings->blackOutWhenInitialising) cameraPort().ForceOverlayForFrames(6);
    // Destroyed at once rather than at the end of the frame, so player() is already null for the
    // steps below and for the scene that opens next.
    if (engine::Object* p = player_.object()) World().DestroyImmediate(p);
    saveSystemPort().ClearAllData();
    levelStoragePort().ClearAllLevelData();

    StateHandler* handler = stateHandler();
    // The stored data has been cleared by now, so the components start again without the old
    // game's records. The restart event follows their initialisation, and the global on-start list
    // is allowed again only after that.
    if (handler) handler->Initialise(rebuildMenus);
    if (EventManager* events = eventManager()) events->Call_OnRestartGame();
    if (handler) handler->CanGlobalOnStart();
}

// The scene the game restarts in is opened afresh even when it is the one playing, and nothing of
// the scene being left is stored: the game that was played is gone.
void KickStarter::RestartGame(bool rebuildMenus, int newSceneIndex) {
    RestartGameCommon(rebuildMenus);
    sceneChangerPort().ChangeScene(newSceneIndex, false, true, false);
}

void KickStarter::RestartGame(bool rebuildMenus, const std::string& newSceneName) {
    RestartGameCommon(rebuildMenus);
    sceneChangerPort().ChangeScene(newSceneName, false, true, false);
}

}  // namespace fw
