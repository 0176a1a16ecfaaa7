// ActionPlayerSwitch ("Switch"): makes another player character the active player.
//
// The new player is the one in the loaded scenes with the chosen ID (an Integer parameter may give
// the ID). Every player stays where it stands: the old one stops walking (with stopOldMoving) and
// remains in the scene as an inactive player, the new one takes the controls where it is. A player
// whose saved record places it in another scene is switched to there: the game changes to that
// scene, keeping the old player's record where it was left. Switching to the active player changes
// nothing; switching needs the settings to allow player switching.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

class ActionPlayerSwitch : public Action {
  public:
    ActionPlayerSwitch();
    FW_ACTION_CLONE(ActionPlayerSwitch)

    int playerID = 0;
    int playerIDParameterID = -1;
    bool stopOldMoving = true;

    ActionCategory Category() const override { return ActionCategory::Player; }
    std::string Title() const override { return "Switch"; }
    std::string Description() const override {
        return "Swaps the active player with another player character.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    int runtimePlayerID_ = 0;
};

}  // namespace fw
