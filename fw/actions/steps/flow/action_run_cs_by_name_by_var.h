// ActionRunCSbyNamebyVar ("Run Cutscene by name"): one of the game's own steps. Starts the Cutscene
// on the active scene object named after the object a global SceneObject variable holds, followed
// by `suffix` (for instance "Door" + "_Open" runs the cutscene on "Door_Open").
#pragma once

#include <string>

#include "fw/actions/action.h"

namespace fw {

class ActionRunCSbyNamebyVar : public Action {
  public:
    ActionRunCSbyNamebyVar();
    FW_ACTION_CLONE(ActionRunCSbyNamebyVar)

    // A global variable of type SceneObject.
    int varID = 0;
    std::string suffix;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Run Cutscene by name"; }
    std::string Description() const override {
        return "Runs the Cutscene whose object is named after the object held by a SceneObject variable, "
               "followed "
               "by an optional suffix.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
};

}  // namespace fw
