/*
 * Keeps a scene's spoken lines in one list, oldest first, and moves them through start, frame
 * updates and removal. Starting a line ends the speaker's earlier one, builds the Speech, adds it
 * to the list and then raises its events. Ending is split in two: Speech::EndMessage marks a line
 * as no longer alive, and Sweep takes such lines out, announces them and refreshes the talking
 * flags. Code here that ends a line therefore calls Sweep afterwards. The queries skip lines that
 * have ended but are still waiting to be swept.
 */
#include "fw/dialogue/dialog.h"

#include <algorithm>

#include "engine/world.h"
#include "fw/characters/char.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/menus_port.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialogue_events.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/input/input_enums.h"
#include "fw/input/player_input.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

namespace {

// The speech settings, or the defaults of a new speech manager when the game has none.
const SpeechManager& SpeechSettings() {
    // Built on first use and kept until the program exits, so the returned reference stays valid
    // for callers that hold it.
    static const SpeechManager defaults;
    const SpeechManager* settings = KickStarter::speechManager();
    return settings ? *settings : defaults;
}

}  // namespace

// The two token lists are the authored data; speechList is run-time state and is not visited.
void Dialog::VisitFields(FieldVisitor& v) {
    v.Field("richTextTags", richTextTags);
    v.Field("speechEventTokenKeys", speechEventTokenKeys);
}

void Dialog::OnDisable() {
    // The scene is going (or the service is switched off): its lines go with it.
    KillDialog(true, true);
}

// ---- Starting lines ----

std::shared_ptr<Speech> Dialog::StartDialog(Char* speaker, const std::string& text, bool isBackground,
                                            int lineID, bool noAnimation, bool preventSkipping,
                                            engine::AudioClipPtr audioOverride) {
    const SpeechManager& settings = SpeechSettings();
    // A clip passed by the caller wins over the authored one. The default ID of -1 skips the
    // lookup.
    if (!audioOverride && lineID >= 0)
        if (const SpeechLine* line = settings.GetLine(lineID)) audioOverride = line->customAudioClip.shared();
    // A voice clip without text is still a valid line, so both must be absent to refuse it.
    if (text.empty() && !audioOverride) {
        FWDebug::LogWarning("Cannot start dialog because it has no text and no voice clip.",
                            speaker ? speaker->object() : nullptr);
        return nullptr;
    }
    // This has to come before the new line exists: ending the old line clears isTalking, which is
    // set again further down, and listeners hear the old line stop before the new one starts.
    if (speaker) EndSpeechByCharacter(speaker);

    Speech::Start start;
    start.speaker = speaker;
    start.text = text;
    start.isBackground = isBackground;
    start.lineID = lineID;
    start.noAnimation = noAnimation;
    start.preventSkipping = preventSkipping;
    start.audio = audioOverride;
    start.richTextTags = richTextTags;
    start.speechEventTokenKeys = speechEventTokenKeys;
    // Construction already parses the tokens, requests token replacements and starts the voice,
    // all before the line is in speechList.
    auto speech = std::make_shared<Speech>(start, settings);

    // A blocking line with a voice takes the stage from background voices.
    if (speech->hasAudio && !isBackground && settings.relegateBackgroundSpeechAudio)
        for (const auto& other : speechList)
            if (other->isBackground) other->EndSpeechAudio();

    // Listed before the start events go out, so a listener that queries this service finds the
    // line. The local shared pointer keeps it valid even if a listener kills it.
    speechList.push_back(speech);
    if (RuntimeVariables* variables = KickStarter::runtimeVariables()) variables->AddToSpeechLog(speech->log);
    if (speaker && speech->ShouldAnimate()) speaker->isTalking = true;
    dialogue_events::StartSpeech(speech.get());
    if (speech->CanScroll()) dialogue_events::StartScroll(speech.get());
    // Comes after the start event because it raises the token events of a line that doesn't
    // scroll.
    speech->OnShown();
    return speech;
}

// Takes only the text from the authored line; the other overload finds the voice clip from the
// line ID.
std::shared_ptr<Speech> Dialog::StartDialog(Char* speaker, int lineID, bool isBackground, bool noAnimation) {
    const SpeechLine* line = SpeechSettings().GetLine(lineID);
    if (!line) {
        FWDebug::LogWarning("Cannot start dialog because the line ID " + std::to_string(lineID) +
                            " was not found in the Speech Manager.");
        return nullptr;
    }
    return StartDialog(speaker, line->text, isBackground, lineID, noAnimation);
}

// ---- Ending lines ----

void Dialog::Sweep() {
    // Announce after removing, so that a listener sees the list without the line.
    std::vector<std::shared_ptr<Speech>> ended;
    // erase returns the next element, so the iterator advances only past lines that stay. The
    // order of the survivors is unchanged.
    for (auto it = speechList.begin(); it != speechList.end();) {
        if ((*it)->isAlive) {
            ++it;
            continue;
        }
        ended.push_back(*it);
        it = speechList.erase(it);
    }
    // The local vector shares ownership, so each Speech outlives its own announcement, and a
    // listener may start or kill lines without disturbing this loop.
    for (const auto& speech : ended) dialogue_events::StopSpeech(speech.get());
    // EndMessage may have cleared a speaker's flag, so the flags are worked out again from the
    // lines that remain.
    if (!ended.empty()) UpdateTalking();
}

// The index is a position in speechList, which shifts whenever a line is swept. An index out of
// range is ignored.
void Dialog::EndSpeech(int index, bool stopCharacter) {
    if (index < 0 || index >= static_cast<int>(speechList.size())) return;
    Speech& speech = *speechList[static_cast<std::size_t>(index)];
    speech.EndMessage(stopCharacter);
    Sweep();
}

void Dialog::KillDialog(bool stopCharacter, bool forceMenusOff, SpeechMenuLimit speechMenuLimit,
                        SpeechMenuType speechMenuType, const std::string& limitToCharacters) {
    // Lines that have already ended may be in the copy; EndMessage ignores them.
    std::vector<std::shared_ptr<Speech>> snapshot = speechList;
    for (const auto& speech : snapshot)
        if (speech->HasConditions(speechMenuLimit, speechMenuType, limitToCharacters))
            speech->EndMessage(stopCharacter);
    Sweep();
    // Without it the subtitles of the killed lines fade out as usual.
    if (forceMenusOff) KickStarter::menusPort().ForceOffSubtitles();
}

// The pointer must refer to an existing Speech even if it has left the list, because the warning
// reads its text. Null is ignored.
void Dialog::KillDialog(Speech* speech) {
    if (!speech) return;
    auto it = std::find_if(speechList.begin(), speechList.end(),
                           [speech](const std::shared_ptr<Speech>& s) { return s.get() == speech; });
    if (it == speechList.end()) {
        FWDebug::LogWarning("Cannot kill dialog '" + speech->FullText() +
                            "' because it is not in the speech list.");
        return;
    }
    speech->EndMessage(true);
    Sweep();
}

// Stopping at the first match relies on StartDialog, which ends a speaker's earlier line before
// adding another.
void Dialog::EndSpeechByCharacter(Char* character) {
    if (!character) return;
    for (const auto& speech : speechList) {
        if (speech->isAlive && speech->GetSpeakingCharacter() == character) {
            speech->EndMessage(true);
            break;
        }
    }
    Sweep();
}

// ---- Queries ----

Speech* Dialog::GetLatestSpeech() const {
    // New lines are appended, so searching from the back finds the newest. The returned pointer is
    // owned by the list.
    for (auto it = speechList.rbegin(); it != speechList.rend(); ++it)
        if ((*it)->isAlive) return it->get();
    return nullptr;
}

Speech* Dialog::GetLiveSpeechWithID(int lineID) const {
    for (const auto& speech : speechList)
        if (speech->isAlive && speech->LineID() == lineID) return speech.get();
    return nullptr;
}

bool Dialog::IsAnySpeechPlaying(bool includeBackground) const {
    return std::any_of(speechList.begin(), speechList.end(), [includeBackground](const auto& s) {
        return s->isAlive && (includeBackground || !s->isBackground);
    });
}

bool Dialog::CharacterIsSpeaking(const Char* character) const {
    if (!character) return false;
    return std::any_of(speechList.begin(), speechList.end(), [character](const auto& s) {
        return s->isAlive && s->GetSpeakingCharacter() == character;
    });
}

bool Dialog::NarrationIsPlaying() const {
    return std::any_of(speechList.begin(), speechList.end(),
                       [](const auto& s) { return s->isAlive && s->IsNarration(); });
}

bool Dialog::LineIDIsPlaying(int lineID) const {
    // Lines started without an ID carry -1, so a negative ID is turned away before the lookup.
    return lineID >= 0 && GetLiveSpeechWithID(lineID) != nullptr;
}

std::vector<Speech*> Dialog::GetLiveSpeeches(SpeechMenuLimit speechMenuLimit, SpeechMenuType speechMenuType,
                                             const std::string& limitToCharacters,
                                             SpeechProximityLimit proximityLimit,
                                             float proximityDistance) const {
    std::vector<Speech*> out;
    for (const auto& speech : speechList)
        if (speech->isAlive && speech->HasConditions(speechMenuLimit, speechMenuType, limitToCharacters) &&
            speech->PassesProximity(proximityLimit, proximityDistance))
            out.push_back(speech.get());
    return out;
}

// ---- Per frame ----

void Dialog::_Update() {
    if (speechList.empty()) return;
    const SpeechManager& settings = SpeechSettings();
    StateHandler* state = KickStarter::stateHandler();
    const bool paused = state && state->gameState() == GameState::Paused;

    bool skipPressed = false;
    PlayerInput* input = KickStarter::playerInput();
    // A paused game reads no skip input, though the display update below still runs.
    if (input && !paused) {
        skipPressed = input->InputGetButtonDown("SkipSpeech", false);
        if (settings.canSkipWithMouseClicks && input->GetMouseState(false) == MouseState::SingleClick)
            skipPressed = true;
    }

    const float deltaTime = world().time().deltaTime;
    // Skipping and updating raise events whose listeners may change speechList. The copy keeps
    // both loops valid, and a line started by a listener gets its first update next frame.
    std::vector<std::shared_ptr<Speech>> snapshot = speechList;
    // One press skips one line: the newest that takes it.
    for (auto it = snapshot.rbegin(); skipPressed && it != snapshot.rend(); ++it) {
        // True means the line used the press, even if it just ended a pause or completed the text.
        // Otherwise the next older line is offered it.
        if ((*it)->UpdateInput(true)) {
            skipPressed = false;
            if (input) input->ResetMouseClick();
        }
    }
    // A line ended by the skip above is still in the copy; UpdateDisplay returns at once for it.
    for (const auto& speech : snapshot) speech->UpdateDisplay(deltaTime);
    Sweep();
}

void Dialog::_LateUpdate() {
    UpdateTalking();
}

// Flags are cleared first and set second, so a speaker with one silent and one animating line ends
// up talking. Lines with noAnimation are left out and neither set nor clear the flag.
void Dialog::UpdateTalking() {
    // A speaker talks while one of its lines animates.
    std::vector<Char*> talking, quiet;
    for (const auto& speech : speechList) {
        Char* speaker = speech->GetSpeakingCharacter();
        if (!speaker || speech->noAnimation) continue;
        (speech->ShouldAnimate() ? talking : quiet).push_back(speaker);
    }
    for (Char* speaker : quiet) speaker->isTalking = false;
    for (Char* speaker : talking) speaker->isTalking = true;
}

bool Dialog::IsSpeechAudioPlaying() const {
    return std::any_of(speechList.begin(), speechList.end(),
                       [](const auto& s) { return s->isAlive && s->hasAudio && s->IsAudioPlaying(); });
}

// Language 0 is the original text and language N reads translationText[N - 1]. With two
// translations, language 2 reads entry 1, while language 3 falls back to the original, as does an
// empty translation. An unknown ID leaves `text` untouched.
bool Dialog::GetLineText(int lineID, int language, std::string& text) const {
    const SpeechLine* line = SpeechSettings().GetLine(lineID);
    if (!line) return false;
    text = line->text;
    if (language > 0 && static_cast<std::size_t>(language) <= line->translationText.size() &&
        !line->translationText[static_cast<std::size_t>(language - 1)].empty())
        text = line->translationText[static_cast<std::size_t>(language - 1)];
    return !text.empty();
}

}  // namespace fw
