/*
 * Turns reports from the rest of the framework into calls on the static events declared in the
 * header. Flags and states choose between opposite events, null guards drop reports whose main
 * object is absent, and requests for a text or a list begin with a default that listeners may
 * overwrite. Listeners run synchronously, so a caller gets control back only when they have
 * finished. The functions share nothing but those events and keep no record of earlier calls. The
 * two inventory functions invoke no event themselves and hand over to the inventory port.
 */
#include "fw/core/event_manager.h"

#include "fw/core/inventory_port.h"
#include "fw/core/kick_starter.h"

namespace fw {

// ---- Game state and framework ----

void EventManager::Call_OnChangeGameState(GameState oldGameState, GameState newGameState) {
    // The two states are not compared, so passing the same state twice still raises both events.
    // All exit listeners return before the first enter listener runs; if an exit listener raises
    // another change, that change's own pair completes before the enter event below.
    OnExitGameState.Invoke(oldGameState);
    OnEnterGameState.Invoke(newGameState);
}

void EventManager::Call_OnManuallySwitchFW(bool turnOn) {
    if (turnOn)
        OnManuallyTurnFWOn.Invoke();
    else
        OnManuallyTurnFWOff.Invoke();
}

std::string EventManager::Call_OnDebugLog(std::string message, DebugLogType debugLogType,
                                          engine::Object* context, bool isDisplayed) {
    // Kept apart from message, which listeners read by const reference: with one string for both,
    // the second listener would read the first one's answer. With listeners returning "A" and then
    // "B", result ends as "B"; if the second throws, it stays "A".
    std::string result = message;
    OnDebugLog.InvokeForResult(result, message, debugLogType, context, isDisplayed);
    return result;
}

// ---- Speech ----

void EventManager::Call_OnStartSpeech(Speech* speech, Char* speakingCharacter, const std::string& speechText,
                                      int lineID) {
    // Plain listeners finish before the _Alt ones start, so an _Alt listener can build on what
    // they did. Neither pointer is checked, so both can reach listeners as null.
    OnStartSpeech.Invoke(speakingCharacter, speechText, lineID);
    OnStartSpeech_Alt.Invoke(speech);
}

void EventManager::Call_OnStopSpeech(Speech* speech, Char* speakingCharacter) {
    // No text or line ID goes out here; a plain listener that must know which line stopped has to
    // remember it from OnStartSpeech.
    OnStopSpeech.Invoke(speakingCharacter);
    OnStopSpeech_Alt.Invoke(speech);
}

void EventManager::Call_OnStartSpeechScroll(Speech* speech, Char* speakingCharacter,
                                            const std::string& speechText, int lineID) {
    OnStartSpeechScroll.Invoke(speakingCharacter, speechText, lineID);
    OnStartSpeechScroll_Alt.Invoke(speech);
}

void EventManager::Call_OnEndSpeechScroll(Speech* speech, Char* speakingCharacter,
                                          const std::string& speechText, int lineID) {
    OnEndSpeechScroll.Invoke(speakingCharacter, speechText, lineID);
    OnEndSpeechScroll_Alt.Invoke(speech);
}

void EventManager::Call_OnCompleteSpeechScroll(Speech* speech, Char* speakingCharacter,
                                               const std::string& speechText, int lineID) {
    OnCompleteSpeechScroll.Invoke(speakingCharacter, speechText, lineID);
    OnCompleteSpeechScroll_Alt.Invoke(speech);
}

void EventManager::Call_OnSpeechToken(Speech* speech, Char* speakingCharacter, int lineID,
                                      const std::string& tokenKey, const std::string& tokenValue) {
    OnSpeechToken.Invoke(speakingCharacter, lineID, tokenKey, tokenValue);
    OnSpeechToken_Alt.Invoke(speech, tokenKey, tokenValue);
}

std::string EventManager::Call_OnRequestSpeechTokenReplacement(Speech* speech, const std::string& tokenKey,
                                                               const std::string& tokenValue) {
    // Stays "" when nobody answers or when each listener throws, so the caller cannot tell that
    // from a listener returning "". Each listener gets the original key and value, and a later
    // answer replaces an earlier one.
    std::string result;
    OnRequestSpeechTokenReplacement.InvokeForResult(result, speech, tokenKey, tokenValue);
    return result;
}

std::string EventManager::Call_OnRequestTextTokenReplacement(const std::string& tokenKey,
                                                             const std::string& tokenValue) {
    std::string result;
    OnRequestTextTokenReplacement.InvokeForResult(result, tokenKey, tokenValue);
    return result;
}

// ---- Conversations ----

void EventManager::Call_OnStartConversation(Conversation* conversation) {
    if (conversation) OnStartConversation.Invoke(conversation);
}

void EventManager::Call_OnEndConversation(Conversation* conversation) {
    if (conversation) OnEndConversation.Invoke(conversation);
}

// ---- Hotspots, triggers and teleports ----

void EventManager::Call_OnChangeHotspot(Hotspot* hotspot, bool wasSelected) {
    if (!hotspot) return;
    if (wasSelected)
        OnHotspotSelect.Invoke(hotspot);
    else
        OnHotspotDeselect.Invoke(hotspot);
}

void EventManager::Call_OnTurnHotspot(Hotspot* hotspot, bool isOn) {
    if (!hotspot) return;
    if (isOn)
        OnHotspotTurnOn.Invoke(hotspot);
    else
        OnHotspotTurnOff.Invoke(hotspot);
}

void EventManager::Call_OnInteractHotspot(Hotspot* hotspot, Button* button) {
    // Only the hotspot is required. A null button is passed on, so listeners have to check it.
    if (hotspot) OnHotspotInteract.Invoke(hotspot, button);
}

void EventManager::Call_OnDoubleClickHotspot(Hotspot* hotspot, Button* button) {
    if (hotspot) OnDoubleClickHotspot.Invoke(hotspot, button);
}

void EventManager::Call_OnHotspotReach(Hotspot* hotspot, Button* button) {
    if (hotspot) OnHotspotReach.Invoke(hotspot, button);
}

void EventManager::Call_OnHotspotStopMovingTo(Hotspot* hotspot) {
    if (hotspot) OnHotspotStopMovingTo.Invoke(hotspot);
}

void EventManager::Call_OnHotspotSetInteractionState(Hotspot* hotspot, Button* button, bool isOn) {
    if (hotspot && button) OnHotspotSetInteractionState.Invoke(hotspot, button, isOn);
}

std::optional<std::vector<Hotspot*>> EventManager::Call_OnModifyHotspotDetectorCollection(
    DetectHotspots* hotspotDetector, std::optional<std::vector<Hotspot*>> hotspots) {
    // Missing and empty differ: nullopt skips the listeners, while an empty vector is offered to
    // them like any other list.
    if (!hotspots) return std::nullopt;
    std::vector<Hotspot*> result = *hotspots;
    // Each listener gets the incoming list, not the result so far, so filters do not add up: from
    // {a, b, c}, answers {a, b} and then {b, c} give {b, c}, not {b}.
    OnModifyHotspotDetectorCollection.InvokeForResult(result, hotspotDetector, *hotspots);
    return result;
}

void EventManager::Call_OnRegisterHotspot(Hotspot* hotspot, bool wasRegistered) {
    if (wasRegistered)
        OnRegisterHotspot.Invoke(hotspot);
    else
        OnUnregisterHotspot.Invoke(hotspot);
}

void EventManager::Call_OnRunTrigger(FW_Trigger* trigger, engine::Object* collidingObject) {
    if (trigger) OnRunTrigger.Invoke(trigger, collidingObject);
}

void EventManager::Call_OnTeleport(engine::Object* gameObject) {
    if (gameObject) OnTeleport.Invoke(gameObject);
}

// ---- Menus and cursor ----

void EventManager::Call_OnMenuElementChangeVisibility(MenuElement* _element, bool isVisible) {
    if (isVisible)
        OnMenuElementShow.Invoke(_element);
    else
        OnMenuElementHide.Invoke(_element);
}

void EventManager::Call_OnModifyJournalPage(MenuJournal* journal, JournalPage* page, int index,
                                            bool wasAdded) {
    if (wasAdded)
        OnJournalPageAdd.Invoke(journal, page, index);
    else
        OnJournalPageRemove.Invoke(journal, page, index);
}

std::string EventManager::Call_OnRequestMenuElementHotspotLabel(Menu* _menu, MenuElement* _element, int _slot,
                                                                int _language) {
    std::string result;
    OnRequestMenuElementHotspotLabel.InvokeForResult(result, _menu, _element, _slot, _language);
    return result;
}

// ---- Saving, loading and profiles ----

void EventManager::Call_OnSave(FileAccessState fileAccessState, int saveID, SaveFile* saveFile) {
    // Before and Fail pass on the ID, After the file, so an After call that leaves saveFile at its
    // default gives listeners null. There is no default case: a value outside these three raises
    // nothing.
    switch (fileAccessState) {
        case FileAccessState::Before:
            OnBeforeSaving.Invoke(saveID);
            break;
        case FileAccessState::After:
            OnFinishSaving.Invoke(saveFile);
            break;
        case FileAccessState::Fail:
            OnFailSaving.Invoke(saveID);
            break;
    }
}

void EventManager::Call_OnLoad(FileAccessState fileAccessState, int saveID, SaveFile* saveFile) {
    // The arguments differ from saving: Before passes the file, After nothing and Fail the ID, so
    // saveID has no effect on the first two.
    switch (fileAccessState) {
        case FileAccessState::Before:
            OnBeforeLoading.Invoke(saveFile);
            break;
        case FileAccessState::After:
            OnFinishLoading.Invoke();
            break;
        case FileAccessState::Fail:
            OnFailLoading.Invoke(saveID);
            break;
    }
}

void EventManager::Call_OnImport(FileAccessState fileAccessState) {
    switch (fileAccessState) {
        case FileAccessState::Before:
            OnBeforeImporting.Invoke();
            break;
        case FileAccessState::After:
            OnFinishImporting.Invoke();
            break;
        case FileAccessState::Fail:
            OnFailImporting.Invoke();
            break;
    }
}

// ---- Player and characters ----

void EventManager::Call_OnSetPlayer(Player* player) {
    if (player) OnSetPlayer.Invoke(player);
}

void EventManager::Call_OnPlayerSpawn(Player* player) {
    if (player) OnPlayerSpawn.Invoke(player);
}

void EventManager::Call_OnPlayerRemove(Player* player) {
    if (player) OnPlayerRemove.Invoke(player);
}

void EventManager::Call_OnCharacterTimeline(Char* character, engine::Component* director, int trackIndex,
                                            bool isEntering) {
    if (!character) return;
    if (isEntering)
        OnCharacterEnterTimeline.Invoke(character, director, trackIndex);
    else
        OnCharacterExitTimeline.Invoke(character, director, trackIndex);
}

void EventManager::Call_OnOccupyPlayerStart(Player* player, PlayerStart* playerStart) {
    if (player) OnOccupyPlayerStart.Invoke(player, playerStart);
}

// ---- Inventory, containers and crafting ----

void EventManager::Call_OnChangeInventory(InvCollection* invCollection, InvInstance* invInstance,
                                          InventoryEventType inventoryEventType, int amountOverride) {
    // No event is invoked here and no argument is checked or changed; the choice of events and the
    // treatment of null and of amountOverride are left to the port.
    KickStarter::inventoryPort().RaiseChangeInventory(invCollection, invInstance, inventoryEventType,
                                                      amountOverride);
}

void EventManager::Call_OnUseContainerFail(Container* container, InvInstance* invInstance) {
    KickStarter::inventoryPort().RaiseContainerFail(container, invInstance);
}

// ---- Cameras ----

void EventManager::Call_OnSwitchCamera(_Camera* fromCamera, _Camera* toCamera, float transitionTime) {
    // A null fromCamera is accepted, so a switch with no previous camera is still reported; a null
    // toCamera raises nothing.
    if (toCamera) OnSwitchCamera.Invoke(fromCamera, toCamera, transitionTime);
}

// ---- Documents and objectives ----

void EventManager::Call_OnHandleDocument(Document* document, bool isOpening) {
    if (isOpening)
        OnOpenDocument.Invoke(document);
    else
        OnCloseDocument.Invoke(document);
}

// ---- Audio ----

void EventManager::Call_OnPlaySoundtrack(int trackID, bool isMusic, bool loop, float fadeTime,
                                         int startingSample) {
    // Written as a negated >= because comparisons with NaN are false, so fadeTime < 0 would let
    // NaN through. -2 becomes 0 and 0.5 stays 0.5; there is no upper limit.
    if (!(fadeTime >= 0.0f)) fadeTime = 0.0f;  // NaN as well
    if (isMusic)
        OnPlayMusic.Invoke(trackID, loop, fadeTime, startingSample);
    else
        OnPlayAmbience.Invoke(trackID, loop, fadeTime, startingSample);
}

void EventManager::Call_OnStopSoundtrack(bool isMusic, float fadeTime) {
    if (!(fadeTime >= 0.0f)) fadeTime = 0.0f;  // NaN as well
    if (isMusic)
        OnStopMusic.Invoke(fadeTime);
    else
        OnStopAmbience.Invoke(fadeTime);
}

// ---- Quick-time events ----

void EventManager::Call_OnQTEEnd(QTEType qteType, bool wasWon) {
    // Raises one outcome or the other, without checking that a begin was raised first.
    if (wasWon)
        OnQTEWin.Invoke(qteType);
    else
        OnQTELose.Invoke(qteType);
}

}  // namespace fw
