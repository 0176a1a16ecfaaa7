// The speech manager asset: the game's languages, its authored speech lines and the rules by which
// lines are shown, scrolled, timed and skipped (docs/dialogue.md explains the timing rules).
#pragma once

#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"

namespace fw {

// What a skip press does while a line is still scrolling.
enum class IfSkipWhileScrolling { DisplayFullText = 0, SkipToNextWaitToken = 1, EndLine = 2, DoNothing = 3 };
FW_ENUM(IfSkipWhileScrolling, DisplayFullText, SkipToNextWaitToken, EndLine, DoNothing)

enum class LipSyncMode {
    Off = 0,
    FromSpeechText = 1,
    ReadPamelaFile = 2,
    ReadSapiFile = 3,
    ReadPapagayoFile = 4,
    FaceFX = 5,
    Salsa2D = 6,
    RogoLipSync = 7
};
FW_ENUM(LipSyncMode, Off, FromSpeechText, ReadPamelaFile, ReadSapiFile, ReadPapagayoFile, FaceFX, Salsa2D,
        RogoLipSync)

// One authored line: its text, its translations (by language index from 1) and its voice clip.
struct SpeechLine {
    int lineID = -1;
    std::string text;
    bool onlyPlaySpeechOnce = false;
    AssetRef<engine::AudioClip> customAudioClip;
    std::string customLipsyncFile;
    std::vector<std::string> translationText;

    void VisitFields(FieldVisitor& v) {
        v.Field("lineID", lineID);
        v.Field("text", text);
        v.Field("onlyPlaySpeechOnce", onlyPlaySpeechOnce);
        v.Field("customAudioClip", customAudioClip);
        v.Field("customLipsyncFile", customLipsyncFile);
        v.Field("translationText", translationText);
    }
};

struct SpeechManager {
    // The game's languages by index; index 0 is the language the game was written in.
    std::vector<std::string> languages = {"Original"};
    // When off, the voice language follows the text language.
    bool separateVoiceAndTextLanguages = false;
    // While a voice clip plays, sound effects and music are lowered by these fractions (0..1).
    float sfxDucking = 0;
    float musicDucking = 0;

    // ---- Scrolling ----
    bool scrollSubtitles = false;   // lines with a speaker
    bool scrollNarration = false;   // lines without one
    float textScrollSpeed = 50.0f;  // characters per second
    // The display time starts counting once the scroll is over.
    bool scrollingTextFactorsLength = false;
    // With a voice clip, the scroll lasts as long as the clip.
    bool syncSubtitlesToAudio = false;
    // Lines without a voice show their subtitles even when the player turned subtitles off.
    bool forceSubtitles = false;

    // ---- Display time ----
    bool displayForever = false;           // character lines stay until skipped
    bool displayNarrationForever = false;  // narration stays until skipped
    bool playAnimationForever = false;     // the talking animation lasts while the line is shown
    float screenTimeFactor = 0.1f;         // seconds per character
    float waitTimeOffset = 2.0f;           // seconds added to every line
    float minimumDisplayTime = 1.0f;       // no line is shorter

    // ---- Skipping ----
    bool allowSpeechSkipping = true;           // lines that block gameplay
    bool allowGameplaySpeechSkipping = false;  // background lines
    bool canSkipWithMouseClicks = true;        // a click skips as the "SkipSpeech" button does
    float skipThresholdTime = 0.1f;  // seconds from the start (or a completed scroll) before a skip counts
    IfSkipWhileScrolling ifSkipWhileScrolling = IfSkipWhileScrolling::DisplayFullText;

    // ---- Voice and lip sync ----
    bool searchAudioFiles = true;
    bool relegateBackgroundSpeechAudio = false;  // a blocking line silences background voices
    LipSyncMode lipSyncMode = LipSyncMode::Off;

    // ---- Text ----
    bool usePlayerRealName = false;  // the player speaks under its object name, not its speech label
    bool separateLines = false;      // a line with line breaks is spoken as one line per break
    float separateLinePause = 1.0f;
    bool resetExpressionsEachLine = true;

    // ---- Conversations ----
    float conversationDelay = 0.3f;  // seconds between choosing an option and its reply

    std::vector<SpeechLine> lines;

    // The authored line with this ID, or null.
    const SpeechLine* GetLine(int lineID) const {
        for (const SpeechLine& line : lines)
            if (line.lineID == lineID) return &line;
        return nullptr;
    }

    void VisitFields(FieldVisitor& v) {
        v.Field("languages", languages);
        v.Field("separateVoiceAndTextLanguages", separateVoiceAndTextLanguages);
        v.Field("sfxDucking", sfxDucking);
        v.Field("musicDucking", musicDucking);
        v.Field("scrollSubtitles", scrollSubtitles);
        v.Field("scrollNarration", scrollNarration);
        v.Field("textScrollSpeed", textScrollSpeed);
        v.Field("scrollingTextFactorsLength", scrollingTextFactorsLength);
        v.Field("syncSubtitlesToAudio", syncSubtitlesToAudio);
        v.Field("forceSubtitles", forceSubtitles);
        v.Field("displayForever", displayForever);
        v.Field("displayNarrationForever", displayNarrationForever);
        v.Field("playAnimationForever", playAnimationForever);
        v.Field("screenTimeFactor", screenTimeFactor);
        v.Field("waitTimeOffset", waitTimeOffset);
        v.Field("minimumDisplayTime", minimumDisplayTime);
        v.Field("allowSpeechSkipping", allowSpeechSkipping);
        v.Field("allowGameplaySpeechSkipping", allowGameplaySpeechSkipping);
        v.Field("canSkipWithMouseClicks", canSkipWithMouseClicks);
        v.Field("skipThresholdTime", skipThresholdTime);
        v.Field("ifSkipWhileScrolling", ifSkipWhileScrolling);
        v.Field("searchAudioFiles", searchAudioFiles);
        v.Field("relegateBackgroundSpeechAudio", relegateBackgroundSpeechAudio);
        v.Field("lipSyncMode", lipSyncMode);
        v.Field("usePlayerRealName", usePlayerRealName);
        v.Field("separateLines", separateLines);
        v.Field("separateLinePause", separateLinePause);
        v.Field("resetExpressionsEachLine", resetExpressionsEachLine);
        v.Field("conversationDelay", conversationDelay);
        v.Field("lines", lines);
    }
};

}  // namespace fw
