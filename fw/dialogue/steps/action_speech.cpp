/*
 * Plays a text through the scene's Dialog and, when told to wait, holds the action list until it
 * has been said. AssignValues fixes the speaker and the final text; the first Run splits it into
 * parts and starts one through StartPart, and later Runs poll that line, pause, or go on to the
 * next part. isRunning tells a first call from a later one, and a return of 0 means the step is
 * done.
 */
#include "fw/dialogue/steps/action_speech.h"

#include "fw/characters/char.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/saved_text.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/variables/text_tokens.h"

namespace fw {

ActionSpeech::ActionSpeech() {
    category = ActionCategory::Dialogue;
    title = "Play speech";
    description = "Makes a character talk, or narrates a line when no character is given.";
    willWait = true;
}

void ActionSpeech::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("isPlayer", isPlayer);
    v.Field("speaker", speaker);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("messageText", messageText);
    v.Field("messageParameterID", messageParameterID);
    v.Field("lineID", lineID);
    v.Field("isBackground", isBackground);
    v.Field("noAnimation", noAnimation);
}

void ActionSpeech::AssignValues(std::vector<ActionParameter>* parameters) {
    if (isPlayer) {
        runtimeSpeaker_ = KickStarter::player();
    } else {
        SceneRef<Char> field = speaker;
        runtimeSpeaker_ = AssignFile<Char>(parameters, parameterID, constantID, field.Resolve());
    }
    // The parameter is applied before the tokens are converted, so tokens in a text passed by
    // parameter are replaced too.
    runtimeText_ = AssignString(parameters, messageParameterID, messageText);
    runtimeText_ = AdvGame::ConvertTokens(runtimeText_, 0, nullptr, parameters);
}

float ActionSpeech::Run() {
    if (!isRunning) {
        speech_.reset();
        parts_.clear();
        part_ = 0;
        betweenParts_ = false;
        // With separateLines, a waiting step says each line of its text in turn.
        const SpeechManager* settings = KickStarter::speechManager();
        if (settings && settings->separateLines && willWait && !isBackground) {
            for (std::string& piece : SavedText::Split(runtimeText_, "\n"))
                if (!piece.empty()) parts_.push_back(std::move(piece));
        }
        // parts_ must not be empty, as StartPart indexes it. A text that is not split, or that
        // holds only line breaks, is therefore one part.
        if (parts_.empty()) parts_.push_back(runtimeText_);
        return StartPart();
    }
    if (betweenParts_) {
        betweenParts_ = false;
        return StartPart();
    }
    std::shared_ptr<Speech> line = speech_.lock();
    // The weak pointer comes back empty once the line is destroyed, which counts as ended, just
    // like a line that is no longer alive.
    if (line && line->isAlive && line->continueState != ContinueState::Continued) return defaultPauseTime;
    if (part_ + 1 < parts_.size()) {
        ++part_;
        const SpeechManager* settings = KickStarter::speechManager();
        if (settings && settings->separateLinePause > 0.0f) {
            betweenParts_ = true;
            return settings->separateLinePause;
        }
        return StartPart();
    }
    isRunning = false;
    return 0;
}

float ActionSpeech::StartPart() {
    Dialog* dialog = KickStarter::dialog();
    if (!dialog) {
        LogWarning("Cannot play speech as the scene has no Dialog.");
        isRunning = false;
        return 0;
    }
    std::shared_ptr<Speech> line =
        dialog->StartDialog(runtimeSpeaker_, parts_[part_], isBackground, lineID, noAnimation);
    speech_ = line;
    // With isRunning false the next Run starts afresh instead of polling a line nobody waits for.
    if (!line || !willWait || isBackground) {
        isRunning = false;
        return 0;
    }
    isRunning = true;
    return defaultPauseTime;
}

void ActionSpeech::Skip() {
    // Skipping brings about the end of the line: it is not heard. The step keeps a weak hold on
    // the line it started, so a list stopped for the skip can still end it here.
    if (std::shared_ptr<Speech> line = speech_.lock(); line && line->isAlive)
        if (Dialog* dialog = KickStarter::dialog()) dialog->KillDialog(line.get());
    speech_.reset();
}

}  // namespace fw
