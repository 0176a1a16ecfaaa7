#include "fw/core/state_handler.h"

#include "engine/audio_mixer.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"

namespace fw {

namespace {

const SettingsManager* Settings() {
    return KickStarter::settingsManager();
}

}  // namespace

// ---- Game state ----

GameState StateHandler::gameState() const {
    if (inScriptedPause) return GameState::Paused;
    if (KickStarter::menusPort().ArePauseMenusOn())
        return KickStarter::actionListPort().IsGameplayBlockedAndUnfrozen() ? GameState::Cutscene
                                                                            : GameState::Paused;
    if (inScriptedCutscene) return GameState::Cutscene;
    if (KickStarter::actionListPort().IsGameplayBlocked()) return GameState::Cutscene;
    if (KickStarter::inputPort().IsInConversation(true)) return GameState::DialogOptions;
    return GameState::Normal;
}

bool StateHandler::IsInCutscene() const {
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

void StateHandler::SetDraggableSystem(bool on) {
    draggablesIsOff = !on;
    if (!on) KickStarter::inputPort().LetGo();
}

// ---- Start-up ----

void StateHandler::Initialise(bool rebuildMenus) {
    world().time().SetTimeScale(1.0f);
    world().DontDestroyOnLoad(object());

    KickStarter::inventoryPort().OnInitPersistentEngine();
    VariablesPort& variables = KickStarter::variablesPort();
    variables.TransferFromManager();
    KickStarter::optionsPort().OnInitPersistentEngine();
    variables.OnInitPersistentEngine();
    MenusPort& menus = KickStarter::menusPort();
    if (rebuildMenus) menus.OnInitPersistentEngine();
    menus.RecalculateAll();
}

bool StateHandler::PlayGlobalOnStart() {
    if (runAtLeastOnce) return false;
    runAtLeastOnce = true;
    KickStarter::menusPort().ShowEnabledOnStartMenus();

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
    if (kickStarter && activeKickStarter.get() == kickStarter) activeKickStarter.Reset();
}

KickStarter* StateHandler::ActiveKickStarter() const {
    return static_cast<KickStarter*>(activeKickStarter.get());
}

// ---- Entering states ----

void StateHandler::OnEnable() {
    onEnterGameState_ =
        EventManager::OnEnterGameState.Subscribe([this](GameState s) { OnEnterGameStateListener(s); });
    onInitialiseScene_ = EventManager::OnInitialiseScene.Subscribe([this] { OnInitialiseSceneListener(); });
}

void StateHandler::OnDisable() {
    onEnterGameState_.Reset();
    onInitialiseScene_.Reset();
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
    if (delayedPause_ != 0) {
        StopRoutine(delayedPause_);
        delayedPause_ = 0;
    }
    engine::Time& time = world().time();
    if (state == GameState::Paused) {
        // The listener pause does not take in the game's very first frame, so it waits one frame.
        if (time.frameCount <= 1) {
            delayedPause_ = StartRoutine(PauseAfterOneFrame());
            if (!IsRoutineRunning(delayedPause_)) delayedPause_ = 0;
        } else {
            PauseNow();
        }
        return;
    }
    if (time.timeScale() > 0.0f) return;
    world().audio().SetListenerPaused(false);
    time.SetTimeScale(KickStarter::inputPort().TimeScale());
}

void StateHandler::RaiseGameStateChangeIfAny() {
    GameState current = gameState();
    if (current == previousUpdateState) return;
    GameState old = previousUpdateState;
    previousUpdateState = current;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnChangeGameState(old, current);
}

void StateHandler::OnInitialiseSceneListener() {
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

void StateHandler::Update() {
    if (!CanRun() || InLoadingScene()) return;
    if (!inputIsOff) {
        InputPort& input = KickStarter::inputPort();
        input.UpdateInput();
        input.UpdateDirectInput(IsInGameplay());
    }
    if (!cursorIsOff) KickStarter::cursorPort().UpdateCursor();
    if (!menuIsOff) KickStarter::menusPort().CheckForInput();
    if (!menuIsOff) KickStarter::menusPort().UpdateAllMenus();
    const SettingsManager* settings = Settings();
    if (!movementIsOff && IsInGameplay() && settings && settings->movementMethod != MovementMethod::None)
        KickStarter::playerPort().UpdatePlayerMovement();
}

void StateHandler::LateUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    RaiseGameStateChangeIfAny();
}

void StateHandler::FixedUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    KickStarter::inputPort()._FixedUpdate();
}

void StateHandler::OnGUI() {
    if (!CanRun() || InLoadingScene()) return;
    if (!inputIsOff) KickStarter::inputPort().DrawDragLine();
    if (!menuIsOff) KickStarter::menusPort().DrawMenus();
    if (!cursorIsOff) KickStarter::cursorPort().DrawCursor();
}

}  // namespace fw
