// Scene lists: an ActionList component runs a list of steps (Action) on a scene object, one step
// after another, following each step's outputs. Its kinds are the lists that authors place:
// Cutscene, DialogueOption, Interaction, FW_Trigger; RuntimeActionList runs a list asset.
//
// Running. Interact starts the list (after triggerTime when started from index 0). Each step gets
// its parameters, runs, and, while it reports that it is still running, is called again after its
// wait: a positive wait in seconds of game time, a negative one until the end of the frame. Steps
// that finish at once cost no frame: a chain of them runs to its first waiting step within the same
// call. Such chains are processed by a work stack rather than by recursion, so a loop of instant
// steps or a very long list never deepens the call stack; only a Skip output that jumps to its own
// step waits 0.05 s first. A list ends (Kill) once no branch is running any more, at the end of the
// frame in which its last branch stopped.
//
// Skipping runs every remaining step through Skip() at once; steps with two or more outputs that
// ran before replay their recorded output, so a partly played cutscene ends in the same state.
// Pausing lets running steps finish and parks each branch at its step; Resume continues there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"

namespace fw {

class Action;
class ActionListAsset;
struct ActionEnd;

class ActionList : public engine::Component, public Authored {
  public:
    ActionList();
    ~ActionList() override;

    // ---- authored ----
    // The list's own steps. A list that takes its steps from an asset runs the asset's steps instead
    // (see ActionAt / GetActions).
    std::vector<std::unique_ptr<Action>> actions;
    bool isSkippable = true;
    float triggerTime = 0;
    bool autosaveAfter = false;
    ActionListType actionListType = ActionListType::PauseGameplay;
    // The object of the conversation to open when the list ends.
    SceneRef<engine::Object> conversation;
    AssetRef<ActionListAsset> assetFile;
    ActionListSource source = ActionListSource::InScene;
    bool unfreezePauseMenus = true;
    bool useParameters = false;
    std::vector<ActionParameter> parameters;
    int tagID = 0;
    bool syncParamValues = true;

    // ---- run state ----
    bool isSkipping = false;
    int LayerHotspot = 0;
    int LayerOff = 0;
    std::vector<int> resumeIndices;
    bool pauseWhenActionFinishes = false;
    engine::Wait delayWait;
    engine::Wait delayFrame;
    bool isChangingScene = false;
    int skipIteractions = 0;

    static constexpr std::string_view parameterSeparator = "{PARAM_SEP}";

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    // A running list whose object goes inactive ends its run (as Kill): its routines stop with the
    // object, so a run left registered would block gameplay for good.
    void OnDisable() override;

    // ---- starting and stopping ----
    virtual void Interact();
    void Interact(int index, bool addToSkipQueue);
    void RunFromIndex(int index) { Interact(index, true); }
    void Skip() { Skip(0); }
    void Skip(int index);
    virtual void Kill();
    void ResetList();
    void ResetSkips();
    bool AreActionsRunning() const;
    // Whether a start after triggerTime is waiting to happen.
    bool IsStartPending() const { return delayedStart_ != 0; }
    bool IsSkippable() const { return isSkippable && actionListType == ActionListType::PauseGameplay; }
    void Pause();
    void Resume(int startIndex, const std::vector<int>& indices, const std::string& parameterData,
                bool rerunPausedActions);
    void TurnOn();
    void TurnOff();
    // Replaces the steps with one new step of the default class of the actions settings.
    void Initialise();

    // ---- steps ----
    // The steps that run: the asset's when `source` is AssetFile (none without an asset).
    int NumActions() const;
    Action* ActionAt(int index) const;
    std::vector<Action*> GetActions() const;
    bool Contains(const Action* action) const;
    int IndexOf(const Action* action) const;

    // ---- parameters ----
    // The parameters steps read: the list's own, or its asset's run-time parameters when shared.
    std::vector<ActionParameter>* ParameterList();
    ActionParameter* GetParameter(int ID);
    ActionParameter* GetParameter(const std::string& label);
    static ActionParameter* GetParameter(int ID, std::vector<ActionParameter>* parameters);
    static ActionParameter* GetParameter(const std::string& label, std::vector<ActionParameter>* parameters);
    int NumParameters();
    std::string GetParameterData();
    void SetParameterData(const std::string& dataString);

    // ---- the runner (virtual slots in their authored order) ----
    virtual void BeginActionList(int index, bool addToSkipQueue);
    virtual void ReturnLastResultToSource(int index, int i);
    virtual void FinishPause();
    virtual void PrintActionComment(Action* action);
    virtual void AddResumeToManager(int startIndex);

    void ProcessAction(int index);
    void EndAction(Action* action);
    void EndActionParallel(Action* action);
    void ProcessActionEnd(const ActionEnd& actionEnd, int i, bool doStackOverflowDelay);
    void CheckEndCutscene();

    // The asset this list's run belongs to (run-time lists), for events and registers.
    virtual const ActionListAsset* RunAsset() const { return nullptr; }
    // Whether this list's register entry says it runs.
    virtual bool IsRegisteredRunning() const;
    virtual bool IsRegistered() const;

  protected:
    // Own steps, or borrowed ones (an asset's shared steps, or clones owned in `ownedSteps_`).
    bool borrowedSteps_ = false;
    std::vector<Action*> borrowed_;
    std::vector<std::unique_ptr<Action>> ownedSteps_;
    // Set when the parameters are the asset's run-time parameters themselves (shared values).
    std::shared_ptr<const ActionListAsset> sharedParametersOwner_;

    void DownloadFromAsset();
    void BorrowSteps(std::vector<Action*> steps);
    void StartDelayed(bool addToSkipQueue);

  private:
    void ProcessActionNow(int index);
    void PrepareStep(Action* action);
    void FinishStep(Action* action, int index);
    void EndActionAt(Action* action, int index);
    void EndActionParallelAt(Action* action, int index);
    int ResolveSkipTarget(const ActionEnd& end) const;
    bool CanResetSkipVarsForThis() const;
    engine::Routine StepRoutine(Action* action, int index, float wait, bool notYetRun);
    engine::Routine DelayedProcess(int index);
    engine::Routine DelayedStartRoutine(bool addToSkipQueue);
    engine::Routine EndCheckRoutine();

    // The iterative runner: steps to process and outputs to follow, newest branch first.
    struct WorkItem {
        int index = 0;
        // Set: follow this output of the step at `index`; unset: process the step at `index`.
        std::shared_ptr<const ActionEnd> end;
    };
    void Drain();
    std::vector<WorkItem> work_;
    bool draining_ = false;
    std::uint32_t epoch_ = 0;
    engine::RoutineId delayedStart_ = 0;
};

class Cutscene : public ActionList {};
class DialogueOption : public ActionList {};
class Interaction : public ActionList {};
class FW_Trigger : public ActionList {};

}  // namespace fw
