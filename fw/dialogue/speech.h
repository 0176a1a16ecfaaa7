// Speech: one live line of a character, or of the narrator when it has no speaker.
//
// A line is made by Dialog::StartDialog, which owns it while it lives. It prepares its text once
// (text tokens, then its own speech tokens, see below), works out how long it stays (the rules are
// in docs/dialogue.md), scrolls its text character by character when the speech manager asks for
// it, pauses at wait tokens, plays its voice clip and reacts to the skip input. Each frame the
// dialogue service calls UpdateInput and UpdateDisplay; a line that ends clears isAlive, and the
// service then removes it and announces it (OnStopSpeech) exactly once.
//
// Speech tokens, taken out of the shown text where they stand:
//   "[wait]"           pause until the player skips          "[wait:S]"  pause for S seconds
//   "[expression:N]"   the speaker's expression N             "[continue]" the starting step goes on here
//   "[hold]"           the line never ends by itself          "[K:V]"      a game token, K in Dialog's
//                                                                           speechEventTokenKeys
// A game token is replaced by what OnRequestSpeechTokenReplacement returns for it ("" removes it),
// and raises OnSpeechToken when the shown text reaches it. Rich-text tags named in Dialog's
// richTextTags are kept whole while scrolling, and tags still open are closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/handle.h"
#include "fw/dialogue/dialogue_enums.h"
#include "fw/dialogue/speech_gap.h"
#include "fw/variables/runtime_variables.h"

namespace engine {
class AudioSource;
}

namespace fw {

class Char;
struct SpeechManager;

class Speech {
  public:
    // What a new line is made from.
    struct Start {
        Char* speaker = nullptr;
        std::string text;
        bool isBackground = false;
        int lineID = -1;
        bool noAnimation = false;
        bool preventSkipping = false;
        engine::AudioClipPtr audio;  // the voice clip, or null
        std::vector<std::string> richTextTags;
        std::vector<std::string> speechEventTokenKeys;
    };

    Speech(const Start& start, const SpeechManager& settings);
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    SpeechLog log;
    std::string displayText;
    bool isBackground = false;
    bool isAlive = true;
    bool hasAudio = false;
    ContinueState continueState = ContinueState::None;
    bool noAnimation = false;
    int gapIndex = -1;
    int continueIndex = -1;
    std::vector<SpeechGap> speechGaps;
    float endTime = 0.0f;
    float continueTime = 0.0f;
    float minSkipTime = 0.0f;
    bool preventSkipping = false;
    bool usingRichText = false;
    bool isSkippable = true;
    bool pauseGap = false;
    bool holdForever = false;
    std::string originalText;
    float scrollAmount = 0.0f;
    float pauseEndTime = 0.0f;
    bool pauseIsIndefinite = false;
    bool isRTL = false;
    int currentCharIndex = 0;
    float minDisplayTime = 0.0f;
    std::string realName;

    // Called by Dialog once the line's start has been announced: a line that does not scroll shows
    // its whole text at once, so it reaches every game token now.
    void OnShown();

    // ---- Called by Dialog each frame ----
    // A skip press (see docs/dialogue.md); `skipPressed` is this frame's input.
    // True when the press did something (so that nothing else takes it).
    bool UpdateInput(bool skipPressed);
    void UpdateDisplay(float deltaTime);

    // Ends the line: its voice stops and the speaker stops talking. The dialogue service removes
    // it. `forceOff` also ends a line that holds forever.
    void EndMessage(bool forceOff = false);
    // Ends a pause at a wait token; the text scrolls on.
    void EndPause();
    // Shows the whole text at once (a skip while scrolling), raising OnCompleteSpeechScroll.
    void StopScrolling();
    bool CanScroll() const { return canScroll_; }
    bool IsScrolling() const { return canScroll_ && scrollAmount < 1.0f; }
    bool HasPassedIndex(int index) const;
    // Keeps the line on screen for one more minimum display time.
    void ExtendTime();
    bool IsBackgroundSpeech() const { return isBackground; }
    // Stops the voice clip.
    void EndSpeechAudio();
    // The voice clip is playing now.
    bool IsAudioPlaying() const;
    // Whether the speaker's talking animation plays now.
    bool ShouldAnimate() const;

    // ---- Accessors ----
    Char* GetSpeakingCharacter() const;
    bool IsNarration() const { return !hasSpeaker_; }
    const std::string& GetSpeaker() const { return log.speakerName; }
    int LineID() const { return log.lineID; }
    const std::string& FullText() const { return log.fullText; }
    // The number of characters shown once the whole line is shown (tags not counted).
    int VisibleLength() const { return visibleLength_; }
    engine::AudioSource* audioSource() const;

    // ---- Subtitle filters ----
    bool HasConditions(SpeechMenuLimit speechMenuLimit, SpeechMenuType speechMenuType,
                       const std::string& limitToCharacters) const;
    // True unless the limit asks for a speaker within `distance` of the player or the camera and
    // the speaker is farther (or missing where the limit needs it). Narration always passes.
    bool PassesProximity(SpeechProximityLimit limit, float distance) const;
    // Whether the speaker is one of the ";"-separated names ("Player" names the player). Whole
    // entries are compared, so a name holding ";" never matches a list of other names.
    bool MatchesCharacterList(const std::string& limitToCharacters) const;

  private:
    void ParseTokens(std::string text, const Start& start);
    void SetScrollPosition(int visibleChars);
    void ReachGaps();
    void FinishScroll(bool byPlayer);

    engine::Handle<engine::Component> speaker_;
    Char* speakerTyped_ = nullptr;
    bool hasSpeaker_ = false;
    bool canScroll_ = false;
    float scrollSpeed_ = 0.0f;  // characters per second
    int visibleLength_ = 0;
    std::string fullTextWithTags_;
    std::vector<std::string> richTextTags_;
    bool countAfterScroll_ = false;
    float skipThreshold_ = 0.0f;
    bool allowSkipping_ = false;
    int ifSkipWhileScrolling_ = 0;
    float audioLength_ = 0.0f;
    engine::Handle<engine::Object> audioHost_;
    engine::Handle<engine::Component> audio_;
};

}  // namespace fw
