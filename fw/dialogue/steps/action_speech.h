// ActionSpeech ("Dialogue: Play speech"): a character (or the narrator) says a line. With willWait
// the list waits until the line ends (or reaches a "[continue]" token); background lines never
// hold the list. Skipping the list ends the line.
#pragma once

#include <memory>
#include <string>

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
    Char* runtimeSpeaker_ = nullptr;
    std::string runtimeText_;
    // The line this step started; the dialogue service owns it.
    std::weak_ptr<Speech> speech_;
};

}  // namespace fw
