// One frame of the framework's four passes with 100 registered hotspots, 20 characters and 10
// running lists, all systems on. The subsystems answer through their ports with their work reduced
// to counting calls, so the figure is the core's cost per frame: the game-state queries, the lock
// checks and the calls through the ports.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/actions_manager.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/input_port.h"
#include "fw/core/kick_starter.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/variables/variables_manager.h"

namespace {

class Stub : public engine::Component {};

template <class T>
fw::ComponentRef<T> Ref(Stub* s) {
    return fw::ComponentRef<T>(reinterpret_cast<T*>(s), s);
}

// Ten running lists, none of them blocking gameplay, as the scene's action-list register.
class RunningLists : public engine::Component, public fw::ActionListPort {
  public:
    const std::vector<bool>* blocks = nullptr;
    bool IsGameplayBlocked() const override {
        bool blocked = false;
        for (bool b : *blocks) blocked |= b;
        return blocked;
    }
    bool IsGameplayBlockedAndUnfrozen() const override { return false; }
    bool RunActionListAsset(const std::shared_ptr<const fw::ActionListAsset>&) override { return false; }
};

// The player input, counting the calls of the passes.
class CountingInput : public engine::Component, public fw::InputPort {
  public:
    long* calls = nullptr;
    void OnInitGameEngine() override {}
    bool IsInConversation(bool) const override { return false; }
    float TimeScale() const override { return 1.0f; }
    bool IsMouseStateNormal() const override { return true; }
    void LetGo() override {}
    void DetectConversationInputs() override {}
    void UpdateInput() override { ++*calls; }
    void UpdateDirectInput(bool) override { ++*calls; }
    void _FixedUpdate() override { ++*calls; }
    void DrawDragLine() override { ++*calls; }
};

struct Scene {
    fw::StateHandler* handler = nullptr;
    long calls = 0;
    std::vector<bool> runningListBlocks = std::vector<bool>(10, false);

    engine::LogSink previousSink;

    Scene() {
        // The scene has no camera and no player; their start-up warnings are not what is measured.
        previousSink = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
        auto& world = engine::World::Instance();
        world.Reset();
        fw::KickStarter::ClearVariables();
        fw::RegisterCoreClasses();

        auto settings = std::make_shared<fw::SettingsManager>();
        settings->spawnPersistentEngineTemplate = false;
        settings->movementMethod = fw::MovementMethod::PointAndClick;
        settings->hotspotIconDisplay = fw::HotspotIconDisplay::Always;
        settings->hotspotDrawing = fw::ScreenWorld::WorldSpace;
        settings->hotspotDetection = fw::HotspotDetection::MouseOver;
        settings->scaleHighlightWithMouseProximity = true;
        auto refs = std::make_shared<fw::References>();
        refs->sceneManager.Set("s", std::make_shared<fw::SceneManager>());
        refs->settingsManager.Set("s", settings);
        refs->actionsManager.Set("a", std::make_shared<fw::ActionsManager>());
        refs->variablesManager.Set("v", std::make_shared<fw::VariablesManager>());
        refs->inventoryManager.Set("i", std::make_shared<fw::InventoryManager>());
        refs->speechManager.Set("sp", std::make_shared<fw::SpeechManager>());
        refs->cursorManager.Set("c", std::make_shared<fw::CursorManager>());
        refs->menuManager.Set("m", std::make_shared<fw::MenuManager>());
        fw::Resource::SetReferences(refs);

        world.BeginConstruction();
        engine::Object* gameEngine = world.CreateObject("GameEngine");
        gameEngine->AddComponent<fw::KickStarter>();
        gameEngine->AddComponent<fw::MultiSceneChecker>();
        gameEngine->AddComponent<fw::EventManager>();
        gameEngine->AddComponent<RunningLists>()->blocks = &runningListBlocks;
        gameEngine->AddComponent<CountingInput>()->calls = &calls;
        world.EndConstruction();
        handler = fw::KickStarter::stateHandler();

        for (int i = 0; i < 100; ++i)
            handler->Register(Ref<fw::Hotspot>(world.CreateObject("Hotspot")->AddComponent<Stub>()));
        for (int i = 0; i < 20; ++i)
            handler->Register(Ref<fw::Char>(world.CreateObject("Character")->AddComponent<Stub>()));
    }
    ~Scene() {
        engine::World::Instance().Reset();
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
        engine::SetLogSink(previousSink);
    }
};

void BM_CoreFramePasses(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.handler->FixedUpdate();
        scene.handler->Update();
        scene.handler->LateUpdate();
        scene.handler->OnGUI();
    }
    benchmark::DoNotOptimize(scene.calls);
    state.counters["subsystem calls/frame"] =
        benchmark::Counter(static_cast<double>(scene.calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CoreFramePasses);

// The same inside the engine's whole frame (its own passes over 122 objects, routines, drawing), for
// comparison.
void BM_EngineFrameWithCore(benchmark::State& state) {
    Scene scene;
    auto& world = engine::World::Instance();
    for (auto _ : state) world.RunFrame(0.02);
    benchmark::DoNotOptimize(scene.calls);
}
BENCHMARK(BM_EngineFrameWithCore);

}  // namespace
