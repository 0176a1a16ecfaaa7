// Shared set-up for the input tests: a headless world with scripted input, a started scene whose
// game engine object carries PlayerInput, and helpers to read the mouse state frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/actions_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/content/class_registry.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/variables/variables_manager.h"
#include "world_fixture.h"

namespace inputtest {

// Frames last 0.05 s, so the click counters fall by 0.2 per frame.
inline constexpr double kFrameSeconds = 0.05;

// A plain component standing in for a component of a subsystem the input only refers to.
class Stub : public engine::Component {};

// The result carries the stub twice: as a T pointer that is only its address reinterpreted, and as
// the real component behind it. No T lives there, so a test may store the reference, compare it or
// check whether it is set, but must not reach members of T through it.
template <class T>
fw::ComponentRef<T> Ref(Stub* stub) {
    return fw::ComponentRef<T>(reinterpret_cast<T*>(stub), stub);
}

// One letter per mouse state: N S R D H L.
inline char Letter(fw::MouseState state) {
    // The enum value is the index, so the letters must stay in the order of MouseState: value 0
    // gives N, value 3 gives D. A state added or moved there needs the same change here.
    return "NSRDHL"[static_cast<int>(state)];
}

inline engine::InputAxisDef Button(std::string name, std::string key) {
    engine::InputAxisDef a;
    a.name = std::move(name);
    a.positiveButton = std::move(key);
    return a;
}

// A test calls Begin first, since input and backend are null until then, followed by Script and
// Timeline. Table tests call Begin again for each row to start from a clean world.
class InputTest : public fwtest::WorldTest {
  protected:
    // The static state is cleared after the base has torn down, so it is still there during that
    // step and does not leak into the next test.
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
    }
    static void Clean() {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // A fresh world and a started scene. `settings` (when given) are written into the settings asset.
    fw::PlayerInput* Begin(std::optional<fw::InputSettings> settings = std::nullopt) {
        // The world holds only a raw pointer to the backend, so it is detached before the
        // assignment below destroys the old one.
        world().SetBackend(nullptr);
        world().Reset();
        Clean();
        apps::RegisterAllClasses();

        backend = std::make_unique<engine::HeadlessBackend>(kFrameSeconds);
        world().SetBackend(backend.get());
        engine::InputMap map;
        // Scripts name the keys, not the buttons: "tap space" presses InteractionA.
        map.axes = {Button("InteractionA", "space"), Button("InteractionB", "b"),
                    Button("EndCutscene", "escape"), Button("ToggleCursor", "tab"),
                    Button("Drag", "left shift")};
        world().input().SetInputMap(map);

        auto asset = std::make_shared<fw::SettingsManager>();
        asset->spawnPersistentEngineTemplate = false;
        asset->movementMethod = fw::MovementMethod::None;
        // Given settings replace the None above even if the caller left movementMethod at its
        // default. Fields are copied one by one, so a new InputSettings field has no effect in
        // tests until it is added here.
        if (settings) {
            asset->inputMethod = settings->inputMethod;
            asset->movementMethod = settings->movementMethod;
            asset->allowGameplayDuringConversations = settings->allowGameplayDuringConversations;
            asset->offsetTouchCursor = settings->offsetTouchCursor;
            asset->touchUpInteractScene = settings->touchUpInteractScene;
            asset->scaleCursorSpeedWithScreen = settings->scaleCursorSpeedWithScreen;
            asset->inventoryDragDrop = settings->inventoryDragDrop;
            asset->runConversationsWithKeys = settings->runConversationsWithKeys;
        }
        // The managers are published before any component is created, so a component that looks
        // one up while starting finds it.
        auto refs = std::make_shared<fw::References>();
        refs->sceneManager.Set("managers/scene.json", std::make_shared<fw::SceneManager>());
        refs->settingsManager.Set("managers/settings.json", asset);
        refs->actionsManager.Set("managers/actions.json", std::make_shared<fw::ActionsManager>());
        refs->variablesManager.Set("managers/variables.json", std::make_shared<fw::VariablesManager>());
        refs->inventoryManager.Set("managers/inventory.json", std::make_shared<fw::InventoryManager>());
        refs->speechManager.Set("managers/speech.json", std::make_shared<fw::SpeechManager>());
        refs->cursorManager.Set("managers/cursor.json", std::make_shared<fw::CursorManager>());
        refs->menuManager.Set("managers/menu.json", std::make_shared<fw::MenuManager>());
        fw::Resource::SetReferences(refs);

        world().BeginConstruction();
        engine::Object* o = world().CreateObject("GameEngine");
        o->AddComponent<fw::KickStarter>();
        o->AddComponent<fw::MultiSceneChecker>();
        o->AddComponent<fw::EventManager>();
        o->AddComponent<fw::ActionListManager>();
        input = o->AddComponent<fw::PlayerInput>();
        // The expected timelines depend on these two delays together with kFrameSeconds; changing
        // one shifts the letters.
        input->clickDelay = 0.5f;
        input->doubleClickDelay = 0.9f;
        world().EndConstruction();
        return input;
    }

    // Needs Begin first. Frame numbers count from Begin, not from this call: after eight frames
    // have run, "f9 click 0" acts in the next one. It returns void because ASSERT_TRUE requires
    // that, and a parse error ends only this function, not the calling test.
    void Script(const std::string& text) {
        std::vector<std::string> errors;
        backend->SetScript(engine::InputScript::Parse(text, &errors));
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // Runs `frames` frames and gives the mouse state after each.
    std::string Timeline(int frames, bool forScene = false) {
        std::string out;
        for (int f = 0; f < frames; ++f) {
            // The state is read after the frame has run, so an "f2" event shows in the second
            // letter. Successive calls carry on: Timeline(2) then Timeline(3) covers frames 1 to
            // 5.
            world().RunFrame();
            out += Letter(input->GetMouseState(forScene));
        }
        return out;
    }

    fw::StateHandler* stateHandler() { return fw::KickStarter::stateHandler(); }

    std::unique_ptr<engine::HeadlessBackend> backend;
    // Owned by the GameEngine object; each Begin replaces it, so don't keep a copy across calls.
    fw::PlayerInput* input = nullptr;
};

}  // namespace inputtest
