/*
 * Turns authored text into a timed, optionally voiced line and plays it out frame by frame. The
 * constructor parses the tokens into gaps placed at visible character positions, derives the
 * timings and starts the voice. UpdateDisplay then advances the scroll, pauses and expiry, while
 * UpdateInput applies a skip press. Both work through the same cursor: scrollAmount and
 * currentCharIndex say how much is shown, and gapIndex is the next gap to reach. Ending a line
 * just marks it and stops its voice; the owner removes and announces it. The owner must also call
 * OnShown once after the start event.
 */
#include "fw/dialogue/speech.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/characters/char.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/dialogue/dialogue_events.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/variables/text_tokens.h"

namespace fw {

namespace {

// The length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead) {
    // For example 0xC3 gives 2 and 0xE2 gives 3. Continuation bytes and values from 0xF8 up give
    // 1, so a caller moves forward even through malformed text.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The whole string must be a finite number: "1.5" passes, while "1.5s" and an empty string fail.
// `out` may be written even on failure, so check the result first.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Like ParseFloat, this needs the whole string used up, so "3.5" fails at the point.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The tag name that `inner` (the text between "<" and ">") opens or closes, when it is one of
// `tags` ("b", or "color=" for tags with a value); "" otherwise.
std::string RichTagName(const std::string& inner, const std::vector<std::string>& tags, bool& closing) {
    // With the tag "color=", the inner text "color=red" and "/color" both give "color", so an
    // opening and its closing tag can be paired by name. "color" without a value is not
    // recognised.
    closing = !inner.empty() && inner[0] == '/';
    std::string name = closing ? inner.substr(1) : inner;
    for (const std::string& tag : tags) {
        // Skipped because back() on an empty string is undefined.
        if (tag.empty()) continue;
        if (tag.back() == '=') {
            std::string bare = tag.substr(0, tag.size() - 1);
            if (closing ? name == bare : name.rfind(tag, 0) == 0) return bare;
        } else if (name == tag) {
            return tag;
        }
    }
    return "";
}

// The pieces of a shown text: single characters and whole rich-text tags.
struct Piece {
    std::string text;
    std::string tagName;  // "" for a character
    bool closing = false;
};

// "<b>Hi</b>" gives four pieces: the opening tag, "H", "i" and the closing tag. A "<" that starts
// no known tag counts as an ordinary character.
std::vector<Piece> SplitPieces(const std::string& text, const std::vector<std::string>& tags) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                bool closing = false;
                std::string name = RichTagName(text.substr(i + 1, close - i - 1), tags, closing);
                if (!name.empty()) {
                    pieces.push_back({text.substr(i, close + 1 - i), name, closing});
                    i = close + 1;
                    continue;
                }
            }
        }
        // The clamp keeps a multi-byte character that is cut off at the end of the text from
        // reading past it.
        std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        pieces.push_back({text.substr(i, n), "", false});
        i += n;
    }
    return pieces;
}

// The first `count` characters of the text, with every tag met on the way and the tags still open
// closed again.
std::string CutShownText(const std::string& text, int count, const std::vector<std::string>& tags) {
    // With "<b>Hi</b>!" and a count of 1, the tag and "H" are copied, "i" breaks the loop, and the
    // open tag is closed to give "<b>H</b>". Tags take up none of the count.
    std::string out;
    std::vector<std::string> open;
    int shown = 0;
    for (const Piece& piece : SplitPieces(text, tags)) {
        if (piece.tagName.empty()) {
            if (shown >= count) break;
            ++shown;
        } else if (piece.closing) {
            auto it = std::find(open.rbegin(), open.rend(), piece.tagName);
            // The reverse search finds the innermost matching tag; next(it).base() is the forward
            // iterator to that same element, which erase needs.
            if (it != open.rend()) open.erase(std::next(it).base());
        } else {
            open.push_back(piece.tagName);
        }
        out += piece.text;
    }
    // Closing from the innermost outwards keeps the tags properly nested.
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    return out;
}

// A speech label wins over the object name, except for the player when usePlayerRealName is set.
// Narration has an empty name.
std::string SpeakerName(Char* speaker, bool usePlayerRealName) {
    if (!speaker) return "";
    bool isPlayer = dynamic_cast<Player*>(speaker) != nullptr;
    if (!speaker->speechLabel.empty() && !(isPlayer && usePlayerRealName)) return speaker->speechLabel;
    return speaker->object()->name();
}

}  // namespace

Speech::Speech(const Start& start, const SpeechManager& settings) {
    isBackground = start.isBackground;
    noAnimation = start.noAnimation;
    preventSkipping = start.preventSkipping;
    originalText = start.text;
    richTextTags_ = start.richTextTags;
    if (start.speaker) {
        // The handle tells whether the character still exists; the typed pointer beside it spares
        // a cast and is handed out only while the handle resolves. hasSpeaker_ stays true after
        // the character has gone.
        speaker_ = engine::Handle<engine::Component>(start.speaker);
        speakerTyped_ = start.speaker;
        hasSpeaker_ = true;
        realName = start.speaker->object()->name();
    }
    log.lineID = start.lineID;
    log.speakerName = SpeakerName(start.speaker, settings.usePlayerRealName);

    // Text tokens are replaced first, so bracket tokens and tags that they bring in are parsed
    // too. The timings below need the visible length, gaps and continue index found here.
    ParseTokens(AdvGame::ConvertTokens(start.text), start);

    canScroll_ = hasSpeaker_ ? settings.scrollSubtitles : settings.scrollNarration;
    scrollSpeed_ = settings.textScrollSpeed;
    if (start.audio && start.audio->length() > 0.0) {
        hasAudio = true;
        audioLength_ = static_cast<float>(start.audio->length());
        // Spreads the text over the clip: 60 characters over 3 seconds scroll at 20 characters per
        // second.
        if (settings.syncSubtitlesToAudio && visibleLength_ > 0) scrollSpeed_ = visibleLength_ / audioLength_;
    }
    // Also keeps the scroll code from dividing by a visible length of zero.
    if (scrollSpeed_ <= 0.0f || visibleLength_ == 0) canScroll_ = false;
    countAfterScroll_ = canScroll_ && settings.scrollingTextFactorsLength;

    // With an offset of 1 second, a factor of 0.1 and 20 visible characters, the line stays for 3
    // seconds.
    float displayTime =
        settings.waitTimeOffset + settings.screenTimeFactor * static_cast<float>(visibleLength_);
    // Text shown at once does not stop at its pauses, so their time is added here. A scrolling
    // line gains it by itself, since UpdateDisplay leaves endTime alone during a pause.
    if (!canScroll_)
        for (const SpeechGap& gap : speechGaps)
            if (gap.waitTime > 0.0f) displayTime += gap.waitTime;
    displayTime = std::max(displayTime, settings.minimumDisplayTime);
    // The clip length replaces the computed time, even when it is below the minimum.
    if (hasAudio) displayTime = audioLength_;
    endTime = displayTime;
    minDisplayTime = settings.minimumDisplayTime;
    // Can only switch holding on, because a "[hold]" token may already have set it.
    if (hasSpeaker_ ? settings.displayForever : settings.displayNarrationForever) holdForever = true;

    skipThreshold_ = std::max(0.0f, settings.skipThresholdTime);
    minSkipTime = skipThreshold_;
    allowSkipping_ = !preventSkipping &&
                     (isBackground ? settings.allowGameplaySpeechSkipping : settings.allowSpeechSkipping);
    ifSkipWhileScrolling_ = static_cast<int>(settings.ifSkipWhileScrolling);

    // Without scrolling, the point is placed in proportion to the text: index 10 of 20 in a
    // 4-second line gives 2 seconds. A scrolling line continues once it has shown that many
    // characters.
    if (continueIndex >= 0) {
        continueState = ContinueState::Pending;
        if (!canScroll_ && visibleLength_ > 0)
            continueTime =
                displayTime * static_cast<float>(continueIndex) / static_cast<float>(visibleLength_);
    }
    // -1 means that no gap is left to reach.
    gapIndex = speechGaps.empty() ? -1 : 0;

    if (canScroll_) {
        SetScrollPosition(0);
    } else {
        scrollAmount = 1.0f;
        currentCharIndex = visibleLength_;
        displayText = fullTextWithTags_;
        // Nothing scrolls, so every token is reached at once; an indefinite pause holds the line.
        for (const SpeechGap& gap : speechGaps)
            if (gap.pauseIsIndefinite) holdForever = true;
    }

    if (hasAudio) {
        // The voice gets an object of its own, placed where the speaker stands now; it is not
        // moved along afterwards.
        engine::Object* host = engine::World::Instance().CreateObject("Speech audio");
        if (hasSpeaker_) host->transform().SetPosition(start.speaker->transform().position());
        auto* source = host->AddComponent<engine::AudioSource>();
        // Voices play into the settings' speech group, whose volume the speech-volume option sets.
        if (const SettingsManager* game = KickStarter::settingsManager();
            game && !game->speechMixerGroup.empty()) {
            engine::MixerGroupId group = engine::World::Instance().audio().FindGroup(game->speechMixerGroup);
            if (group != engine::kNoMixerGroup) source->SetOutputAudioMixerGroup(group);
        }
        source->SetClip(start.audio);
        source->Play();
        // Handles rather than pointers, since the scene may destroy the object before the line
        // ends.
        audioHost_ = engine::Handle<engine::Object>(host);
        audio_ = engine::Handle<engine::Component>(source);
    }
}

// Covers a line dropped without EndMessage. After an earlier stop the handles are empty and this
// does nothing.
Speech::~Speech() {
    EndSpeechAudio();
}

// Copies the text to `shown` without the recognised bracket tokens and records each gap at the
// number of visible characters before it. "Hi[wait:1.5] there" shows "Hi there" with a pause of
// 1.5 seconds at index 2.
void Speech::ParseTokens(std::string text, const Start& start) {
    std::string shown;
    int visible = 0;
    auto countVisible = [&](const std::string& piece) {
        for (const Piece& p : SplitPieces(piece, start.richTextTags))
            if (p.tagName.empty())
                ++visible;
            else
                usingRichText = true;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            std::size_t close = text.find(']', i + 1);
            if (close != std::string::npos) {
                std::string inner = text.substr(i + 1, close - i - 1);
                std::size_t colon = inner.find(':');
                // Without a colon the length is npos, so the key is the whole inner text.
                std::string key = inner.substr(0, colon);
                std::string value = colon == std::string::npos ? "" : inner.substr(colon + 1);
                bool taken = true;
                float seconds = 0.0f;
                int number = 0;
                if (inner == "wait") {
                    speechGaps.emplace_back(visible, true);
                } else if (key == "wait" && ParseFloat(value, seconds) && seconds > 0.0f) {
                    speechGaps.emplace_back(visible, seconds);
                } else if (key == "expression" && ParseInt(value, number)) {
                    speechGaps.emplace_back(visible, number);
                } else if (inner == "continue") {
                    // A later "[continue]" replaces an earlier one.
                    continueIndex = visible;
                } else if (inner == "hold") {
                    holdForever = true;
                } else if (colon != std::string::npos &&
                           std::find(start.speechEventTokenKeys.begin(), start.speechEventTokenKeys.end(),
                                     key) != start.speechEventTokenKeys.end()) {
                    speechGaps.emplace_back(visible, key, value);
                    // The replacement goes straight to the output, so bracket tokens inside it are
                    // not parsed, though its rich-text tags are recognised. Its gap lies before
                    // its first character.
                    std::string replacement = dialogue_events::TokenReplacement(this, key, value);
                    shown += replacement;
                    countVisible(replacement);
                } else {
                    // Not a token, so the bracket is shown as written; "[wait:abc]" ends up here.
                    taken = false;
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // A known tag is copied whole, so that a bracket inside it is not read as a token.
        std::size_t n = 1;
        if (text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            bool closing = false;
            if (close != std::string::npos &&
                !RichTagName(text.substr(i + 1, close - i - 1), start.richTextTags, closing).empty())
                n = close + 1 - i;
        } else {
            n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        }
        std::string piece = text.substr(i, n);
        shown += piece;
        countVisible(piece);
        i += n;
    }
    // Stable, so gaps at the same index keep their written order: an event before a pause fires
    // first, and one after it waits for the pause to end.
    std::stable_sort(speechGaps.begin(), speechGaps.end(), [](const SpeechGap& a, const SpeechGap& b) {
        return a.characterIndex < b.characterIndex;
    });
    fullTextWithTags_ = shown;
    visibleLength_ = visible;
    log.textWithRichTextTags = shown;
    log.fullText.clear();
    for (const Piece& p : SplitPieces(shown, start.richTextTags))
        if (p.tagName.empty()) log.fullText += p.text;
}

// Raises the events of text that appeared at once. Pauses are passed over, as their time is
// already in endTime, and -1 then marks the gaps as done. A scrolling line reaches its gaps in
// UpdateDisplay instead.
void Speech::OnShown() {
    if (canScroll_) return;
    for (const SpeechGap& gap : speechGaps)
        if (!gap.IsPause()) gap.CallEvent(this);
    gapIndex = -1;
}

// Cuts the text again from its start, so the position may move either way and the tags stay
// balanced.
void Speech::SetScrollPosition(int visibleChars) {
    currentCharIndex = std::clamp(visibleChars, 0, visibleLength_);
    displayText = CutShownText(fullTextWithTags_, currentCharIndex, richTextTags_);
}

// Handles the gaps up to the current character in order, stopping at the first pause. gapIndex
// stays on that pause while it lasts, so events behind it are held back.
void Speech::ReachGaps() {
    while (gapIndex >= 0 && gapIndex < static_cast<int>(speechGaps.size())) {
        const SpeechGap& gap = speechGaps[static_cast<std::size_t>(gapIndex)];
        if (gap.characterIndex > currentCharIndex) return;
        if (gap.IsPause()) {
            pauseGap = true;
            pauseIsIndefinite = gap.pauseIsIndefinite;
            pauseEndTime = gap.waitTime;
            return;  // EndPause moves past it
        }
        gap.CallEvent(this);
        ++gapIndex;
    }
}

void Speech::UpdateDisplay(float deltaTime) {
    if (!isAlive) return;
    // Both minimum times keep running during a pause.
    minSkipTime = std::max(0.0f, minSkipTime - deltaTime);
    minDisplayTime = std::max(0.0f, minDisplayTime - deltaTime);

    if (pauseGap) {
        if (!pauseIsIndefinite) {
            pauseEndTime -= deltaTime;
            if (pauseEndTime <= 0.0f) EndPause();
        }
        // The frame that ends a pause does not scroll; movement resumes with the next update.
        return;
    }

    if (IsScrolling()) {
        // With countAfterScroll_ the display time starts once the text is complete.
        if (!countAfterScroll_ && !holdForever) endTime -= deltaTime;
        // scrollAmount is a fraction of the text: at 20 characters per second, 0.1 seconds adds
        // 0.05 to a line of 40, which is 2 characters.
        scrollAmount =
            std::min(1.0f, scrollAmount + deltaTime * scrollSpeed_ / static_cast<float>(visibleLength_));
        // The small addition keeps rounding error from showing a character one frame late, as when
        // a sum that should be 2 comes out as 1.99999.
        int target = static_cast<int>(std::floor(scrollAmount * static_cast<float>(visibleLength_) + 1e-4f));
        // Stop at the first pause on the way.
        for (int g = std::max(gapIndex, 0); gapIndex >= 0 && g < static_cast<int>(speechGaps.size()); ++g) {
            const SpeechGap& gap = speechGaps[static_cast<std::size_t>(g)];
            if (gap.IsPause() && gap.characterIndex <= target) {
                target = gap.characterIndex;
                // Pulls the fraction back to the pause; otherwise a long frame would make the text
                // jump ahead when the pause ends.
                scrollAmount = static_cast<float>(target) / static_cast<float>(visibleLength_);
                break;
            }
        }
        SetScrollPosition(target);
        ReachGaps();
        if (continueState == ContinueState::Pending && HasPassedIndex(continueIndex))
            continueState = ContinueState::Continued;
        // When a pause sits at the last character, the scroll isn't finished yet; EndPause
        // finishes it.
        if (!pauseGap && scrollAmount >= 1.0f) FinishScroll(false);
        return;
    }

    if (continueState == ContinueState::Pending) {
        continueTime -= deltaTime;
        if (continueTime <= 0.0f) continueState = ContinueState::Continued;
    }
    // Checked after the continue timer, so a held line can still let its step go on. From here it
    // takes a skip or a kill to end it.
    if (holdForever) return;
    endTime -= deltaTime;
    // A voice that is still playing keeps the line up after its time has run out.
    if (endTime <= 0.0f && !IsAudioPlaying()) EndMessage();
}

// Returns true when the press was used, which stops Dialog from offering it to older lines. A
// refused press changes nothing.
bool Speech::UpdateInput(bool skipPressed) {
    if (!isAlive || !isSkippable || !skipPressed || !allowSkipping_ || minSkipTime > 0.0f) return false;
    // A press during a pause ends just that pause, without a skip event.
    if (pauseGap) {
        EndPause();
        // Restarts the threshold, so that a quick second press does not also skip what follows.
        minSkipTime = skipThreshold_;
        return true;
    }
    if (IsScrolling()) {
        switch (static_cast<IfSkipWhileScrolling>(ifSkipWhileScrolling_)) {
            case IfSkipWhileScrolling::DoNothing:
                return false;
            case IfSkipWhileScrolling::EndLine:
                // Raised before EndMessage, so listeners still see a live line.
                dialogue_events::Skip(this, false);
                EndMessage(true);
                return true;
            // Jumps to the next pause; ReachGaps then raises the events passed on the way and
            // enters that pause. When no pause is left, it falls through and shows the full text.
            case IfSkipWhileScrolling::SkipToNextWaitToken:
                for (int g = std::max(gapIndex, 0); gapIndex >= 0 && g < static_cast<int>(speechGaps.size());
                     ++g) {
                    const SpeechGap& gap = speechGaps[static_cast<std::size_t>(g)];
                    if (!gap.IsPause()) continue;
                    dialogue_events::Skip(this, true);
                    SetScrollPosition(gap.characterIndex);
                    scrollAmount =
                        static_cast<float>(gap.characterIndex) / static_cast<float>(visibleLength_);
                    ReachGaps();
                    minSkipTime = skipThreshold_;
                    return true;
                }
                [[fallthrough]];
            case IfSkipWhileScrolling::DisplayFullText:
                dialogue_events::Skip(this, true);
                StopScrolling();
                minSkipTime = skipThreshold_;
                return true;
        }
    }
    // The text is complete, so the press ends the line.
    dialogue_events::Skip(this, false);
    EndMessage(true);
    return true;
}

// Works once per line, and leaves both the list and the stop event to Dialog::Sweep. With forceOff
// the talking flag is cleared even for a line with noAnimation.
void Speech::EndMessage(bool forceOff) {
    if (!isAlive) return;
    isAlive = false;
    isSkippable = false;
    EndSpeechAudio();
    if (Char* speaker = GetSpeakingCharacter(); speaker && (forceOff || !noAnimation))
        speaker->isTalking = false;
}

void Speech::EndPause() {
    if (!pauseGap) return;
    pauseGap = false;
    pauseIsIndefinite = false;
    pauseEndTime = 0.0f;
    // Must move past the pause before ReachGaps runs, or the same pause would start again.
    if (gapIndex >= 0) ++gapIndex;
    if (!canScroll_) return;
    ReachGaps();
    // For a pause at the very end, this is where the scroll finishes, because UpdateDisplay held
    // that back.
    if (!pauseGap && scrollAmount >= 1.0f) FinishScroll(false);
}

// The position is set to the end before the passed events fire, so their listeners see the
// complete text.
void Speech::StopScrolling() {
    if (!IsScrolling()) return;
    scrollAmount = 1.0f;
    pauseGap = false;
    pauseIsIndefinite = false;
    SetScrollPosition(visibleLength_);
    // Tokens passed over still happen; pauses passed over do not.
    while (gapIndex >= 0 && gapIndex < static_cast<int>(speechGaps.size())) {
        // The index moves on before the event is raised, so the gap already counts as passed while
        // listeners run.
        const SpeechGap& gap = speechGaps[static_cast<std::size_t>(gapIndex++)];
        if (!gap.IsPause()) gap.CallEvent(this);
    }
    if (continueState == ContinueState::Pending) continueState = ContinueState::Continued;
    FinishScroll(true);
}

// CompleteScroll marks text completed early by a skip; EndScroll follows in both cases.
void Speech::FinishScroll(bool byPlayer) {
    if (byPlayer) dialogue_events::CompleteScroll(this);
    dialogue_events::EndScroll(this);
}

bool Speech::HasPassedIndex(int index) const {
    return isRTL ? currentCharIndex <= index : currentCharIndex >= index;
}

void Speech::ExtendTime() {
    endTime = std::max(endTime, 0.0f) + minDisplayTime;
}

// The line itself lives on, which lets Dialog silence a background line while its text stays.
// Clearing the handles makes a second call do nothing.
void Speech::EndSpeechAudio() {
    if (auto* source = static_cast<engine::AudioSource*>(audio_.get())) source->Stop();
    if (engine::Object* host = audioHost_.get()) engine::World::Instance().Destroy(host);
    audio_ = engine::Handle<engine::Component>();
    audioHost_ = engine::Handle<engine::Object>();
}

bool Speech::IsAudioPlaying() const {
    auto* source = audioSource();
    return source && source->isPlaying();
}

engine::AudioSource* Speech::audioSource() const {
    return static_cast<engine::AudioSource*>(audio_.get());
}

// A pause stills the speaker even while the voice plays. Otherwise a playing voice animates;
// without one, a line that doesn't scroll animates for its whole life and a scrolling one until
// its text is complete, unless playAnimationForever is set.
bool Speech::ShouldAnimate() const {
    if (!isAlive || noAnimation || !hasSpeaker_) return false;
    if (pauseGap) return false;
    if (IsAudioPlaying()) return true;
    const SpeechManager* settings = KickStarter::speechManager();
    if ((settings && settings->playAnimationForever) || !canScroll_) return true;
    return IsScrolling();
}

// Null for narration and also once the character has been destroyed, so such a line is filtered as
// narration from then on.
Char* Speech::GetSpeakingCharacter() const {
    return speaker_.get() ? speakerTyped_ : nullptr;
}

void SpeechGap::CallEvent(Speech* speech) const {
    // A token written without a value, such as "[K:]", raises no event.
    if (!tokenValue.empty()) dialogue_events::Token(speech, tokenKey, tokenValue);
}

// ---- Filters ----

bool Speech::MatchesCharacterList(const std::string& limitToCharacters) const {
    // Splits the list at semicolons: "Guard;Player" matches the speaker name "Guard" or whoever is
    // the current player. Entries are compared exactly, spaces included, and empty ones are
    // ignored.
    Char* speaker = GetSpeakingCharacter();
    if (!speaker) return false;
    const bool isPlayer = KickStarter::player() && static_cast<Char*>(KickStarter::player()) == speaker;
    std::size_t from = 0;
    while (from <= limitToCharacters.size()) {
        std::size_t to = limitToCharacters.find(';', from);
        if (to == std::string::npos) to = limitToCharacters.size();
        std::string entry = limitToCharacters.substr(from, to - from);
        if (!entry.empty() && (entry == log.speakerName || (entry == "Player" && isPlayer))) return true;
        from = to + 1;
    }
    return false;
}

bool Speech::HasConditions(SpeechMenuLimit speechMenuLimit, SpeechMenuType speechMenuType,
                           const std::string& limitToCharacters) const {
    if (speechMenuLimit == SpeechMenuLimit::BlockingOnly && isBackground) return false;
    if (speechMenuLimit == SpeechMenuLimit::BackgroundOnly && !isBackground) return false;
    const bool narration = GetSpeakingCharacter() == nullptr;
    switch (speechMenuType) {
        case SpeechMenuType::All:
            return true;
        case SpeechMenuType::CharactersOnly:
            return !narration;
        case SpeechMenuType::NarrationOnly:
            return narration;
        case SpeechMenuType::SpecificCharactersOnly:
            return MatchesCharacterList(limitToCharacters);
        // Narration matches no list, so it passes this filter.
        case SpeechMenuType::AllExceptSpecificCharacters:
            return !MatchesCharacterList(limitToCharacters);
    }
    return false;
}

// Narration has no position and passes. With a limit set, a missing player or camera fails the
// line, while the player's own lines pass the player limit. A distance equal to the limit still
// counts as near.
bool Speech::PassesProximity(SpeechProximityLimit limit, float distance) const {
    if (limit == SpeechProximityLimit::NoLimit) return true;
    Char* speaker = GetSpeakingCharacter();
    if (!speaker) return true;
    engine::Vector3 from;
    if (limit == SpeechProximityLimit::LimitByDistanceToPlayer) {
        Player* player = KickStarter::player();
        if (!player) return false;
        if (static_cast<Char*>(player) == speaker) return true;
        from = player->transform().position();
    } else {
        engine::Transform* camera = KickStarter::CameraMainTransform();
        if (!camera) return false;
        from = camera->position();
    }
    return (speaker->transform().position() - from).Magnitude() <= distance;
}

}  // namespace fw
