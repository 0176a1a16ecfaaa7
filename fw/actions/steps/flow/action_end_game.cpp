#include "fw/actions/steps/flow/action_end_game.h"

#include "engine/application.h"

namespace fw {

ActionEndGame::ActionEndGame() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionEndGame::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("endGameType", endGameType);
}

float ActionEndGame::Run() {
    switch (endGameType) {
        case EndGameType::QuitGame:
            engine::Application::Quit();
            break;
    }
    return 0;
}

}  // namespace fw
