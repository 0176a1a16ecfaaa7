// ActionEndGame ("End game"): quits the game, or starts it over.
//
// QuitGame: the player app ends its run after the frame in which the step ran, sending the quit
// notification and saving the preferences as any normal end does.
// RestartGame: the game starts over in the scene chosen by build index or by name (the items, the
// variables, the saved record and every stored scene forgotten; the menus built afresh with
// rebuildMenus), and that scene opens as authored, even when it is the one playing.
#pragma once

#include <string>

#include "fw/actions/action.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

enum class EndGameType { QuitGame = 0, RestartGame = 1 };
FW_ENUM(EndGameType, QuitGame, RestartGame)

class ActionEndGame : public Action {
  public:
    ActionEndGame();
    FW_ACTION_CLONE(ActionEndGame)

    EndGameType endGameType = EndGameType::QuitGame;
    // RestartGame: the scene to start in.
    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    int sceneNumber = 0;
    std::string sceneName;
    bool rebuildMenus = true;

    ActionCategory Category() const override { return ActionCategory::Engine; }
    std::string Title() const override { return "End game"; }
    std::string Description() const override { return "Quits the game, or restarts it in a given scene."; }
    int NumSockets() const override { return 0; }

    void VisitFields(FieldVisitor& v) override;
    float Run() override;
};

}  // namespace fw
