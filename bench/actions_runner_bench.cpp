// Cost of the action-list runner: a long chain of instant steps, and starting and ending a list asset.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace {

// Builds the same minimal world for each benchmark: one persistent object and one scene object
// with the managers that lists need. The reset comes first so that objects from an earlier
// benchmark do not add to the frame cost. KickStarter is cleared before the new engine is set,
// because clearing afterwards would undo it.
void SetUpWorld() {
    engine::World& world = engine::World::Instance();
    world.Reset();
    fw::RegisterActionClasses();
    engine::Object* persistent = world.CreateObject("PersistentEngine");
    persistent->AddComponent<fw::StateHandler>();
    persistent->AddComponent<fw::ActionListAssetManager>();
    engine::Object* gameEngine = world.CreateObject("GameEngine");
    gameEngine->AddComponent<fw::EventManager>();
    gameEngine->AddComponent<fw::ActionListManager>();
    fw::KickStarter::ClearVariables();
    fw::KickStarter::SetGameEngine(gameEngine);
    fw::KickStarter::SetPersistentEngine();
}

// A list of instant steps that each set the list's own integer parameter, run in one call.
void BM_InstantChain(benchmark::State& state) {
    SetUpWorld();
    const int steps = static_cast<int>(state.range(0));
    engine::Object* holder = engine::World::Instance().CreateObject("Chain");
    auto* list = holder->AddComponent<fw::Cutscene>();
    list->actionListType = fw::ActionListType::RunInBackground;
    list->useParameters = true;
    list->parameters = {fw::ActionParameter(0)};
    list->parameters[0].parameterType = fw::ParameterType::Integer;
    // Each step writes a different value, so after a full run of 100000 steps the parameter holds
    // 99999.
    for (int i = 0; i < steps; ++i) {
        auto step = std::make_unique<fw::ActionParamSet>();
        step->changeOwn = true;
        step->parameterID = 0;
        step->intValue = i;
        step->SetOutput(fw::ActionEnd(false));
        list->actions.push_back(std::move(step));
    }
    // Only Interact is timed. The frame that lets the list end runs with the timer paused, so the
    // next iteration can start the same list again without its clean-up being counted.
    for (auto _ : state) {
        list->Interact();
        benchmark::DoNotOptimize(list->parameters[0].intValue);
        state.PauseTiming();
        engine::World::Instance().RunFrame(1.0 / 60.0);  // lets the list end
        state.ResumeTiming();
    }
    // The rate flag multiplies by the iterations and divides by the time, and kInvert turns that
    // into seconds per step. A run of 100000 steps taking 10 ms would show 100 ns.
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(steps),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::World::Instance().Reset();
}
BENCHMARK(BM_InstantChain)->Arg(100000)->Unit(benchmark::kMillisecond);

// Starting a list asset of one instant step and letting it end: host object, register entry, events, destroy.
void BM_RunAndEndAsset(benchmark::State& state) {
    SetUpWorld();
    auto asset = std::make_shared<fw::ActionListAsset>();
    asset->name = "Minimal";
    asset->useParameters = true;
    asset->parameters = {fw::ActionParameter(0)};
    asset->parameters[0].parameterType = fw::ParameterType::Integer;
    auto step = std::make_unique<fw::ActionParamSet>();
    step->changeOwn = true;
    step->parameterID = 0;
    step->SetOutput(fw::ActionEnd(true));
    asset->actions.push_back(std::move(step));
    // Runs share this one const asset, so building it and its step is not part of the measurement.
    std::shared_ptr<const fw::ActionListAsset> shared = asset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fw::AdvGameLists::RunActionListAsset(shared));
        // The frame stays inside the timing because ending the list is part of the cost;
        // BM_EmptyFrame gives the share to subtract.
        engine::World::Instance().RunFrame(1.0 / 60.0);
    }
    engine::World::Instance().Reset();
}
BENCHMARK(BM_RunAndEndAsset)->Unit(benchmark::kMicrosecond);

// The frame alone, to subtract from the run above.
void BM_EmptyFrame(benchmark::State& state) {
    // Uses the same set-up as the asset benchmark, so both frames update the same managers and the
    // difference is due to the list.
    SetUpWorld();
    for (auto _ : state) engine::World::Instance().RunFrame(1.0 / 60.0);
    engine::World::Instance().Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
