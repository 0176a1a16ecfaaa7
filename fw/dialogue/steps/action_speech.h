// ActionSpeech ("Dialogue: Play speech"): a character (or the narrator) says a line. With willWait
// the list waits until the line ends (or reaches a "[continue]" token); background lines never
// hold the list. Skipping the list ends the line. With the speech manager's separateLines, a
// waiting step says each line of its text as a line of its own, separateLinePause seconds apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

class Char;
class Speech;

class ActionSpeech : public Action {
  public:
    ActionSpeech();
    FW_ACTION_CLONE(ActionSpeech)

    bool isPlayer = false;
    SceneRef<Char> speaker;
    int constantID = 0;
    int parameterID = -1;
    std::string messageText;
    int messageParameterID = -1;
    int lineID = -1;
    bool isBackground = false;
    bool noAnimation = false;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

  private:
    float StartPart();

    Char* runtimeSpeaker_ = nullptr;
    std::vector<std::string> parts_;  // the lines said in turn (one unless separateLines)
    std::size_t part_ = 0;
    bool betweenParts_ = false;
    std::string runtimeText_;
    // The line this step started; the dialogue service owns it.
    std::weak_ptr<Speech> speech_;
};

}  // namespace fw
