/*
 * Quits the application or restarts the game, as endGameType selects. A restart is handed to
 * KickStarter together with the menu rebuilding choice and the scene to start in.
 */
#include "fw/actions/steps/flow/action_end_game.h"

#include "engine/application.h"
#include "fw/core/kick_starter.h"

namespace fw {

ActionEndGame::ActionEndGame() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionEndGame::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("endGameType", endGameType);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("sceneNumber", sceneNumber);
    v.Field("sceneName", sceneName);
    v.Field("rebuildMenus", rebuildMenus);
}

float ActionEndGame::Run() {
    switch (endGameType) {
        case EndGameType::QuitGame:
            engine::Application::Quit();
            break;
        case EndGameType::RestartGame:
            // The scene name is used only when chosen explicitly; any other value of chooseSceneBy
            // restarts by sceneNumber.
            if (chooseSceneBy == ChooseSceneBy::Name)
                KickStarter::RestartGame(rebuildMenus, sceneName);
            else
                KickStarter::RestartGame(rebuildMenus, sceneNumber);
            break;
    }
    return 0;
}

}  // namespace fw
