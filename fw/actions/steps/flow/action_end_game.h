// ActionEndGame ("End game"): quits the game. The player app ends its run after the frame in which
// the step ran, sending the quit notification and saving the preferences as any normal end does.
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

enum class EndGameType { QuitGame = 0 };
FW_ENUM(EndGameType, QuitGame)

class ActionEndGame : public Action {
  public:
    ActionEndGame();
    FW_ACTION_CLONE(ActionEndGame)

    EndGameType endGameType = EndGameType::QuitGame;

    ActionCategory Category() const override { return ActionCategory::Engine; }
    std::string Title() const override { return "End game"; }
    std::string Description() const override { return "Quits the game."; }
    int NumSockets() const override { return 0; }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
