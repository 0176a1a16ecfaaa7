// ActionPlayerLock ("Constrain"): constrains how the player moves. The run lock makes every walk a
// run (AlwaysRun) or every run a walk (AlwaysWalk) until it is set Free again; NoChange leaves it.
// It acts on the chosen player (Action::AssignPlayer: the active one unless player switching names
// another), and the lock stays with that player across switches.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/characters/player.h"

namespace fw {

class ActionPlayerLock : public Action {
  public:
    ActionPlayerLock();
    FW_ACTION_CLONE(ActionPlayerLock)

    int playerID = -1;
    int playerParameterID = -1;
    PlayerMoveLock doRunLock = PlayerMoveLock::NoChange;

    ActionCategory Category() const override { return ActionCategory::Player; }
    std::string Title() const override { return "Constrain"; }
    std::string Description() const override {
        return "Constrains the player's movement: it can be made to always walk, or always run, or be freed "
               "again.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ComponentRef<Player> player_;
};

}  // namespace fw
