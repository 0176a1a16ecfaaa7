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
    const CoreLinks& links = Links();
    if (inScriptedPause) return GameState::Paused;
    if (AskLink(links.arePauseMenusOn, false)) {
        return KickStarter::actionListPort().IsGameplayBlockedAndUnfrozen() ? GameState::Cutscene
                                                                            : GameState::Paused;
    }
    if (inScriptedCutscene) return GameState::Cutscene;
    if (links.mainCameraIsShowingOverlay) {
        if (MainCamera* camera = KickStarter::mainCamera();
            camera && links.mainCameraIsShowingOverlay(camera))
            return GameState::Cutscene;
    }
    if (AskLink(links.inPreInteractionCutscene, false)) return GameState::Cutscene;
    if (KickStarter::actionListPort().IsGameplayBlocked()) return GameState::Cutscene;
    if (AskLink(links.isInConversation, false, true)) return GameState::DialogOptions;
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

void StateHandler::SetInteractionSystem(bool on) {
    interactionIsOff = !on;
    if (!on) RunLink(Links().deselectInteractionHotspot);
}

void StateHandler::SetDraggableSystem(bool on) {
    draggablesIsOff = !on;
    if (!on) RunLink(Links().letGoOfHeldDraggables);
}

// ---- Start-up ----

void StateHandler::Initialise(bool rebuildMenus) {
    const CoreLinks& links = Links();
    RegisterInitialConstantIDs();
    world().time().SetTimeScale(1.0f);
    world().DontDestroyOnLoad(object());

    RunLink(links.sceneChangerOnInitPersistentEngine);
    RunLink(links.runtimeInventoryOnInitPersistentEngine);
    RunLink(links.saveSystemSetInitialPlayerID);
    RunLink(links.runtimeLanguagesOnInitPersistentEngine);
    RunLink(links.runtimeVariablesTransferFromManager);
    RunLink(links.optionsOnInitPersistentEngine);
    RunLink(links.levelStorageOnInitPersistentEngine);
    RunLink(links.runtimeVariablesOnInitPersistentEngine);
    RunLink(links.runtimeDocumentsOnInitPersistentEngine);
    RunLink(links.runtimeObjectivesOnInitPersistentEngine);

    if (rebuildMenus) RunLink(links.playerMenusOnInitPersistentEngine);
    RunLink(links.playerMenusRecalculateAll);
}

bool StateHandler::PlayGlobalOnStart() {
    if (runAtLeastOnce) return false;
    runAtLeastOnce = true;

    const CoreLinks& links = Links();
    RunLink(links.showEnabledOnStartMenus);
    RunLink(links.upgradeActiveInputs);
    if (gameState() != GameState::Paused) world().audio().SetListenerPaused(false);
    const SettingsManager* settings = Settings();
    if (!settings || !settings->actionListOnStart) return false;
    return KickStarter::actionListPort().RunActionListAsset(settings->actionListOnStart.shared());
}

void StateHandler::RegisterInitialConstantIDs() {
    RunLink(Links().registerInitialConstantIDs);
}

void StateHandler::IgnoreNavMeshCollisions() {
    const auto& link = Links().navMeshIgnoreCollisions;
    if (link) navMeshBases.ForEach([&](NavMeshBase* n) { link(n); });
}

void StateHandler::UpdateAllMaxVolumes() {
    const auto& link = Links().soundUpdateMaxVolume;
    if (link) sounds.ForEach([&](Sound* s) { link(s); });
}

Music* StateHandler::GetMusicEngine() {
    if (Music* m = music.get()) return m;
    const auto& add = Links().addMusicEngine;
    if (!add) return nullptr;
    engine::Object* holder = world().CreateObject("_Music");
    // Kept with the state handler, so the music carries on across scene changes.
    holder->transform().SetParent(&transform(), false);
    music = add(*holder);
    if (!music) world().DestroyImmediate(holder);
    return music.get();
}

Ambience* StateHandler::GetAmbienceEngine() {
    if (Ambience* a = ambience.get()) return a;
    const auto& add = Links().addAmbienceEngine;
    if (!add) return nullptr;
    engine::Object* holder = world().CreateObject("_Ambience");
    holder->transform().SetParent(&transform(), false);
    ambience = add(*holder);
    if (!ambience) world().DestroyImmediate(holder);
    return ambience.get();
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

void StateHandler::Register(ComponentRef<FollowSortingMap> item) {
    if (followSortingMaps.Add(item)) RunLink(Links().followSortingMapOnRegister, item.get());
}

void StateHandler::Register(ComponentRef<BackgroundCamera> item) {
    if (backgroundCameras.Add(item)) RunLink(Links().backgroundCameraOnRegister, item.get());
}

void StateHandler::Register(ComponentRef<ConstantID> item) {
    if (ConstantID* id = item.get()) RunLink(Links().registerConstantID, id);
}

void StateHandler::Unregister(ConstantID* item) {
    if (item) RunLink(Links().unregisterConstantID, item);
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
    onAddSubScene_ = EventManager::OnAddSubScene.Subscribe([this](SubScene*) { OnAddSubSceneListener(); });
}

void StateHandler::OnDisable() {
    onEnterGameState_.Reset();
    onInitialiseScene_.Reset();
    onAddSubScene_.Reset();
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
    time.SetTimeScale(AskLink(Links().inputTimeScale, 1.0f));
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

void StateHandler::OnAddSubSceneListener() {
    IgnoreNavMeshCollisions();
}

// ---- Passes ----

bool StateHandler::CanRun() const {
    return !isFWDisabled && activeKickStarter;
}

bool StateHandler::InLoadingScene() const {
    const SettingsManager* settings = Settings();
    return settings && settings->IsInLoadingScene();
}

template <class T>
void StateHandler::ForEachCharacter(T&& update) {
    if (!update) return;
    const auto& isPlayer = Links().charIsPlayer;
    const bool skipPlayers = playerIsOff;
    characters.ForEach([&](Char* c) {
        if (skipPlayers && isPlayer && isPlayer(c)) return;
        update(c);
    });
}

void StateHandler::Update() {
    if (!CanRun()) return;
    const CoreLinks& links = Links();
    const SettingsManager* settings = Settings();

    // 1. Loading: only the loading menus.
    if ((settings && settings->IsInLoadingScene()) || AskLink(links.sceneChangerIsLoading, false)) {
        if (!menuIsOff) RunLink(links.updateLoadingMenus);
        return;
    }

    // 2. Input.
    if (!inputIsOff) {
        if (gameState() == GameState::DialogOptions) RunLink(links.detectConversationInputs);
        RunLink(links.updateInput);
        if (links.updateDirectInput) links.updateDirectInput(IsInGameplay());
        if (gameState() != GameState::Paused) RunLink(links.updateQTE);
    }

    // 3, 4. Speech and the interaction label.
    RunLink(links.dialogUpdate);
    RunLink(links.updateInteractionLabel);

    // 5. Cursor and hotspot icons.
    if (!cursorIsOff) {
        RunLink(links.updateCursor);
        if (settings) {
            const bool hideUnhandled =
                settings->interactionMethod == FW_InteractionMethod::ChooseInteractionThenHotspot &&
                settings->hideUnhandledHotspots;
            const bool icons = settings->hotspotIconDisplay != HotspotIconDisplay::Never;
            const bool worldIcons = icons && settings->hotspotDrawing == ScreenWorld::WorldSpace;
            Player* player = KickStarter::player();
            const bool proximity = settings->hotspotDetection == HotspotDetection::PlayerVicinity &&
                                   settings->placeDistantHotspotsOnSeparateLayer && player;
            if (hideUnhandled || icons || proximity) {
                hotspots.ForEach([&](Hotspot* h) {
                    if (hideUnhandled && !AskLink(links.hotspotUpdateUnhandledVisibility, true, h)) return;
                    if (icons) {
                        RunLink(links.hotspotUpdateIcon, h);
                        if (worldIcons) RunLink(links.hotspotDrawIcon, h, true);
                    }
                    if (proximity) RunLink(links.hotspotUpdateProximity, h, player);
                });
            }
        }
    }

    // 6. Menus' input.
    if (!menuIsOff) {
        RunLink(links.menusCheckForInput);
        if (settings && settings->inputMethod == InputMethod::TouchScreen &&
            !AskLink(links.isMouseStateNormal, true))
            RunLink(links.menusUpdateAllMenus);
    }

    // 7. Interaction and highlights.
    if (!interactionIsOff) {
        RunLink(links.updateInteraction);
        if (links.highlightUpdate) highlights.ForEach([&](Highlight* h) { links.highlightUpdate(h); });
        if (settings && settings->hotspotDetection == HotspotDetection::MouseOver &&
            settings->scaleHighlightWithMouseProximity && links.hotspotSetProximity) {
            const bool inGameplay = IsInGameplay();
            hotspots.ForEach([&](Hotspot* h) { links.hotspotSetProximity(h, inGameplay); });
        }
    }

    // 8. Triggers.
    if (!triggerIsOff && links.triggerUpdate)
        triggers.ForEach([&](FW_Trigger* t) { links.triggerUpdate(t); });

    // 9. Menus.
    if (!menuIsOff) RunLink(links.menusUpdateAllMenus);

    // 10. Draggables.
    if (links.dragBaseUpdateMovement)
        dragBases.ForEach([&](DragBase* d) { links.dragBaseUpdateMovement(d); });

    // 11. Player movement.
    if (!movementIsOff && settings && settings->movementMethod != MovementMethod::None && IsInGameplay())
        RunLink(links.updatePlayerMovement);

    // 12. Inventory interaction.
    if (!interactionIsOff) RunLink(links.updateInventory);

    // 13-15. Sounds, characters, game cameras.
    if (links.soundUpdate) sounds.ForEach([&](Sound* s) { links.soundUpdate(s); });
    ForEachCharacter(links.charUpdate);
    if (!cameraIsOff && links.cameraUpdate) cameras.ForEach([&](_Camera* c) { links.cameraUpdate(c); });
}

void StateHandler::LateUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    const CoreLinks& links = Links();

    ForEachCharacter(links.charLateUpdate);
    if (!cameraIsOff && links.mainCameraLateUpdate)
        if (MainCamera* camera = KickStarter::mainCamera()) links.mainCameraLateUpdate(camera);
    if (links.parallaxUpdateOffset)
        parallax2Ds.ForEach([&](Parallax2D* p) { links.parallaxUpdateOffset(p); });
    if (links.sortingMapUpdateSimilarFollowers)
        sortingMaps.ForEach([&](SortingMap* m) { links.sortingMapUpdateSimilarFollowers(m); });
    RunLink(links.dialogLateUpdate);

    RaiseGameStateChangeIfAny();
}

void StateHandler::FixedUpdate() {
    if (!CanRun() || InLoadingScene()) return;
    const CoreLinks& links = Links();

    ForEachCharacter(links.charFixedUpdate);
    if (links.dragBaseFixedUpdate) dragBases.ForEach([&](DragBase* d) { links.dragBaseFixedUpdate(d); });
    RunLink(links.inputFixedUpdate);
}

void StateHandler::OnGUI() {
    if (!CanRun()) return;
    const CoreLinks& links = Links();
    const SettingsManager* settings = Settings();
    MainCamera* camera = nullptr;
    auto mainCamera = [&] { return camera ? camera : (camera = KickStarter::mainCamera()); };

    const bool inLoadingScene = settings && settings->IsInLoadingScene();
    if (inLoadingScene || AskLink(links.sceneChangerIsLoading, false)) {
        if (!cameraIsOff && !inLoadingScene && links.mainCameraDrawFade)
            if (MainCamera* c = mainCamera()) links.mainCameraDrawFade(c);
        if (!menuIsOff) RunLink(inLoadingScene ? links.drawLoadingMenus : links.drawAllMenus);
        if (!cameraIsOff && links.mainCameraDrawBorders)
            if (MainCamera* c = mainCamera()) links.mainCameraDrawBorders(c);
        RunLink(links.drawStatusBox);
        return;
    }

    // 2. Hotspot icons and grab icons.
    if (!cursorIsOff && !AskLink(links.isTakingSaveScreenshot, false)) {
        if (settings && settings->hotspotIconDisplay != HotspotIconDisplay::Never &&
            settings->hotspotDrawing == ScreenWorld::ScreenSpace && links.hotspotDrawIcon)
            hotspots.ForEach([&](Hotspot* h) { links.hotspotDrawIcon(h, false); });
        if (links.dragBaseDrawGrabIcon && IsInGameplay())
            dragBases.ForEach([&](DragBase* d) { links.dragBaseDrawGrabIcon(d); });
    }

    // 3. Input drawing.
    if (!inputIsOff) {
        if (gameState() == GameState::DialogOptions) RunLink(links.detectConversationNumerics);
        RunLink(links.drawDragLine);
        if (links.arrowPromptDrawArrows)
            arrowPrompts.ForEach([&](ArrowPrompt* a) { links.arrowPromptDrawArrows(a); });
    }

    // 4. Menus.
    if (!menuIsOff) RunLink(links.drawAllMenus);

    // 5. Cursor, or the selected item's count.
    if (!cursorIsOff) {
        const CursorManager* cursors = KickStarter::cursorManager();
        if (cursors && cursors->cursorRendering == CursorRendering::Software)
            RunLink(links.drawCursor);
        else
            RunLink(links.drawSelectedItemCount);
    }

    // 6. Camera fade and borders.
    if (!cameraIsOff) {
        if (MainCamera* c = mainCamera()) {
            RunLink(links.mainCameraDrawFade, c);
            RunLink(links.mainCameraDrawBorders, c);
        }
    }

    // 7. Always.
    RunLink(links.drawStatusBox);
}

}  // namespace fw
