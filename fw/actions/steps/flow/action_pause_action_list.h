// ActionPauseActionList ("Pause or resume"): pauses a scene list or every run of a list asset, or
// resumes it where it was paused. A paused list lets its running steps finish and parks each branch
// there; with willWait the step waits until all of them have parked. A list cannot pause or resume
// itself through this step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

enum class PauseResume { Pause = 0, Resume = 1 };
FW_ENUM(PauseResume, Pause, Resume)

class ActionPauseActionList : public Action {
  public:
    ActionPauseActionList();
    FW_ACTION_CLONE(ActionPauseActionList)

    PauseResume pauseResume = PauseResume::Pause;
    ActionListSource listSource = ActionListSource::InScene;
    AssetRef<ActionListAsset> actionListAsset;
    // On resume, run the parked steps again instead of following their outputs at once.
    bool rerunPausedActions = false;
    SceneRef<ActionList> actionList;
    int constantID = 0;
    // A SceneObject parameter that names the scene list.
    int parameterID = -1;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Pause or resume"; }
    std::string Description() const override { return "Pauses and resumes ActionLists."; }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    bool AnyPausedListStillRunning() const;

    ActionList* parentList_ = nullptr;
    ActionList* runtimeList_ = nullptr;
    // The lists the last pause reached.
    std::vector<engine::Handle<ActionList>> pausedLists_;
};

}  // namespace fw
