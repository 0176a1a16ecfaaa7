// Shared set-up for the action-list tests: a headless world with the game engine object (event hub
// and scene register) and the persistent engine object (state handler and asset register), plus
// small probe steps whose behaviour each test scripts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace fwtest {

using Steps = std::vector<std::unique_ptr<fw::Action>>;

// Logs its tag on every Run ("A") and Skip ("A!"). Takes `runsNeeded` calls to finish, returning
// `wait` while it is not done. `output` (when set) overrides the output it follows.
class ProbeStep : public fw::Action {
  public:
    FW_ACTION_CLONE(ProbeStep)
    std::string tag;
    std::vector<std::string>* log = nullptr;
    int runsNeeded = 1;
    float wait = 0;
    int sockets = 1;
    int output = -100;
    // Outputs to follow on successive runs (front first), before `output` applies.
    std::vector<int> outputs;
    int progress = 0;
    int* counter = nullptr;

    void VisitFields(fw::FieldVisitor& v) override { Action::VisitFields(v); }
    int NumSockets() const override { return sockets; }
    float Run() override {
        if (log) log->push_back(tag);
        if (counter) ++*counter;
        if (++progress < runsNeeded) {
            isRunning = true;
            return wait;
        }
        progress = 0;
        isRunning = false;
        return 0;
    }
    void Skip() override {
        if (log) log->push_back(tag + "!");
        if (counter) ++*counter;
    }
    int GetNextOutputIndex() override {
        if (!outputs.empty()) {
            int o = outputs.front();
            outputs.erase(outputs.begin());
            return o;
        }
        return output == -100 ? Action::GetNextOutputIndex() : output;
    }
    void Reset(fw::ActionList* list) override {
        progress = 0;
        Action::Reset(list);
    }
};

// Follows output 0 while *flag is true, else output 1.
class FlagCheck : public fw::ActionCheck {
  public:
    FW_ACTION_CLONE(FlagCheck)
    const bool* flag = nullptr;
    bool CheckCondition() override { return flag && *flag; }
};

// Returns a fixed wait value; sets isRunning only when asked to.
class FixedStep : public fw::Action {
  public:
    FW_ACTION_CLONE(FixedStep)
    float value = 0;
    bool setRunning = false;
    int calls = 0;
    float Run() override {
        ++calls;
        if (setRunning) isRunning = true;
        return value;
    }
};

// Follows all of its outputs at once.
class ParallelStep : public fw::Action {
  public:
    FW_ACTION_CLONE(ParallelStep)
    int NumSockets() const override { return static_cast<int>(endings.size()); }
    bool RunAllOutputs() const override { return true; }
};

inline fw::ActionEnd SkipTo(int index) {
    fw::ActionEnd e;
    e.resultAction = fw::ResultAction::Skip;
    e.skipAction = index;
    return e;
}
inline fw::ActionEnd Stop() {
    return fw::ActionEnd(true);
}
inline fw::ActionEnd Next() {
    return fw::ActionEnd(false);
}

class ActionsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        fw::RegisterActionClasses();
        persistent = world().CreateObject("PersistentEngine");
        persistent->AddComponent<fw::StateHandler>();
        assetRegister = persistent->AddComponent<fw::ActionListAssetManager>();
        gameEngine = world().CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        sceneRegister = gameEngine->AddComponent<fw::ActionListManager>();
        fw::KickStarter::ClearVariables();
        fw::KickStarter::SetGameEngine(gameEngine);
        fw::KickStarter::SetPersistentEngine();
        fw::ActionListAssetManager::SetRandomSeed(1234);
    }
    void TearDown() override {
        fw::KickStarter::ClearVariables();
        WorldTest::TearDown();
    }

    ProbeStep* Probe(std::vector<std::unique_ptr<fw::Action>>& steps, std::string tag, int runsNeeded = 1,
                     float wait = 0) {
        auto step = std::make_unique<ProbeStep>();
        step->tag = std::move(tag);
        step->log = &log;
        step->runsNeeded = runsNeeded;
        step->wait = wait;
        step->SetOutput(fw::ActionEnd(false));
        ProbeStep* raw = step.get();
        steps.push_back(std::move(step));
        return raw;
    }

    template <class L = fw::Cutscene>
    L* MakeList(const std::string& name, std::vector<std::unique_ptr<fw::Action>> steps) {
        engine::Object* o = world().CreateObject(name);
        L* list = o->AddComponent<L>();
        list->actions = std::move(steps);
        return list;
    }

    std::shared_ptr<fw::ActionListAsset> MakeAsset(const std::string& name,
                                                   std::vector<std::unique_ptr<fw::Action>> steps) {
        auto asset = std::make_shared<fw::ActionListAsset>();
        asset->name = name;
        asset->actions = std::move(steps);
        return asset;
    }

    // Runs frames until `done` holds (at most `limit` frames); the number of frames run.
    template <class F>
    int FramesUntil(F done, int limit = 600, double dt = 1.0 / 60.0) {
        int n = 0;
        while (!done() && n < limit) {
            world().RunFrame(dt);
            ++n;
        }
        return n;
    }

    std::string Log() const {
        std::string out;
        for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
        return out;
    }

    std::vector<std::string> log;
    engine::Object* persistent = nullptr;
    engine::Object* gameEngine = nullptr;
    fw::ActionListManager* sceneRegister = nullptr;
    fw::ActionListAssetManager* assetRegister = nullptr;
};

}  // namespace fwtest
