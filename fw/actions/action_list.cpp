#include "fw/actions/action_list.h"

#include <algorithm>
#include <functional>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

ActionList::ActionList() : delayWait(engine::WaitSeconds(0.05)), delayFrame(engine::EndOfFrame()) {}
ActionList::~ActionList() = default;

void ActionList::VisitFields(FieldVisitor& v) {
    v.Field("actions", actions);
    v.Field("isSkippable", isSkippable);
    v.Field("triggerTime", triggerTime);
    v.Field("autosaveAfter", autosaveAfter);
    v.Field("actionListType", actionListType);
    v.Field("conversation", conversation);
    v.Field("assetFile", assetFile);
    v.Field("source", source);
    v.Field("unfreezePauseMenus", unfreezePauseMenus);
    v.Field("useParameters", useParameters);
    v.Field("parameters", parameters);
    v.Field("tagID", tagID);
    v.Field("syncParamValues", syncParamValues);
}

void ActionList::Awake() {
    runner::ListLayers(LayerHotspot, LayerOff);
    // Scene-object parameters are authored by constant ID.
    for (auto& p : parameters)
        if (p.parameterType == ParameterType::SceneObject && p.constantID != 0 && !p.sceneObject)
            p.sceneObject = FindObjectByConstantID(p.constantID);
    if (source == ActionListSource::AssetFile && assetFile) DownloadFromAsset();
}

void ActionList::OnDisable() {
    if (IsRegisteredRunning()) Kill();
}

void ActionList::BorrowSteps(std::vector<Action*> steps) {
    borrowedSteps_ = true;
    borrowed_ = std::move(steps);
}

void ActionList::DownloadFromAsset() {
    const ActionListAsset* asset = assetFile.get();
    ActionListAsset::NameFromReference(asset, assetFile.path());
    ownedSteps_.clear();
    BorrowSteps({});
    if (asset->actions.empty()) return;
    std::vector<Action*> steps;
    steps.reserve(asset->actions.size());
    for (const auto& step : asset->actions) {
        steps.push_back(step.get());
        if (step) step->isAssetFile = false;
    }
    BorrowSteps(std::move(steps));

    sharedParametersOwner_.reset();
    if (!syncParamValues && useParameters && asset->useParameters &&
        parameters.size() == asset->parameters.size()) {
        return;  // keeps its own parameters
    }
    if (!asset->useParameters) {
        useParameters = false;
    } else if (!syncParamValues) {
        bool hadParameters = useParameters;
        std::vector<ActionParameter> rebuilt;
        rebuilt.reserve(asset->parameters.size());
        for (const auto& p : asset->parameters) rebuilt.emplace_back(p, !hadParameters);
        parameters = std::move(rebuilt);
        useParameters = true;
    } else {
        sharedParametersOwner_ = assetFile.shared();
        useParameters = true;
    }
}

// ---- steps ----

int ActionList::NumActions() const {
    return borrowedSteps_ ? static_cast<int>(borrowed_.size()) : static_cast<int>(actions.size());
}

Action* ActionList::ActionAt(int index) const {
    if (index < 0 || index >= NumActions()) return nullptr;
    auto i = static_cast<std::size_t>(index);
    return borrowedSteps_ ? borrowed_[i] : actions[i].get();
}

std::vector<Action*> ActionList::GetActions() const {
    std::vector<Action*> out;
    int n = NumActions();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(ActionAt(i));
    return out;
}

int ActionList::IndexOf(const Action* action) const {
    if (!action) return -1;
    int n = NumActions();
    for (int i = 0; i < n; ++i)
        if (ActionAt(i) == action) return i;
    return -1;
}

bool ActionList::Contains(const Action* action) const {
    return IndexOf(action) >= 0;
}

bool ActionList::AreActionsRunning() const {
    int n = NumActions();
    for (int i = 0; i < n; ++i)
        if (Action* a = ActionAt(i); a && a->isRunning) return true;
    return false;
}

// ---- parameters ----

std::vector<ActionParameter>* ActionList::ParameterList() {
    if (sharedParametersOwner_) return sharedParametersOwner_->GetParameters();
    return &parameters;
}

ActionParameter* ActionList::GetParameter(int ID) {
    return GetParameter(ID, ParameterList());
}
ActionParameter* ActionList::GetParameter(const std::string& label) {
    return GetParameter(label, ParameterList());
}

ActionParameter* ActionList::GetParameter(int ID, std::vector<ActionParameter>* list) {
    if (!list) return nullptr;
    for (auto& p : *list)
        if (p.ID == ID) return &p;
    return nullptr;
}

ActionParameter* ActionList::GetParameter(const std::string& label, std::vector<ActionParameter>* list) {
    if (!list) return nullptr;
    for (auto& p : *list)
        if (p.label == label) return &p;
    return nullptr;
}

int ActionList::NumParameters() {
    return useParameters ? static_cast<int>(ParameterList()->size()) : 0;
}

std::string ActionList::GetParameterData() {
    if (NumParameters() == 0) return "";
    std::string out;
    bool first = true;
    for (const auto& p : *ParameterList()) {
        if (!first) out += parameterSeparator;
        first = false;
        out += p.GetSaveData();
    }
    return out;
}

void ActionList::SetParameterData(const std::string& dataString) {
    if (NumParameters() == 0 || dataString.empty()) return;
    auto pieces = runner::Split(dataString, parameterSeparator);
    auto* list = ParameterList();
    for (std::size_t i = 0; i < pieces.size() && i < list->size(); ++i) (*list)[i].LoadData(pieces[i]);
}

// ---- starting ----

void ActionList::Interact() {
    Interact(0, true);
}

void ActionList::Interact(int index, bool addToSkipQueue) {
    if (!object()->activeInHierarchy()) {
        FWDebug::LogWarning(
            "The ActionList '" + name() + "' cannot be run because its GameObject is disabled.", object());
        return;
    }
    if (NumActions() == 0 || index >= NumActions()) {
        Kill();
        return;
    }
    if (index == 0 && triggerTime > 0) {
        StartDelayed(addToSkipQueue);
        return;
    }
    ResetList();
    ResetSkips();
    BeginActionList(index, addToSkipQueue);
}

void ActionList::StartDelayed(bool addToSkipQueue) {
    // A second start while one is pending replaces it rather than starting the list twice.
    if (delayedStart_ != 0) StopRoutine(delayedStart_);
    delayedStart_ = StartRoutine(DelayedStartRoutine(addToSkipQueue));
}

engine::Routine ActionList::DelayedStartRoutine(bool addToSkipQueue) {
    co_await engine::WaitSeconds(triggerTime);
    delayedStart_ = 0;
    ResetList();
    ResetSkips();
    BeginActionList(0, addToSkipQueue);
}

void ActionList::BeginActionList(int index, bool addToSkipQueue) {
    pauseWhenActionFinishes = false;
    ActionListManager* manager = runner::SceneRegister();
    if (!manager) {
        FWDebug::LogWarning("Cannot run " + name() + " because no ActionListManager was found.", object());
        return;
    }
    manager->AddToList(this, addToSkipQueue, index);
    runner::RaiseBeginActionList(this, nullptr, index, isSkipping);
    if (IsRegistered()) ProcessAction(index);
}

bool ActionList::IsRegisteredRunning() const {
    ActionListManager* manager = runner::SceneRegister();
    return manager && manager->IsListRunning(this);
}

bool ActionList::IsRegistered() const {
    ActionListManager* manager = runner::SceneRegister();
    return manager && manager->IsListRegistered(this);
}

// ---- the iterative runner ----

void ActionList::ProcessAction(int index) {
    work_.push_back(WorkItem{index, nullptr});
    Drain();
}

void ActionList::Drain() {
    if (draining_) return;
    draining_ = true;
    // Items pushed before the drain began were pushed in their order; the first runs first.
    if (work_.size() > 1) std::reverse(work_.begin(), work_.end());
    while (!work_.empty()) {
        WorkItem item = work_.back();
        work_.pop_back();
        std::size_t mark = work_.size();
        std::uint32_t epoch = epoch_;
        if (item.end) {
            ProcessActionEnd(*item.end, item.index, false);
        } else {
            ProcessActionNow(item.index);
        }
        // Work added by this item runs next, in the order it was added (as nested calls would).
        if (epoch_ != epoch) mark = 0;
        if (work_.size() > mark + 1)
            std::reverse(work_.begin() + static_cast<std::ptrdiff_t>(mark), work_.end());
    }
    draining_ = false;
}

void ActionList::PrepareStep(Action* action) {
    action->AssignParentList(this);
    action->AssignValues(useParameters ? ParameterList() : nullptr);
    action->Upgrade();
}

void ActionList::ProcessActionNow(int index) {
    Action* action = ActionAt(index);
    if (!action) {
        CheckEndCutscene();
        return;
    }
    if (!action->isEnabled) {
        work_.push_back(WorkItem{index + 1, nullptr});
        return;
    }
    if (isChangingScene) {
        StartRoutine(StepRoutine(action, index, 0, true));
        return;
    }
    PrepareStep(action);
    if (isSkipping) {
        ++skipIteractions;
        action->Skip();
        PrintActionComment(action);
    } else {
        action->AssignSkippable(IsSkippable());
        action->isRunning = false;
        float wait = action->Run();
        PrintActionComment(action);
        if (!IsZeroWait(wait) && action->isRunning) {
            StartRoutine(StepRoutine(action, index, wait, false));
            return;
        }
    }
    FinishStep(action, index);
}

engine::Routine ActionList::StepRoutine(Action* action, int index, float wait, bool notYetRun) {
    if (notYetRun) {
        bool logged = false;
        while (isChangingScene) {
            if (!logged)
                FWDebug::Log("Cannot run Action while changing scene, will resume once loading is complete.",
                             object());
            logged = true;
            co_await engine::NextFrame();
        }
        PrepareStep(action);
        if (isSkipping) {
            ++skipIteractions;
            action->Skip();
            PrintActionComment(action);
            FinishStep(action, index);
            co_return;
        }
        action->AssignSkippable(IsSkippable());
        action->isRunning = false;
        wait = action->Run();
        PrintActionComment(action);
        if (IsZeroWait(wait) || !action->isRunning) {
            FinishStep(action, index);
            co_return;
        }
    }
    bool loggedSceneChange = false;
    const std::function<bool()> timeRuns = [this] { return world().time().timeScale() > 0; };
    while (action->isRunning) {
        if (isChangingScene) {
            if (!loggedSceneChange)
                FWDebug::Log("Cannot continue ActionList " + name() +
                                 " while changing scene - will resume once loading is complete.",
                             object());
            loggedSceneChange = true;
            while (isChangingScene) co_await engine::NextFrame();
        }
        // A blocking run-time list that may not run under pause menus times its waits on the real
        // clock for the frames in which they are on (checked each frame), and on game time otherwise,
        // so it does not stall while the game time is paused.
        const bool followsPauseMenus = !unfreezePauseMenus &&
                                       actionListType == ActionListType::PauseGameplay &&
                                       dynamic_cast<RuntimeActionList*>(this) != nullptr;
        const bool pauseMenuWait = followsPauseMenus && KickStarter::menusPort().ArePauseMenusOn();
        if (wait >= 0 && followsPauseMenus) {
            double waited = 0;
            while (waited < wait && action->isRunning) {
                co_await engine::NextFrame();
                const engine::Time& time = world().time();
                waited +=
                    KickStarter::menusPort().ArePauseMenusOn() ? time.unscaledDeltaTime : time.deltaTime;
            }
        } else if (wait >= 0) {
            co_await engine::WaitSeconds(wait);
        } else if (pauseMenuWait || world().time().timeScale() > 0) {
            co_await delayFrame;
        } else {
            co_await engine::WaitUntil(timeRuns);
        }
        if (!action->isRunning) {
            // Stopped from outside while waiting: the list starts over from a clean state.
            ResetList();
            break;
        }
        wait = action->Run();
        if (IsZeroWait(wait)) break;
    }
    FinishStep(action, index);
}

void ActionList::FinishStep(Action* action, int index) {
    if (!IsRegisteredRunning()) return;
    if (action->RunAllOutputs()) {
        EndActionParallelAt(action, index);
    } else {
        EndActionAt(action, index);
    }
}

void ActionList::EndAction(Action* action) {
    int index = IndexOf(action);
    if (action) EndActionAt(action, index);
}

void ActionList::EndActionParallel(Action* action) {
    int index = IndexOf(action);
    if (action) EndActionParallelAt(action, index);
}

int ActionList::ResolveSkipTarget(const ActionEnd& end) const {
    if (end.skipActionActual) {
        int at = IndexOf(end.skipActionActual);
        if (at >= 0) return at;
    }
    return end.skipAction;
}

void ActionList::EndActionAt(Action* action, int index) {
    static const ActionEnd kStop(true);
    action->isRunning = false;
    const auto endingCount = static_cast<int>(action->endings.size());
    // A skip that replays the recorded output does not ask the step again: asking may change its
    // state (a sequence advances, a random check records a new draw).
    const bool replay = isSkipping && action->NumSockets() >= 2 && action->lastRunOutput >= 0 &&
                        action->lastRunOutput < endingCount;
    int output = replay ? action->lastRunOutput : action->GetNextOutputIndex();
    const ActionEnd* end = &kStop;
    if (action->NumSockets() < 1) {
        end = &kStop;
    } else if (replay) {
        end = &action->endings[static_cast<std::size_t>(action->lastRunOutput)];
    } else {
        if (output < 0 || output >= endingCount) {
            output = -1;
        } else {
            end = &action->endings[static_cast<std::size_t>(output)];
        }
        action->SetLastResult(output);
        ReturnLastResultToSource(output, index);
    }
    bool selfJump = end->resultAction == ResultAction::Skip && ResolveSkipTarget(*end) == index;
    ProcessActionEnd(*end, index, selfJump);
}

void ActionList::EndActionParallelAt(Action* action, int index) {
    action->isRunning = false;
    // A copy: following one output may run steps that change this step's outputs.
    std::vector<ActionEnd> ends = action->endings;
    for (auto& end : ends) {
        if (end.resultAction == ResultAction::Skip) {
            end.skipAction = ResolveSkipTarget(end);
            end.skipActionActual = nullptr;
            if (end.skipAction == -1) end.skipAction = 0;
        }
    }
    // Each output is followed to its end before the next one, whatever it does (Continue, Skip,
    // Stop or RunCutscene): the outputs join the work stack in their order.
    for (auto& end : ends)
        work_.push_back(WorkItem{index, std::make_shared<const ActionEnd>(std::move(end))});
    Drain();
}

void ActionList::ProcessActionEnd(const ActionEnd& actionEnd, int i, bool doStackOverflowDelay) {
    if (isSkipping && skipIteractions > NumActions() * 3) {
        FWDebug::LogWarning(
            std::to_string(skipIteractions) + " Looping ActionList '" + name() +
                "' detected while skipping - ending prematurely to avoid a StackOverflow exception.",
            object());
        CheckEndCutscene();
        return;
    }
    if (pauseWhenActionFinishes) {
        // A step that follows several outputs parks once, so resuming does not double its branches.
        if (std::find(resumeIndices.begin(), resumeIndices.end(), i) == resumeIndices.end())
            resumeIndices.push_back(i);
        if (!AreActionsRunning()) FinishPause();
        return;
    }
    switch (actionEnd.resultAction) {
        case ResultAction::Continue:
            ProcessAction(i + 1);
            break;
        case ResultAction::Stop:
            CheckEndCutscene();
            break;
        case ResultAction::Skip: {
            int target = ResolveSkipTarget(actionEnd);
            if (doStackOverflowDelay) {
                StartRoutine(DelayedProcess(target));
            } else {
                ProcessAction(target);
            }
            break;
        }
        case ResultAction::RunCutscene: {
            bool addToSkipQueue = !IsSkippable();
            if (auto asset = actionEnd.linkedAsset.shared()) {
                ActionListAsset::NameFromReference(asset.get(), actionEnd.linkedAsset.path());
                if (isSkipping) {
                    AdvGameLists::SkipActionListAsset(asset);
                } else {
                    AdvGameLists::RunActionListAsset(asset, 0, addToSkipQueue);
                }
                CheckEndCutscene();
                break;
            }
            SceneRef<Cutscene> ref = actionEnd.linkedCutscene;
            ActionList* linked = ref.Resolve();
            if (linked && linked != this) {
                if (isSkipping) {
                    linked->Skip(0);
                } else {
                    linked->Interact(0, addToSkipQueue);
                }
                CheckEndCutscene();
            } else if (linked == this) {
                if (triggerTime > 0) {
                    Kill();
                    StartDelayed(addToSkipQueue);
                } else {
                    ProcessAction(0);
                }
            } else {
                CheckEndCutscene();
            }
            break;
        }
    }
    pauseWhenActionFinishes = false;
}

engine::Routine ActionList::DelayedProcess(int index) {
    co_await delayWait;
    ProcessAction(index);
}

void ActionList::CheckEndCutscene() {
    if (!AreActionsRunning()) StartRoutine(EndCheckRoutine());
}

engine::Routine ActionList::EndCheckRoutine() {
    co_await delayFrame;
    if (AreActionsRunning()) co_return;
    // The list ran to its end (not killed): it may ask for an autosave once it is over.
    const bool autosave = autosaveAfter;
    Kill();
    if (autosave) KickStarter::saveSystemPort().SaveAutoSave();
}

// ---- stopping ----

void ActionList::Kill() {
    bool wasSkipping = isSkipping;
    ResetList();
    if (ActionListManager* manager = runner::SceneRegister()) manager->EndList(this);
    runner::RaiseEndActionList(this, nullptr, wasSkipping);
}

void ActionList::ResetList() {
    isSkipping = false;
    StopAllRoutines();
    delayedStart_ = 0;
    work_.clear();
    ++epoch_;
    int n = NumActions();
    for (int i = 0; i < n; ++i)
        if (Action* a = ActionAt(i)) a->Reset(this);
}

void ActionList::ResetSkips() {
    int n = NumActions();
    for (int i = 0; i < n; ++i)
        if (Action* a = ActionAt(i)) a->lastRunOutput = -10;
}

bool ActionList::CanResetSkipVarsForThis() const {
    ActionListManager* manager = runner::SceneRegister();
    if (manager) return manager->CanResetSkipVars(this);
    if (auto* runtime = dynamic_cast<const RuntimeActionList*>(this)) {
        if (ActionListAssetManager* assets = runner::AssetRegister())
            for (const auto& e : assets->ActiveLists())
                if (e->IsFor(runtime)) return e->CanResetSkipVars();
    }
    return true;
}

void ActionList::Skip(int index) {
    skipIteractions = 0;
    if (actionListType == ActionListType::RunInBackground) {
        Interact(index, false);
        return;
    }
    if (index < 0 || index >= NumActions()) return;
    if (!isSkippable) {
        Interact();
        return;
    }
    if (isSkipping) return;
    ResetList();
    if (CanResetSkipVarsForThis()) ResetSkips();
    isSkipping = true;
    BeginActionList(index, false);
}

// ---- pausing ----

void ActionList::Pause() {
    resumeIndices.clear();
    pauseWhenActionFinishes = true;
    runner::RaisePauseActionList(this);
}

void ActionList::FinishPause() {
    if (ActionListManager* manager = runner::SceneRegister())
        manager->AssignResumeIndices(this, resumeIndices);
    if (!AreActionsRunning()) CheckEndCutscene();
}

void ActionList::AddResumeToManager(int startIndex) {
    ActionListManager* manager = runner::SceneRegister();
    if (!manager) {
        FWDebug::LogWarning("Cannot run " + name() + " because no ActionListManager was found.", object());
        return;
    }
    manager->AddToList(this, true, startIndex);
}

void ActionList::Resume(int startIndex, const std::vector<int>& indices, const std::string& parameterData,
                        bool rerunPausedActions) {
    resumeIndices = indices;
    if (resumeIndices.empty()) {
        Kill();
        Interact();
        return;
    }
    ResetList();
    ResetSkips();
    SetParameterData(parameterData);
    pauseWhenActionFinishes = false;
    AddResumeToManager(startIndex);
    runner::RaiseResumeActionList(this);
    const std::vector<int> parked = resumeIndices;
    // Parked steps that no longer exist resume nothing; with none left the run ends at once.
    if (std::none_of(parked.begin(), parked.end(), [this](int i) { return i >= 0 && i < NumActions(); })) {
        CheckEndCutscene();
        return;
    }
    for (int index : parked) {
        if (index < 0 || index >= NumActions()) continue;
        if (rerunPausedActions) {
            ProcessAction(index);
            continue;
        }
        Action* action = ActionAt(index);
        if (!action) continue;
        action->AssignValues(useParameters ? ParameterList() : nullptr);
        if (action->RunAllOutputs()) {
            EndActionParallelAt(action, index);
        } else {
            EndActionAt(action, index);
        }
    }
}

// ---- other ----

void ActionList::ReturnLastResultToSource(int /*index*/, int /*i*/) {}

void ActionList::PrintActionComment(Action* action) {
    int mode = runner::CommentLogging();
    if (mode == 2 || (mode == 1 && action->showComment)) action->PrintComment(this, nullptr);
}

void ActionList::TurnOn() {
    object()->layer = LayerHotspot;
}
void ActionList::TurnOff() {
    object()->layer = LayerOff;
}

void ActionList::Initialise() {
    bool found = false;
    std::string className = runner::DefaultActionClass(found);
    actions.clear();
    if (!found) {
        FWDebug::LogError("Cannot create Action - no Actions Manager found.", object());
        return;
    }
    if (auto step = Action::CreateNew(className)) actions.push_back(std::move(step));
}

}  // namespace fw
