// ActionPlayerLockPath ("Lock to Path"): locks a player to a path, or frees it. A locked player is
// put on the path's nearest point and from then on walks only along the path: a click walks it
// along the line to the point nearest the click. The path may come from a SceneObject parameter.
// It acts on the chosen player (Action::AssignPlayer).
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/characters/paths.h"
#include "fw/characters/player.h"

namespace fw {

class ActionPlayerLockPath : public Action {
  public:
    ActionPlayerLockPath();
    FW_ACTION_CLONE(ActionPlayerLockPath)

    int playerID = -1;
    int playerParameterID = -1;
    // False frees the player from any path.
    bool lockToPath = true;
    SceneRef<Paths> movePath;
    int movePathParameterID = -1;

    ActionCategory Category() const override { return ActionCategory::Player; }
    std::string Title() const override { return "Lock to Path"; }
    std::string Description() const override {
        return "Locks the Player to a path, so that it can only walk along it, or frees it again.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ComponentRef<Player> player_;
    engine::Handle<Paths> path_;
};

}  // namespace fw
