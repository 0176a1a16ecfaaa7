/*
 * Works out the game state from two forced flags and a chain of subsystem queries, and drives the
 * subsystems through the frame, late-frame, physics and GUI passes. Update does work that may
 * change the state; LateUpdate ends by comparing the state with the last one seen and announcing a
 * difference. A listener for entered states stops or restarts time and sound. The passes need an
 * active kick-starter, the framework switched on and no loading scene; the lock flags then leave
 * out single steps.
 */
#include "fw/core/state_handler.h"

#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/content/class_registry.h"
#include "fw/core/character_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

namespace {

const SettingsManager* Settings() {
    return KickStarter::settingsManager();
}

// Visits every registered character that is still alive, leaving out players while the player
// lock is on.
template <class F>
void ForEachCharacter(const Registry<Char>& characters, bool skipPlayers, F&& visit) {
    characters.ForEachRef([&](const ComponentRef<Char>& ref) {
        auto* character = dynamic_cast<CharacterPort*>(ref.component());
        // dynamic_cast gives null both for a null component and for one that is not a
        // CharacterPort, and both are passed over.
        if (!character || (skipPlayers && character->IsPlayer())) return;
        visit(*character);
    });
}

}  // namespace

// ---- Game state ----

GameState StateHandler::gameState() const {
    // The first match wins, so the order is the priority: a forced pause beats a forced cutscene,
    // and an open conversation counts only when nothing above it holds. A pause menu can still
    // give Cutscene, when gameplay is blocked and unfrozen.
    if (inScriptedPause) return GameState::Paused;
    if (KickStarter::menusPort().ArePauseMenusOn())
        return KickStarter::actionListPort().IsGameplayBlockedAndUnfrozen() ? GameState::Cutscene
                                                                            : GameState::Paused;
    if (inScriptedCutscene) return GameState::Cutscene;
    if (KickStarter::cameraPort().IsShowingForcedOverlay()) return GameState::Cutscene;
    if (KickStarter::interactionPort().InPreInteractionCutscene()) return GameState::Cutscene;
    if (KickStarter::actionListPort().IsGameplayBlocked()) return GameState::Cutscene;
    if (KickStarter::inputPort().IsInConversation(true)) return GameState::DialogOptions;
    return GameState::Normal;
}

bool StateHandler::IsInCutscene() const {
    // gameState() itself ignores the off switch, so the three questions test it; while the
    // framework is off all three answer false, and a false IsPaused() does not imply gameplay.
    return !isFWDisabled && gameState() == GameState::Cutscene;
}

bool StateHandler::IsPaused() const {
    return !isFWDisabled && gameState() == GameState::Paused;
}

bool StateHandler::IsInGameplay() const {
    if (isFWDisabled) return false;
    switch (gameState()) {
        case GameState::Normal:
            return true;
        case GameState::DialogOptions: {
            const SettingsManager* settings = Settings();
            return settings && settings->allowGameplayDuringConversations;
        }
        default:
            return false;
    }
}

// ---- Locks ----

void StateHandler::SetInteractionSystem(bool on) {
    interactionIsOff = !on;
    if (!on) KickStarter::interactionPort().DeselectHotspot(true);
}

void StateHandler::SetDraggableSystem(bool on) {
    draggablesIsOff = !on;
    if (!on) KickStarter::inputPort().LetGo();
}

// ---- Start-up ----

void StateHandler::Initialise(bool rebuildMenus) {
    // PauseNow may have left the scale at 0 before a restart.
    world().time().SetTimeScale(1.0f);
    world().DontDestroyOnLoad(object());
    KickStarter::saveSystemPort().SetInitialPlayerID();

    KickStarter::inventoryPort().OnInitPersistentEngine();
    VariablesPort& variables = KickStarter::variablesPort();
    variables.TransferFromManager();
    KickStarter::optionsPort().OnInitPersistentEngine();
    KickStarter::levelStorageInitPort().OnInitPersistentEngine();
    variables.OnInitPersistentEngine();
    MenusPort& menus = KickStarter::menusPort();
    if (rebuildMenus) menus.OnInitPersistentEngine();
    menus.RecalculateAll();
}

bool StateHandler::PlayGlobalOnStart() {
    if (runAtLeastOnce) return false;
    // Set before the menus and the list run, so a call made from within them returns at once
    // instead of starting the list again.
    runAtLeastOnce = true;
    KickStarter::menusPort().ShowEnabledOnStartMenus();

    // Asked after the menus are shown, because a pause menu among them can make the state Paused,
    // and the listener is then left as it is.
    if (gameState() != GameState::Paused) world().audio().SetListenerPaused(false);
    const SettingsManager* settings = Settings();
    if (!settings || !settings->actionListOnStart) return false;
    return KickStarter::actionListPort().RunActionListAsset(settings->actionListOnStart.shared());
}

// ---- Registries ----

void StateHandler::Register(ComponentRef<Hotspot> item) {
    if (!hotspots.Add(item)) return;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnRegisterHotspot(item.get(), true);
}

void StateHandler::Unregister(Hotspot* item) {
    if (!hotspots.Remove(item)) return;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnRegisterHotspot(item, false);
}

void StateHandler::Register(KickStarter* kickStarter) {
    activeKickStarter = kickStarter;
}

void StateHandler::Unregister(KickStarter* kickStarter) {
    // Only the holder may clear the handle: if the next scene's kick-starter registers before the
    // old one unregisters, the new one stays active.
    if (kickStarter && activeKickStarter.get() == kickStarter) activeKickStarter.Reset();
}

KickStarter* StateHandler::ActiveKickStarter() const {
    return static_cast<KickStarter*>(activeKickStarter.get());
}

// ---- Entering states ----

void StateHandler::OnEnable() {
    ConstantIDManager::SetActive(&constantIDManager);
    onEnterGameState_ =
        EventManager::OnEnterGameState.Subscribe([this](GameState s) { OnEnterGameStateListener(s); });
    onInitialiseScene_ = EventManager::OnInitialiseScene.Subscribe([this] { OnInitialiseSceneListener(); });
}

void StateHandler::OnDisable() {
    onEnterGameState_.Reset();
    onInitialiseScene_.Reset();
}

void StateHandler::OnDestroy() {
    // The active pointer refers to a member of this object and must not outlive it; if another
    // manager has become active meanwhile, it is left alone.
    if (ConstantIDManager::Active() == &constantIDManager) ConstantIDManager::SetActive(nullptr);
}

void StateHandler::PauseNow() {
    world().audio().SetListenerPaused(true);
    world().time().SetTimeScale(0.0f);
}

engine::Routine StateHandler::PauseAfterOneFrame() {
    co_await engine::NextFrame();
    delayedPause_ = 0;
    PauseNow();
}

void StateHandler::OnEnterGameStateListener(GameState state) {
    // Each newly entered state cancels a pause still waiting, which could otherwise freeze a game
    // that has already left Paused.
    if (delayedPause_ != 0) {
        StopRoutine(delayedPause_);
        delayedPause_ = 0;
    }
    engine::Time& time = world().time();
    if (state == GameState::Paused) {
        // The listener pause does not take in the game's very first frame, so it waits one frame.
        if (time.frameCount <= 1) {
            delayedPause_ = StartRoutine(PauseAfterOneFrame());
            // If the routine ended within StartRoutine, the assignment above came after its own
            // clearing, so the stale id is dropped here: non-zero means a pause is waiting.
            if (!IsRoutineRunning(delayedPause_)) delayedPause_ = 0;
        } else {
            PauseNow();
        }
        return;
    }
    // A scale of 0 is what marks a paused game: going from Normal to Cutscene at scale 1 stops
    // here, while leaving Paused goes on to bring back sound and the input's time scale.
    if (time.timeScale() > 0.0f) return;
    world().audio().SetListenerPaused(false);
    time.SetTimeScale(KickStarter::inputPort().TimeScale());
}

void StateHandler::RaiseGameStateChangeIfAny() {
    GameState current = gameState();
    if (current == previousUpdateState) return;
    GameState old = previousUpdateState;
    // Stored before the event, so a listener that leads back here does not announce the same
    // change twice.
    previousUpdateState = current;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnChangeGameState(old, current);
}

void StateHandler::OnInitialiseSceneListener() {
    // Comes before the flag is cleared, so a forced cutscene still counts in this comparison; a
    // change caused by its end is left to a later LateUpdate.
    RaiseGameStateChangeIfAny();
    inScriptedCutscene = false;
}

// ---- Passes ----

bool StateHandler::CanRun() const {
    return !isFWDisabled && activeKickStarter;
}

bool StateHandler::InLoadingScene() const {
    const SettingsManager* settings = Settings();
    return settings && settings->IsInLoadingScene();
}

// ---- Sounds ----

void StateHandler::UpdateAllMaxVolumes() {
    sounds.ForEach([](SoundPort* sound) { sound->SetMaxVolume(); });
}

void StateHandler::StopSkippableSounds() {
    sounds.ForEach([](SoundPort* sound) { sound->StopIfSkippable(); });
}

namespace {

// An object of its own, kept across scene loads by the engine it carries, with a 2D audio source
// that does not play on start and the engine's component made by its class name.
ComponentRef<SoundtrackPort> MakeSoundtrackEngine(std::string_view objectName, std::string_view className) {
    auto component = ClassRegistry::Global().CreateByName<engine::Component>(className);
    // Checked before an object is made, so a failure leaves no empty one in the world. The pointer
    // is still used after the move below, which passes on ownership of the same component.
    auto* port = dynamic_cast<SoundtrackPort*>(component.get());
    if (!port) {
        FWDebug::LogWarning("Cannot create the " + std::string(className) +
                            " engine: its class is not registered.");
        return {};
    }
    engine::Object* made = engine::World::Instance().CreateObject(std::string(objectName));
    engine::World::Instance().BeginConstruction();
    made->AddComponent<engine::AudioSource>()->playOnAwake = false;
    engine::Component* added = made->AddComponent(std::move(component));
    engine::World::Instance().EndConstruction();
    return ComponentRef<SoundtrackPort>(port, added);
}

}  // namespace

SoundtrackPort* StateHandler::GetMusicEngine() {
    if (!music_) music_ = MakeSoundtrackEngine("_Music", "Music");
    return music_.get();
}

SoundtrackPort* StateHandler::GetAmbienceEngine() {
    if (!ambience_) ambience_ = MakeSoundtrackEngine("_Ambience", "Ambience");
    return ambience_.get();
}

void StateHandler::Update() {
    if (!CanRun() || InLoadingScene()) return;
    if (!inputIsOff) {
        InputPort& input = KickStarter::inputPort();
        if (gameState() == GameState::DialogOptions) input.DetectConversationInputs();
        input.UpdateInput();
        input.UpdateDirectInput(IsInGameplay());
    }
    KickStarter::dialogPort()._Update();
    KickStarter::interactionPort().UpdateInteractionLabel();
    if (!cursorIsOff) {
        KickStarter::cursorPort().UpdateCursor();
        KickStarter::interactionPort().UpdateHotspotIcons();
    }
    if (!menuIsOff) KickStarter::menusPort().CheckForInput();
    if (!interactionIsOff) {
        KickStarter::interactionPort().UpdateInteraction();
        highlights.ForEach([](HighlightPort* highlight) { highlight->_Update(); });
    }
    // Menus check for input before the interaction step and are updated after it, so the update
    // sees what that step changed.
    if (!menuIsOff) KickStarter::menusPort().UpdateAllMenus();
    const SettingsManager* settings = Settings();
    // The state is read anew, since input, menus or interaction may have started a cutscene in
    // this frame; the movement step is then skipped.
    if (!movementIsOff && IsInGameplay() && settings && settings->movementMethod != MovementMethod::None)
        KickStarter::playerPort().UpdatePlayerMovement();
    if (!interactionIsOff) KickStarter::inventoryPort().UpdateInventory();
    // Sounds are ducked while a voice clip plays: their volumes are recomputed when that changes.
    if (bool speaking = KickStarter::speechPort().IsSpeechAudioPlaying(); speaking != speechAudioPlaying_) {
        speechAudioPlaying_ = speaking;
        UpdateAllMaxVolumes();
    }
    sounds.ForEach([](SoundPort* sound) { sound->_Update(); });
    const float deltaTime = world().time().deltaTime;
    ForEachCharacter(characters, playerIsOff, [&](CharacterPort& c) { c._Update(deltaTime); });
    // Cameras come after the characters, so they see where those have moved in this frame.
    if (!cameraIsOff) KickStarter::cameraPort().UpdateGameCameras();
}

void StateHandler::LateUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    ForEachCharacter(characters, playerIsOff, [](CharacterPort& c) { c._LateUpdate(); });
    CameraPort& camera = KickStarter::cameraPort();
    if (!cameraIsOff) camera._LateUpdate();
    // Runs even with the camera lock on, and after the camera's own late step when that is not
    // locked.
    camera.UpdateParallaxLayers();
    KickStarter::dialogPort()._LateUpdate();
    // Comes last to take in changes made earlier in the frame; a state entered and left again
    // between two comparisons goes unannounced.
    RaiseGameStateChangeIfAny();
}

void StateHandler::FixedUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    ForEachCharacter(characters, playerIsOff, [](CharacterPort& c) { c._FixedUpdate(); });
    KickStarter::inputPort()._FixedUpdate();
}

void StateHandler::OnGUI() {
    if (!CanRun() || InLoadingScene()) return;
    if (!inputIsOff) KickStarter::inputPort().DrawDragLine();
    if (!menuIsOff) KickStarter::menusPort().DrawMenus();
    if (!cursorIsOff) KickStarter::interactionPort().DrawHotspotIcons();
    if (!cursorIsOff) KickStarter::cursorPort().DrawCursor();
    if (!cursorIsOff) KickStarter::inventoryPort().DrawSelectedInventoryCount();
    // The fade is the last call, after menus, icons and cursor, so that it can cover them.
    if (!cameraIsOff) KickStarter::cameraPort().DrawCameraFade();
}

}  // namespace fw
