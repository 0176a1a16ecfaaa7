// The event hub: one named event for every moment that game code or other components may react to.
//
// Events are static (one listener list per event for the whole process), so subscriptions survive
// scene changes and exist while no EventManager component is present; subscribe with
// `EventManager::OnSetPlayer.Subscribe(listener)` and keep the returned Subscription for as long as
// the listener should stay (components subscribe when enabled and reset it when disabled).
// Subscribing and unsubscribing are safe from any thread.
//
// Raising goes through the Call_ operations of the EventManager component on the scene's game
// engine object (KickStarter::eventManager()); callers skip the call when it is missing. Each Call_
// does nothing when its event has no listener, applies its documented null guards, and raises
// paired events in the stated order (plain before _Alt, exit before enter), each only when it has
// listeners. For events that return a value the last listener's value is the result; with no
// listener the given text or list comes back unchanged, or "" where stated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"
#include "fw/core/fw_types.h"

namespace fw {

// Listener signatures, shared by events with the same parameters.
using Delegate_Generic = void();
using Delegate_ChangeGameState = void(GameState gameState);
using Delegate_OnDebugLog = std::string(const std::string& message, DebugLogType debugLogType,
                                        engine::Object* context, bool isDisplayed);
using Delegate_OnBeginActionList = void(ActionList* actionList, ActionListAsset* actionListAsset,
                                        int startingIndex, bool isSkipping);
using Delegate_OnEndActionList = void(ActionList* actionList, ActionListAsset* actionListAsset,
                                      bool isSkipping);
using Delegate_OnPauseActionList = void(ActionList* actionList);
using Delegate_StartSpeech = void(Char* speakingCharacter, const std::string& speechText, int lineID);
using Delegate_StartSpeech_Alt = void(Speech* speech);
using Delegate_StopSpeech = void(Char* speakingCharacter);
using Delegate_OnSpeechToken = void(Char* speakingCharacter, int lineID, const std::string& tokenKey,
                                    const std::string& tokenValue);
using Delegate_OnSpeechToken_Alt = void(Speech* speech, const std::string& tokenKey,
                                        const std::string& tokenValue);
using Delegate_OnRequestSpeechTokenReplacement = std::string(Speech* speech, const std::string& tokenKey,
                                                             const std::string& tokenValue);
using Delegate_OnRequestTextTokenReplacement = std::string(const std::string& tokenKey,
                                                           const std::string& tokenValue);
using Delegate_OnLoadSpeechAssetBundle = void(int language);
using Delegate_OnSkipSpeech = void(Speech* speech, bool justCompletingScroll);
using Delegate_Conversation = void(Conversation* conversation);
using Delegate_OnClickConversation = void(Conversation* conversation, int optionID);
using Delegate_ChangeHotspot = void(Hotspot* hotspot);
using Delegate_InteractHotspot = void(Hotspot* hotspot, Button* button);
using Delegate_OnHotspotSetInteractionState = void(Hotspot* hotspot, Button* button, bool newState);
using Delegate_OnModifyHotspotDetectorCollection =
    std::vector<Hotspot*>(DetectHotspots* hotspotDetector, const std::vector<Hotspot*>& hotspots);
using Delegate_OnRunTrigger = void(FW_Trigger* trigger, engine::Object* collidingObject);
using Delegate_OnTeleport = void(engine::Object* gameObject);
using Delegate_OnVariableChange = void(GVar* variable);
using Delegate_OnUploadDownloadVariable = void(GVar* variable, Variables* variables);
using Delegate_OnMenuElementClick = void(Menu* _menu, MenuElement* _element, int _slot, int buttonPressed);
using Delegate_OnMouseOverMenu = void(Menu* _menu, MenuElement* _element, int _slot);
using Delegate_OnMenuElementVisibility = void(MenuElement* _element);
using Delegate_OnMenuElementShift = void(MenuElement* _element, FW_ShiftInventory shiftType);
using Delegate_OnMenuTurnOnOff = void(Menu* _menu, bool isInstant);
using Delegate_OnUpdateDragLine = void(engine::Vector2 startScreenPosition,
                                       engine::Vector2 endScreenPosition);
using Delegate_OnEnableInteractionMenus = void(Hotspot* hotspot, InvItem* invItem);
using Delegate_OnModifyJournalPage = void(MenuJournal* journal, JournalPage* page, int index);
using Delegate_OnRequestMenuElementHotspotLabel = std::string(Menu* _menu, MenuElement* _element, int _slot,
                                                              int _language);
using Delegate_OnChangeCursorMode = void(int cursorID);
using Delegate_OnSetHardwareCursor = void(const engine::Texture* cursorTexture, engine::Vector2 clickOffset);
using Delegate_SaveID = void(int saveID);
using Delegate_SaveFile = void(SaveFile* saveFile);
using Delegate_OnSwitchProfile = void(int profileID);
using Delegate_Player = void(Player* player);
using Delegate_OnCharacterTimeline = void(Char* character, engine::Component* director, int trackIndex);
using Delegate_OnCharacterPath = void(Char* character, Paths* path);
using Delegate_OnCharacterReachNode = void(Char* character, Paths* path, int node);
using Delegate_OnSetHeadTurnTarget = void(Char* character, engine::Transform* headTurnTarget,
                                          engine::Vector3 targetOffset, bool isInstant);
using Delegate_OnClearHeadTurnTarget = void(Char* character, bool isInstant);
using Delegate_OnOccupyPlayerStart = void(Player* player, PlayerStart* playerStart);
using Delegate_OnPointAndClick = void(const std::vector<engine::Vector3>& pointArray, bool run);
using Delegate_OnSetLookDirection = void(Char* character, engine::Vector3 direction, bool isInstant);
using Delegate_OnCharacterSetExpression = void(Char* character, Expression* expression);
using Delegate_OnCharacterTeleport = void(Char* character, engine::Vector3 position,
                                          engine::Quaternion rotation);
using Delegate_ChangeInventory = void(InvItem* invItem, int amount);
using Delegate_ChangeInventory_Alt = void(InvCollection* invCollection, InvInstance* invInstance, int amount);
using Delegate_SelectInventory = void(InvItem* invItem);
using Delegate_SelectInventory_Alt = void(InvCollection* invCollection, InvInstance* invInstance);
using Delegate_Container = void(Container* container, InvInstance* containerItem);
using Delegate_OnInventoryInteract = void(InvItem* invItem, int amount);
using Delegate_OnInventoryInteract_Alt = void(InvInstance* invInstance, int iconID);
using Delegate_OnInventoryCombine = void(InvItem* invItem, InvItem* invItem2);
using Delegate_OnInventoryCombine_Alt = void(InvInstance* invInstanceA, InvInstance* invInstanceB);
using Delegate_OnInventoryHighlight = void(InvItem* invItem, HighlightType highlightType);
using Delegate_OnInventoryHighlight_Alt = void(InvInstance* invInstance, HighlightType highlightType);
using Delegate_OnCraftingSucceed = void(Recipe* recipe);
using Delegate_Moveable = void(DragBase* dragBase);
using Delegate_OnDraggableSnap = void(DragBase* dragBase, DragTrack* track, TrackSnapData* trackSnapData);
using Delegate_OnPickUpThrow = void(Moveable_PickUp* pickUp);
using Delegate_OnSwitchCamera = void(_Camera* fromCamera, _Camera* toCamera, float transitionTime);
using Delegate_OnShakeCamera = void(float intensity, float duration);
using Delegate_OnChangeLanguage = void(int language);
using Delegate_OnChangeVolume = void(SoundType soundType, float volume);
using Delegate_OnChangeSubtitles = void(bool showSubtitles);
using Delegate_SceneName = void(const std::string& nextSceneName);
using Delegate_OnAfterChangeScene = void(LoadingGame loadingGame);
using Delegate_OnAddSubScene = void(SubScene* subScene);
using Delegate_Document = void(Document* document);
using Delegate_Objective = void(Objective* objective, ObjectiveState* state);
using Delegate_PlaySoundtrack = void(int trackID, bool loop, float fadeTime, int startingSample);
using Delegate_StopSoundtrack = void(float fadeTime);
using Delegate_OnPlayFootstepSound = void(Char* character, FootstepSounds* footstepSounds,
                                          bool isWalkingSound, engine::AudioSource* audioSource,
                                          const engine::AudioClip* audioClip);
using Delegate_Sound = void(Sound* sound, engine::AudioSource* audioSource,
                            const engine::AudioClip* audioClip, float fadeTime);
using Delegate_OnQTEBegin = void(QTEType qteType, const std::string& inputName, float duration);
using Delegate_QTEEnd = void(QTEType qteType);

// Holds no data per instance: the events are static, so every EventManager raises the same
// listener lists, and destroying one drops no subscription. Each Call_ runs on the caller's thread
// and returns after the last listener, so listeners add to the caller's own running time. Pointers
// reach listeners as raw pointers, with no ownership attached. Where a Call_ has no null guard,
// the listener has to do the checking. Adding an event takes a signature alias from the list
// above, a static inline Event and a Call_ that invokes it.
class EventManager : public engine::Component, public Authored {
  public:
    // Nothing to show the visitor: the class has no instance fields, and the static events hold
    // listeners registered at run time.
    void VisitFields(FieldVisitor& /*v*/) override {}

    // ---- Game state and framework ----
    static inline Event<Delegate_ChangeGameState> OnExitGameState;
    // Shares its signature with OnExitGameState, but the argument differs in meaning: in a change
    // from A to B, exit listeners are given A and these are given B.
    static inline Event<Delegate_ChangeGameState> OnEnterGameState;
    static inline Event<Delegate_Generic> OnManuallyTurnFWOn;
    // The signature has no flag, so a listener that follows both directions needs one subscription
    // here and another on OnManuallyTurnFWOn.
    static inline Event<Delegate_Generic> OnManuallyTurnFWOff;
    static inline Event<Delegate_Generic> OnInitialiseScene;
    static inline Event<Delegate_Generic> OnRestartGame;
    // Listeners return the text to print. One that only wants to observe must still return
    // message, because whatever the last listener returns is used, even "".
    static inline Event<Delegate_OnDebugLog> OnDebugLog;

    // The caller supplies both states because the hub remembers neither. All exit listeners have
    // run before the first enter listener is called.
    void Call_OnChangeGameState(GameState oldGameState, GameState newGameState);
    void Call_OnManuallySwitchFW(bool turnOn);
    // Invoke reports whether there was a listener to call, but that result is dropped here and in
    // the other one-line calls, so the caller cannot learn whether anybody reacted.
    void Call_OnInitialiseScene() { OnInitialiseScene.Invoke(); }
    void Call_OnRestartGame() { OnRestartGame.Invoke(); }
    // The text to print: the last listener's, or `message` itself with no listener.
    std::string Call_OnDebugLog(std::string message, DebugLogType debugLogType, engine::Object* context,
                                bool isDisplayed);

    // ---- Action lists and cutscenes ----
    static inline Event<Delegate_OnBeginActionList> OnBeginActionList;
    // Leaves out the starting index that the begin event carries; a listener that needs it at the
    // end has to keep it from OnBeginActionList.
    static inline Event<Delegate_OnEndActionList> OnEndActionList;
    static inline Event<Delegate_OnPauseActionList> OnPauseActionList;
    // Uses the pause signature, so one function subscribed to both events cannot tell from its
    // argument which was raised. Subscribe a separate listener to each.
    static inline Event<Delegate_OnPauseActionList> OnResumeActionList;
    static inline Event<Delegate_Generic> OnSkipCutscene;

    // Both pointers are forwarded unchecked, so a listener has to test whichever one it uses.
    void Call_OnBeginActionList(ActionList* actionList, ActionListAsset* actionListAsset, int startingIndex,
                                bool isSkipping) {
        OnBeginActionList.Invoke(actionList, actionListAsset, startingIndex, isSkipping);
    }
    void Call_OnEndActionList(ActionList* actionList, ActionListAsset* actionListAsset, bool isSkipping) {
        OnEndActionList.Invoke(actionList, actionListAsset, isSkipping);
    }
    void Call_OnPauseActionList(ActionList* actionList) { OnPauseActionList.Invoke(actionList); }
    void Call_OnResumeActionList(ActionList* actionList) { OnResumeActionList.Invoke(actionList); }
    void Call_OnSkipCutscene() { OnSkipCutscene.Invoke(); }

    // ---- Speech ----
    static inline Event<Delegate_StartSpeech> OnStartSpeech;
    // Carries the Speech object alone, where the plain event carries speaker, text and line ID. A
    // listener subscribed to both forms hears each start twice, the plain one first.
    static inline Event<Delegate_StartSpeech_Alt> OnStartSpeech_Alt;
    static inline Event<Delegate_StopSpeech> OnStopSpeech;
    static inline Event<Delegate_StartSpeech_Alt> OnStopSpeech_Alt;
    static inline Event<Delegate_StartSpeech> OnStartSpeechScroll;
    static inline Event<Delegate_StartSpeech_Alt> OnStartSpeechScroll_Alt;
    // Ending and completing a scroll are separate events with separate calls. Neither call raises
    // the other's event, so a listener interested in both must subscribe to both.
    static inline Event<Delegate_StartSpeech> OnEndSpeechScroll;
    static inline Event<Delegate_StartSpeech_Alt> OnEndSpeechScroll_Alt;
    static inline Event<Delegate_StartSpeech> OnCompleteSpeechScroll;
    static inline Event<Delegate_StartSpeech_Alt> OnCompleteSpeechScroll_Alt;
    // Returns nothing, so it can only notify. Replacement text is collected through
    // OnRequestSpeechTokenReplacement, a different list of listeners.
    static inline Event<Delegate_OnSpeechToken> OnSpeechToken;
    static inline Event<Delegate_OnSpeechToken_Alt> OnSpeechToken_Alt;
    // A listener cannot decline: if it does not know the key and returns "", that still replaces
    // an earlier listener's answer. Two handlers for different keys on this event therefore
    // interfere with each other, and one listener that covers all keys avoids it.
    static inline Event<Delegate_OnRequestSpeechTokenReplacement> OnRequestSpeechTokenReplacement;
    // Has its own listener list and passes no Speech. A handler meant for both kinds of text has
    // to subscribe here as well as to the speech event.
    static inline Event<Delegate_OnRequestTextTokenReplacement> OnRequestTextTokenReplacement;
    static inline Event<Delegate_OnLoadSpeechAssetBundle> OnLoadSpeechAssetBundle;
    static inline Event<Delegate_OnSkipSpeech> OnSkipSpeech;

    // speechText is not copied on its way to the listeners; they read the caller's string. A
    // listener that needs the text after it returns must take a copy. The scroll calls below work
    // the same way.
    void Call_OnStartSpeech(Speech* speech, Char* speakingCharacter, const std::string& speechText,
                            int lineID);
    void Call_OnStopSpeech(Speech* speech, Char* speakingCharacter);
    void Call_OnStartSpeechScroll(Speech* speech, Char* speakingCharacter, const std::string& speechText,
                                  int lineID);
    void Call_OnEndSpeechScroll(Speech* speech, Char* speakingCharacter, const std::string& speechText,
                                int lineID);
    void Call_OnCompleteSpeechScroll(Speech* speech, Char* speakingCharacter, const std::string& speechText,
                                     int lineID);
    // The plain event carries the line's speaker and line ID, the _Alt event the line itself.
    void Call_OnSpeechToken(Speech* speech, Char* speakingCharacter, int lineID, const std::string& tokenKey,
                            const std::string& tokenValue);
    // "" with no listener.
    std::string Call_OnRequestSpeechTokenReplacement(Speech* speech, const std::string& tokenKey,
                                                     const std::string& tokenValue);
    // Also "" when nobody answers or when every listener throws. The result alone does not show
    // which of these happened.
    std::string Call_OnRequestTextTokenReplacement(const std::string& tokenKey,
                                                   const std::string& tokenValue);
    void Call_OnLoadSpeechAssetBundle(int language) { OnLoadSpeechAssetBundle.Invoke(language); }
    // justCompletingScroll is only forwarded for listeners to interpret. The call raises
    // OnSkipSpeech and nothing else, so a scroll that completes because of the skip has to be
    // reported through Call_OnCompleteSpeechScroll.
    void Call_OnSkipSpeech(Speech* speech, bool justCompletingScroll) {
        OnSkipSpeech.Invoke(speech, justCompletingScroll);
    }

    // ---- Conversations ----
    static inline Event<Delegate_Conversation> OnStartConversation;
    static inline Event<Delegate_Conversation> OnEndConversation;
    static inline Event<Delegate_OnClickConversation> OnClickConversation;

    // A null conversation raises nothing, here and in the end call, so listeners reached through
    // these two calls can use the pointer without testing it.
    void Call_OnStartConversation(Conversation* conversation);
    void Call_OnEndConversation(Conversation* conversation);
    // Forwards a null conversation too, unlike the start and end calls, and does not check that
    // optionID belongs to the conversation.
    void Call_OnClickConversation(Conversation* conversation, int optionID) {
        OnClickConversation.Invoke(conversation, optionID);
    }

    // ---- Hotspots, triggers and teleports ----
    static inline Event<Delegate_ChangeHotspot> OnHotspotSelect;
    static inline Event<Delegate_ChangeHotspot> OnHotspotDeselect;
    static inline Event<Delegate_ChangeHotspot> OnHotspotTurnOn;
    static inline Event<Delegate_ChangeHotspot> OnHotspotTurnOff;
    static inline Event<Delegate_InteractHotspot> OnHotspotInteract;
    static inline Event<Delegate_InteractHotspot> OnDoubleClickHotspot;
    static inline Event<Delegate_InteractHotspot> OnHotspotReach;
    // Passes no Button, unlike the interact and reach events; a listener that needs it has to
    // remember it from one of those.
    static inline Event<Delegate_ChangeHotspot> OnHotspotStopMovingTo;
    static inline Event<Delegate_OnHotspotSetInteractionState> OnHotspotSetInteractionState;
    // Listeners get the list by const reference and return a new one, so they cannot edit it in
    // place. One that has nothing to change must return a copy of what it was given: returning {}
    // as the last listener empties the result.
    static inline Event<Delegate_OnModifyHotspotDetectorCollection> OnModifyHotspotDetectorCollection;
    static inline Event<Delegate_ChangeHotspot> OnRegisterHotspot;
    static inline Event<Delegate_ChangeHotspot> OnUnregisterHotspot;
    static inline Event<Delegate_OnRunTrigger> OnRunTrigger;
    static inline Event<Delegate_OnTeleport> OnTeleport;

    // true raises the select event and false the deselect event, for this hotspot only; null
    // raises neither. The previous selection is not remembered, so moving from one hotspot to
    // another takes two calls.
    void Call_OnChangeHotspot(Hotspot* hotspot, bool wasSelected);
    void Call_OnTurnHotspot(Hotspot* hotspot, bool isOn);
    // Needs a hotspot but accepts a null button. The double-click and reach calls below follow the
    // same rule.
    void Call_OnInteractHotspot(Hotspot* hotspot, Button* button);
    void Call_OnDoubleClickHotspot(Hotspot* hotspot, Button* button);
    void Call_OnHotspotReach(Hotspot* hotspot, Button* button);
    void Call_OnHotspotStopMovingTo(Hotspot* hotspot);
    // Stricter than the calls above: a null button suppresses the event just as a null hotspot
    // does.
    void Call_OnHotspotSetInteractionState(Hotspot* hotspot, Button* button, bool isOn);
    // No list (nullopt) comes back as none without calling listeners; with no listener the list comes
    // back unchanged.
    std::optional<std::vector<Hotspot*>> Call_OnModifyHotspotDetectorCollection(
        DetectHotspots* hotspotDetector, std::optional<std::vector<Hotspot*>> hotspots);
    // true raises OnRegisterHotspot and false OnUnregisterHotspot. The pointer is not tested, so
    // listeners of either event can be given null.
    void Call_OnRegisterHotspot(Hotspot* hotspot, bool wasRegistered);
    // A null trigger raises nothing, while a null collidingObject is passed on to the listeners.
    void Call_OnRunTrigger(FW_Trigger* trigger, engine::Object* collidingObject);
    void Call_OnTeleport(engine::Object* gameObject);

    // ---- Variables ----
    static inline Event<Delegate_OnVariableChange> OnVariableChange;
    // Shares its signature with OnDownloadVariable; the direction of the transfer is known only
    // from the event a listener subscribed to.
    static inline Event<Delegate_OnUploadDownloadVariable> OnUploadVariable;
    static inline Event<Delegate_OnUploadDownloadVariable> OnDownloadVariable;

    // Carries no earlier value, so a listener that needs the difference has to keep the old one
    // itself. Calls nest: if a listener causes this to be called again, the inner round runs to
    // its end first, and nothing here limits the depth.
    void Call_OnVariableChange(GVar* variable) { OnVariableChange.Invoke(variable); }
    void Call_OnUploadVariable(GVar* variable, Variables* variables) {
        OnUploadVariable.Invoke(variable, variables);
    }
    void Call_OnDownloadVariable(GVar* variable, Variables* variables) {
        OnDownloadVariable.Invoke(variable, variables);
    }

    // ---- Menus and cursor ----
    static inline Event<Delegate_OnMenuElementClick> OnMenuElementClick;
    // Raised by Call_OnMouseOverMenuElement, whose name does not match the event's.
    static inline Event<Delegate_OnMouseOverMenu> OnMouseOverMenu;
    static inline Event<Delegate_OnMenuElementVisibility> OnMenuElementShow;
    static inline Event<Delegate_OnMenuElementVisibility> OnMenuElementHide;
    static inline Event<Delegate_OnMenuElementShift> OnMenuElementShift;
    static inline Event<Delegate_Generic> OnGenerateMenus;
    static inline Event<Delegate_OnMenuTurnOnOff> OnMenuTurnOn;
    static inline Event<Delegate_OnMenuTurnOnOff> OnMenuTurnOff;
    static inline Event<Delegate_OnUpdateDragLine> OnUpdateDragLine;
    // The class has no Call_ for this event. Whoever raises it invokes the static member directly,
    // which works without an EventManager component.
    static inline Event<Delegate_OnEnableInteractionMenus> OnEnableInteractionMenus;
    static inline Event<Delegate_OnModifyJournalPage> OnJournalPageAdd;
    static inline Event<Delegate_OnModifyJournalPage> OnJournalPageRemove;
    // Listeners return the label. One that handles a single element must still return something
    // for all others, and that text is the one used when it subscribed last.
    static inline Event<Delegate_OnRequestMenuElementHotspotLabel> OnRequestMenuElementHotspotLabel;
    static inline Event<Delegate_OnChangeCursorMode> OnChangeCursorMode;
    static inline Event<Delegate_OnSetHardwareCursor> OnSetHardwareCursor;

    void Call_OnMenuElementClick(Menu* _menu, MenuElement* _element, int _slot, int buttonPressed) {
        OnMenuElementClick.Invoke(_menu, _element, _slot, buttonPressed);
    }
    void Call_OnMouseOverMenuElement(Menu* _menu, MenuElement* _element, int _slot) {
        OnMouseOverMenu.Invoke(_menu, _element, _slot);
    }
    // Visibility is not compared with an earlier call: passing true twice raises OnMenuElementShow
    // twice. The element is forwarded even when null.
    void Call_OnMenuElementChangeVisibility(MenuElement* _element, bool isVisible);
    void Call_OnMenuElementShift(MenuElement* _element, FW_ShiftInventory shiftType) {
        OnMenuElementShift.Invoke(_element, shiftType);
    }
    void Call_OnGenerateMenus() { OnGenerateMenus.Invoke(); }
    void Call_OnMenuTurnOn(Menu* _menu, bool isInstant) { OnMenuTurnOn.Invoke(_menu, isInstant); }
    void Call_OnMenuTurnOff(Menu* _menu, bool isInstant) { OnMenuTurnOff.Invoke(_menu, isInstant); }
    void Call_OnUpdateDragLine(engine::Vector2 startScreenPosition, engine::Vector2 endScreenPosition) {
        OnUpdateDragLine.Invoke(startScreenPosition, endScreenPosition);
    }
    // true raises OnJournalPageAdd and false OnJournalPageRemove. The index is not checked against
    // the journal.
    void Call_OnModifyJournalPage(MenuJournal* journal, JournalPage* page, int index, bool wasAdded);
    // "" with no listener.
    std::string Call_OnRequestMenuElementHotspotLabel(Menu* _menu, MenuElement* _element, int _slot,
                                                      int _language);
    void Call_OnChangeCursorMode(int cursorID) { OnChangeCursorMode.Invoke(cursorID); }
    // The texture is passed as a pointer to const, so listeners can use it but not alter it. A
    // null texture is forwarded, not filtered out.
    void Call_OnSetHardwareCursor(const engine::Texture* cursorTexture, engine::Vector2 clickOffset) {
        OnSetHardwareCursor.Invoke(cursorTexture, clickOffset);
    }

    // ---- Saving, loading and profiles ----
    static inline Event<Delegate_SaveID> OnBeforeSaving;
    // The finish event alone passes the SaveFile; the before and fail events pass the ID. A
    // listener following one save through its phases has to relate the two itself.
    static inline Event<Delegate_SaveFile> OnFinishSaving;
    static inline Event<Delegate_SaveID> OnFailSaving;
    // The file comes with this event and not with OnFinishLoading, which has no arguments. A
    // listener that needs to know afterwards what was loaded must note it here.
    static inline Event<Delegate_SaveFile> OnBeforeLoading;
    static inline Event<Delegate_Generic> OnFinishLoading;
    static inline Event<Delegate_SaveID> OnFailLoading;
    static inline Event<Delegate_Generic> OnBeforeImporting;
    static inline Event<Delegate_Generic> OnFinishImporting;
    static inline Event<Delegate_Generic> OnFailImporting;
    static inline Event<Delegate_OnSwitchProfile> OnSwitchProfile;

    // What to pass depends on the phase. Before and Fail use saveID alone, so saveFile can stay at
    // its default; After uses saveFile alone and gives listeners null if it is left out.
    void Call_OnSave(FileAccessState fileAccessState, int saveID, SaveFile* saveFile = nullptr);
    // The needs differ from Call_OnSave: Before uses saveFile, Fail uses saveID and After uses
    // neither. Leaving out the file in the Before phase gives listeners null.
    void Call_OnLoad(FileAccessState fileAccessState, int saveID, SaveFile* saveFile = nullptr);
    // Listeners learn only which phase was reached; the signature has no room for an ID, a file or
    // a reason for failure.
    void Call_OnImport(FileAccessState fileAccessState);
    void Call_OnSwitchProfile(int profileID) { OnSwitchProfile.Invoke(profileID); }

    // ---- Player and characters ----
    static inline Event<Delegate_Player> OnSetPlayer;
    static inline Event<Delegate_Player> OnPlayerSpawn;
    static inline Event<Delegate_Player> OnPlayerRemove;
    static inline Event<Delegate_Player> OnPlayerJump;
    static inline Event<Delegate_OnCharacterTimeline> OnCharacterEnterTimeline;
    static inline Event<Delegate_OnCharacterTimeline> OnCharacterExitTimeline;
    static inline Event<Delegate_OnCharacterPath> OnCharacterEndPath;
    static inline Event<Delegate_OnCharacterPath> OnCharacterSetPath;
    static inline Event<Delegate_OnCharacterReachNode> OnCharacterReachNode;
    static inline Event<Delegate_OnSetHeadTurnTarget> OnSetHeadTurnTarget;
    static inline Event<Delegate_OnClearHeadTurnTarget> OnClearHeadTurnTarget;
    static inline Event<Delegate_OnOccupyPlayerStart> OnOccupyPlayerStart;
    static inline Event<Delegate_OnPointAndClick> OnPointAndClick;
    static inline Event<Delegate_OnSetLookDirection> OnSetLookDirection;
    static inline Event<Delegate_OnCharacterSetExpression> OnCharacterSetExpression;
    static inline Event<Delegate_OnCharacterTeleport> OnCharacterTeleport;

    // A null player raises nothing, so a change to having no player is not announced by this
    // event. The spawn and remove calls have the same guard.
    void Call_OnSetPlayer(Player* player);
    void Call_OnPlayerSpawn(Player* player);
    void Call_OnPlayerRemove(Player* player);
    // Has no null guard, unlike the three player calls above, so listeners have to test the
    // pointer.
    void Call_OnPlayerJump(Player* player) { OnPlayerJump.Invoke(player); }
    // isEntering picks the enter event when true and the exit event when false. Only the character
    // is required; director and trackIndex go out as given.
    void Call_OnCharacterTimeline(Char* character, engine::Component* director, int trackIndex,
                                  bool isEntering);
    void Call_OnCharacterEndPath(Char* character, Paths* path) { OnCharacterEndPath.Invoke(character, path); }
    void Call_OnCharacterSetPath(Char* character, Paths* path) { OnCharacterSetPath.Invoke(character, path); }
    // The node number is not checked against the path, so a listener that uses it as an index has
    // to check the range.
    void Call_OnCharacterReachNode(Char* character, Paths* path, int node) {
        OnCharacterReachNode.Invoke(character, path, node);
    }
    // A null headTurnTarget is forwarded and does not become a clear event; clearing has to be
    // reported through Call_OnClearHeadTurnTarget.
    void Call_OnSetHeadTurnTarget(Char* character, engine::Transform* headTurnTarget,
                                  engine::Vector3 targetOffset, bool isInstant) {
        OnSetHeadTurnTarget.Invoke(character, headTurnTarget, targetOffset, isInstant);
    }
    void Call_OnClearHeadTurnTarget(Char* character, bool isInstant) {
        OnClearHeadTurnTarget.Invoke(character, isInstant);
    }
    // Needs the player only; playerStart can reach listeners as null.
    void Call_OnOccupyPlayerStart(Player* player, PlayerStart* playerStart);
    // The points stay in the caller's vector. A listener that follows them after it returns needs
    // its own copy, and it has to expect an empty vector, which is forwarded too.
    void Call_OnPointAndClick(const std::vector<engine::Vector3>& pointArray, bool run) {
        OnPointAndClick.Invoke(pointArray, run);
    }
    void Call_OnSetLookDirection(Char* character, engine::Vector3 direction, bool isInstant) {
        OnSetLookDirection.Invoke(character, direction, isInstant);
    }
    void Call_OnCharacterSetExpression(Char* character, Expression* expression) {
        OnCharacterSetExpression.Invoke(character, expression);
    }
    // Raises the character event only. OnTeleport is a separate event, so a caller that wants its
    // listeners told as well must also call Call_OnTeleport.
    void Call_OnCharacterTeleport(Char* character, engine::Vector3 position, engine::Quaternion rotation) {
        OnCharacterTeleport.Invoke(character, position, rotation);
    }

    // ---- Inventory, containers and crafting ----
    static inline Event<Delegate_ChangeInventory> OnInventoryAdd;
    static inline Event<Delegate_ChangeInventory> OnInventoryRemove;
    // Names the collection and the instance, where the plain event has just the item and the
    // amount. Use this form when it matters which collection changed.
    static inline Event<Delegate_ChangeInventory_Alt> OnInventoryAdd_Alt;
    static inline Event<Delegate_ChangeInventory_Alt> OnInventoryRemove_Alt;
    static inline Event<Delegate_SelectInventory> OnInventorySelect;
    static inline Event<Delegate_SelectInventory> OnInventoryDeselect;
    static inline Event<Delegate_SelectInventory_Alt> OnInventorySelect_Alt;
    static inline Event<Delegate_SelectInventory_Alt> OnInventoryDeselect_Alt;
    static inline Event<Delegate_Container> OnContainerAdd;
    static inline Event<Delegate_Container> OnContainerRemove;
    static inline Event<Delegate_Container> OnContainerRemoveFail;
    static inline Event<Delegate_OnInventoryInteract> OnInventoryInteract;
    // Neither form contains the other: the plain event carries an amount and this one an icon ID.
    // A listener that needs both values has to subscribe to both events.
    static inline Event<Delegate_OnInventoryInteract_Alt> OnInventoryInteract_Alt;
    static inline Event<Delegate_OnInventoryCombine> OnInventoryCombine;
    static inline Event<Delegate_OnInventoryCombine_Alt> OnInventoryCombine_Alt;
    static inline Event<Delegate_OnInventoryHighlight> OnInventoryHighlight;
    static inline Event<Delegate_OnInventoryHighlight_Alt> OnInventoryHighlight_Alt;

    // Raised by the inventory (KickStarter::inventoryPort()), which knows whether the collection is the
    // player's and which container owns it; nothing without an inventory.
    void Call_OnChangeInventory(InvCollection* invCollection, InvInstance* invInstance,
                                InventoryEventType inventoryEventType, int amountOverride = -1);
    // Goes through the inventory port as Call_OnChangeInventory does, so no function of this class
    // invokes the container events directly.
    void Call_OnUseContainerFail(Container* container, InvInstance* invInstance);

    static inline Event<Delegate_OnCraftingSucceed> OnCraftingSucceed;

    // Invokes its event directly, without the detour through the inventory port that the two calls
    // above take. The recipe is not checked for null.
    void Call_OnCraftingSucceed(Recipe* recipe) { OnCraftingSucceed.Invoke(recipe); }

    // ---- Draggable objects ----
    static inline Event<Delegate_Moveable> OnGrabMoveable;
    static inline Event<Delegate_Moveable> OnDropMoveable;
    static inline Event<Delegate_OnDraggableSnap> OnDraggableSnap;
    static inline Event<Delegate_OnPickUpThrow> OnPickUpThrow;

    void Call_OnGrabMoveable(DragBase* dragBase) { OnGrabMoveable.Invoke(dragBase); }
    void Call_OnDropMoveable(DragBase* dragBase) { OnDropMoveable.Invoke(dragBase); }
    // All three pointers are forwarded unchecked, so listeners have to test the track and the snap
    // data before they use them.
    void Call_OnDraggableSnap(DragBase* dragBase, DragTrack* track, TrackSnapData* trackSnapData) {
        OnDraggableSnap.Invoke(dragBase, track, trackSnapData);
    }
    // Raises the throw event alone. If the throw also counts as letting go, the caller has to
    // report that through Call_OnDropMoveable.
    void Call_OnPickUpThrow(Moveable_PickUp* pickUp) { OnPickUpThrow.Invoke(pickUp); }

    // ---- Cameras ----
    static inline Event<Delegate_OnSwitchCamera> OnSwitchCamera;
    static inline Event<Delegate_OnShakeCamera> OnShakeCamera;
    static inline Event<Delegate_Generic> OnUpdatePlayableScreenArea;

    // Needs a target camera but not a previous one. transitionTime is forwarded as given, without
    // the lower limit that the soundtrack calls apply to fade times.
    void Call_OnSwitchCamera(_Camera* fromCamera, _Camera* toCamera, float transitionTime);
    void Call_OnShakeCamera(float intensity, float duration) { OnShakeCamera.Invoke(intensity, duration); }
    void Call_OnUpdatePlayableScreenArea() { OnUpdatePlayableScreenArea.Invoke(); }

    // ---- Options and language ----
    static inline Event<Delegate_OnChangeLanguage> OnChangeLanguage;
    // Text and voice languages are reported separately, through events that share a signature.
    // Changing both takes two calls, and a listener on one hears nothing of the other.
    static inline Event<Delegate_OnChangeLanguage> OnChangeVoiceLanguage;
    static inline Event<Delegate_OnChangeVolume> OnChangeVolume;
    static inline Event<Delegate_OnChangeSubtitles> OnChangeSubtitles;

    void Call_OnChangeLanguage(int language) { OnChangeLanguage.Invoke(language); }
    void Call_OnChangeVoiceLanguage(int language) { OnChangeVoiceLanguage.Invoke(language); }
    // The volume is not limited to any range; a listener that depends on one has to clamp the
    // value itself.
    void Call_OnChangeVolume(SoundType soundType, float volume) { OnChangeVolume.Invoke(soundType, volume); }
    void Call_OnChangeSubtitles(bool showSubtitles) { OnChangeSubtitles.Invoke(showSubtitles); }

    // ---- Scenes ----
    static inline Event<Delegate_SceneName> OnBeforeChangeScene;
    // Passes a LoadingGame value and no scene name. A listener that needs the name has to keep it
    // from OnBeforeChangeScene.
    static inline Event<Delegate_OnAfterChangeScene> OnAfterChangeScene;
    static inline Event<Delegate_Generic> OnStartScene;
    static inline Event<Delegate_SceneName> OnCompleteScenePreload;
    static inline Event<Delegate_SceneName> OnAwaitSceneActivation;
    static inline Event<Delegate_OnAddSubScene> OnAddSubScene;

    // Listeners have finished when this returns, so a caller that raises it first and then starts
    // the change gives them the chance to act while the old scene is still there.
    void Call_OnBeforeChangeScene(const std::string& nextSceneName) {
        OnBeforeChangeScene.Invoke(nextSceneName);
    }
    void Call_OnAfterChangeScene(LoadingGame loadingGame) { OnAfterChangeScene.Invoke(loadingGame); }
    void Call_OnStartScene() { OnStartScene.Invoke(); }
    void Call_OnCompleteScenePreload(const std::string& nextSceneName) {
        OnCompleteScenePreload.Invoke(nextSceneName);
    }
    void Call_OnAwaitSceneActivation(const std::string& nextSceneName) {
        OnAwaitSceneActivation.Invoke(nextSceneName);
    }
    void Call_OnAddSubScene(SubScene* subScene) { OnAddSubScene.Invoke(subScene); }

    // ---- Documents and objectives ----
    static inline Event<Delegate_Document> OnOpenDocument;
    static inline Event<Delegate_Document> OnCloseDocument;
    // This event and OnObjectiveSelect have no Call_ in the class. They are raised by invoking the
    // static members, so no component is needed for it.
    static inline Event<Delegate_Objective> OnObjectiveUpdate;
    static inline Event<Delegate_Objective> OnObjectiveSelect;

    // true raises OnOpenDocument and false OnCloseDocument. The document is not tested, so
    // listeners can be given null.
    void Call_OnHandleDocument(Document* document, bool isOpening);

    // ---- Audio ----
    static inline Event<Delegate_PlaySoundtrack> OnPlayMusic;
    // Separate from OnPlayMusic although the signatures match: the arguments do not say which of
    // the two soundtracks is meant, only the event does.
    static inline Event<Delegate_PlaySoundtrack> OnPlayAmbience;
    // Carries a fade time but no track ID. A listener that must know which track is stopping has
    // to remember it from the play event.
    static inline Event<Delegate_StopSoundtrack> OnStopMusic;
    static inline Event<Delegate_StopSoundtrack> OnStopAmbience;
    static inline Event<Delegate_OnPlayFootstepSound> OnPlayFootstepSound;
    static inline Event<Delegate_Sound> OnPlaySound;
    static inline Event<Delegate_Sound> OnStopSound;

    // A negative fade time is passed as 0.
    void Call_OnPlaySoundtrack(int trackID, bool isMusic, bool loop, float fadeTime, int startingSample);
    // Applies the same lower limit as the play call: -1 and NaN reach listeners as 0, while 2.5
    // stays 2.5.
    void Call_OnStopSoundtrack(bool isMusic, float fadeTime);
    void Call_OnPlayFootstepSound(Char* character, FootstepSounds* footstepSounds, bool isWalkingSound,
                                  engine::AudioSource* audioSource, const engine::AudioClip* audioClip) {
        OnPlayFootstepSound.Invoke(character, footstepSounds, isWalkingSound, audioSource, audioClip);
    }
    // Unlike the soundtrack calls, this one and Call_OnStopSound forward fadeTime untouched, so a
    // listener can receive a negative value.
    void Call_OnPlaySound(Sound* sound, engine::AudioSource* audioSource, const engine::AudioClip* audioClip,
                          float fadeTime) {
        OnPlaySound.Invoke(sound, audioSource, audioClip, fadeTime);
    }
    void Call_OnStopSound(Sound* sound, engine::AudioSource* audioSource, const engine::AudioClip* audioClip,
                          float fadeTime) {
        OnStopSound.Invoke(sound, audioSource, audioClip, fadeTime);
    }

    // ---- Quick-time events ----
    static inline Event<Delegate_OnQTEBegin> OnQTEBegin;
    // Carries the type alone. The input name and duration are given once, in OnQTEBegin, and a
    // listener that needs them at the end has to keep them.
    static inline Event<Delegate_QTEEnd> OnQTEWin;
    static inline Event<Delegate_QTEEnd> OnQTELose;

    void Call_OnQTEBegin(QTEType qteType, const std::string& inputName, float duration) {
        OnQTEBegin.Invoke(qteType, inputName, duration);
    }
    // true raises OnQTEWin and false OnQTELose. There is no third outcome, so an abandoned event
    // has to be reported as one of these or not at all.
    void Call_OnQTEEnd(QTEType qteType, bool wasWon);
};

}  // namespace fw
