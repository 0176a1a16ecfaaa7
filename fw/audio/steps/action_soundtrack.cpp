/*
 * Runs the music and ambience steps through one shared body. AssignValues settles the track and
 * fade for this run, Perform turns the chosen action into one call on a Soundtrack, and Run turns
 * the returned time into a wait. AssignValues has to come before Run or Skip, since Perform reads
 * only the settled track ID.
 */
#include "fw/audio/steps/action_soundtrack.h"

#include "fw/audio/soundtrack.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

void ActionSoundtrack::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("musicAction", musicAction);
    v.Field("trackID", trackID);
    v.Field("trackIDParameterID", trackIDParameterID);
    v.Field("loop", loop);
    v.Field("isQueued", isQueued);
    v.Field("resumeIfPlayedBefore", resumeIfPlayedBefore);
    v.Field("resumeFromStart", resumeFromStart);
    v.Field("fadeTime", fadeTime);
    v.Field("fadeTimeParameterID", fadeTimeParameterID);
    v.Field("loopingOverlapTime", loopingOverlapTime);
    v.Field("newTrackTimeSamples", newTrackTimeSamples);
}

// The results go into runtime copies, so a parameter's value does not overwrite the authored
// fields.
void ActionSoundtrack::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeTrackID_ = AssignInteger(parameters, trackIDParameterID, trackID);
    runtimeFadeTime_ = AssignFloat(parameters, fadeTimeParameterID, fadeTime);
}

float ActionSoundtrack::Perform(float fade) {
    Soundtrack* engine = Engine();
    if (!engine) {
        LogWarning("Cannot find the soundtrack engine.");
        return 0;
    }
    switch (musicAction) {
        case MusicAction::Play:
            return engine->Play(runtimeTrackID_, loop, isQueued, fade, resumeIfPlayedBefore,
                                newTrackTimeSamples, loopingOverlapTime);
        case MusicAction::Crossfade:
            return engine->Crossfade(runtimeTrackID_, loop, isQueued, fade, resumeIfPlayedBefore,
                                     newTrackTimeSamples, loopingOverlapTime);
        case MusicAction::Stop:
            return engine->StopAll(fade);
        case MusicAction::ResumeLastStopped:
            return engine->ResumeLastQueue(fade, resumeFromStart);
    }
    return 0;
}

// Works in two calls when it waits. If Perform returns 2 and willWait is set, the first call
// returns 2 and sets isRunning; the next clears the flag and returns 0 without performing the
// action again. A queued track does not hold up the step.
float ActionSoundtrack::Run() {
    if (isRunning) {
        isRunning = false;
        return 0;
    }
    float wait = Perform(runtimeFadeTime_);
    if (willWait && wait > 0 && !isQueued) {
        isRunning = true;
        return wait;
    }
    return 0;
}

// Does the same action with no fade, whatever runtimeFadeTime_ holds, and drops the returned time.
void ActionSoundtrack::Skip() {
    Perform(0);
}

ActionMusic::ActionMusic() {
    category = ActionCategory::Sound;
    title = "Play music";
    description = "Plays, queues, crossfades, stops or resumes music tracks.";
}

Soundtrack* ActionMusic::Engine() const {
    return KickStarter::music<Soundtrack>();
}

ActionAmbience::ActionAmbience() {
    category = ActionCategory::Sound;
    title = "Play ambience";
    description = "Plays, queues, crossfades, stops or resumes ambience tracks.";
}

Soundtrack* ActionAmbience::Engine() const {
    StateHandler* handler = KickStarter::stateHandler();
    // The cast gives null when the ambience engine is not a Soundtrack, and Perform then logs a
    // warning and returns 0.
    return handler ? dynamic_cast<Soundtrack*>(handler->GetAmbienceEngine()) : nullptr;
}

}  // namespace fw
