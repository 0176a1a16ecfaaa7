// ActionMusic ("Sound: Play music") and ActionAmbience ("Sound: Play ambience"): play, queue,
// crossfade, stop or resume tracks of the music or ambience engine.
#pragma once

#include <vector>

#include "fw/actions/action.h"

namespace fw {

// Declares one step body for both music and ambience, with Engine() as the only point where a
// subclass picks the Soundtrack to act on. The authored fields are shared by all four actions, but
// each action reads only some of them.
class Soundtrack;

enum class MusicAction { Play = 0, Crossfade = 1, Stop = 2, ResumeLastStopped = 3 };
FW_ENUM(MusicAction, Play, Crossfade, Stop, ResumeLastStopped)

class ActionSoundtrack : public Action {
  public:
    MusicAction musicAction = MusicAction::Play;
    int trackID = 0;
    int trackIDParameterID = -1;
    bool loop = false;
    bool isQueued = false;
    bool resumeIfPlayedBefore = false;
    // Read only by ResumeLastStopped; Play and Crossfade use resumeIfPlayedBefore instead.
    bool resumeFromStart = false;
    float fadeTime = 0;
    int fadeTimeParameterID = -1;
    float loopingOverlapTime = 0;
    int newTrackTimeSamples = 0;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  protected:
    // May return null, so callers have to check it.
    virtual Soundtrack* Engine() const = 0;

  private:
    float Perform(float fade);
    // Set by AssignValues; until then track 0 and a fade of 0 are used.
    int runtimeTrackID_ = 0;
    float runtimeFadeTime_ = 0;
};

class ActionMusic : public ActionSoundtrack {
  public:
    ActionMusic();
    FW_ACTION_CLONE(ActionMusic)

  protected:
    Soundtrack* Engine() const override;
};

class ActionAmbience : public ActionSoundtrack {
  public:
    ActionAmbience();
    FW_ACTION_CLONE(ActionAmbience)

  protected:
    Soundtrack* Engine() const override;
};

}  // namespace fw
