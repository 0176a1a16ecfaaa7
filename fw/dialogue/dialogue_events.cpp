/*
 * Forwards the stages of a speech line to the event hub, reading the speaker, full text and line
 * ID from the Speech at the moment of the call. The speaker is null for narration or once the
 * character is gone. The Speech must still exist during the call, so Dialog announces a stop while
 * it holds a shared pointer to the line.
 */
#include "fw/dialogue/dialogue_events.h"

#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/dialogue/speech.h"

namespace fw::dialogue_events {

void StartSpeech(Speech* speech) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnStartSpeech(speech, speech->GetSpeakingCharacter(), speech->FullText(),
                                   speech->LineID());
}

void StopSpeech(Speech* speech) {
    // The early return keeps listeners from hearing the same stop twice, once through the hub and
    // once through the statics.
    if (EventManager* events = KickStarter::eventManager()) {
        events->Call_OnStopSpeech(speech, speech->GetSpeakingCharacter());
        return;
    }
    // The events are the hub's statics; raise them in the hub's own order.
    EventManager::OnStopSpeech.Invoke(speech->GetSpeakingCharacter());
    EventManager::OnStopSpeech_Alt.Invoke(speech);
}

void StartScroll(Speech* speech) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnStartSpeechScroll(speech, speech->GetSpeakingCharacter(), speech->FullText(),
                                         speech->LineID());
}

void EndScroll(Speech* speech) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnEndSpeechScroll(speech, speech->GetSpeakingCharacter(), speech->FullText(),
                                       speech->LineID());
}

void CompleteScroll(Speech* speech) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnCompleteSpeechScroll(speech, speech->GetSpeakingCharacter(), speech->FullText(),
                                            speech->LineID());
}

void Token(Speech* speech, const std::string& key, const std::string& value) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnSpeechToken(speech, speech->GetSpeakingCharacter(), speech->LineID(), key, value);
}

// Without a hub the result is empty, so the token simply vanishes from the shown text.
std::string TokenReplacement(Speech* speech, const std::string& key, const std::string& value) {
    EventManager* events = KickStarter::eventManager();
    return events ? events->Call_OnRequestSpeechTokenReplacement(speech, key, value) : std::string();
}

// The flag is true when the press moves the text forward and the line stays, false when it ends
// the line.
void Skip(Speech* speech, bool justCompletingScroll) {
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnSkipSpeech(speech, justCompletingScroll);
}

}  // namespace fw::dialogue_events
