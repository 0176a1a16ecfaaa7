// A started scene with a menu manager built in the test, on a 200 x 100 screen, with the input,
// inventory and options the menus read. The state handler drives the menus' frame and GUI passes as
// in the game; the pointer is wherever `pointer` says (screen space, y from the bottom).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/common/game_loading.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/actions_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/content/content_classes.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/scene_manager.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/options.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu_elements.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "fw/variables/variables_manager.h"
#include "world_fixture.h"

namespace menustest {

// Builds a small scene for menu tests out of managers made in code. SetUp clears the framework's
// global state, fixes the screen size and creates the managers, which a test fills in before it
// calls Start. Start publishes them, adds the engine's components and runs one frame. Only then
// are `input`, `menus` and `state` set, so Runtime and any input hooks have to wait for it, while
// `pointer` may be moved at any time.
class MenusTest : public fwtest::WorldTest {
  protected:
    // Seconds per frame. Tests turn fade times into frame counts with it: a fade of 0.2 s takes 10
    // frames.
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        fwtest::WorldTest::SetUp();
        // Clean runs before and after each test because this state is global and outlives the
        // world. Tests that call TearDown and SetUp inside a loop depend on it to begin each round
        // without the last round's managers.
        Clean();
        apps::RegisterAllClasses();
        // Expected positions and pan offsets in the tests are worked out from this size.
        world().screen().width = 200;
        world().screen().height = 100;
        // Off the screen, so no menu is under the cursor until a test moves it. The member's
        // initial value is not enough, since SetUp can run more than once in a test.
        pointer = {-100, -100};
        manager = std::make_shared<fw::MenuManager>();
        inventory = std::make_shared<fw::InventoryManager>();
        settings = std::make_shared<fw::SettingsManager>();
        settings->spawnPersistentEngineTemplate = false;
        settings->movementMethod = fw::MovementMethod::None;
    }
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
    }
    static void Clean() {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // Installs the managers and starts the scene (one frame).
    void Start() {
        // The references go in before any component is created, so the managers can be found from
        // a component's first moment. Menus and items must be in their managers by then.
        auto refs = std::make_shared<fw::References>();
        refs->sceneManager.Set("managers/scene.json", std::make_shared<fw::SceneManager>());
        refs->settingsManager.Set("managers/settings.json", settings);
        refs->actionsManager.Set("managers/actions.json", std::make_shared<fw::ActionsManager>());
        refs->variablesManager.Set("managers/variables.json", std::make_shared<fw::VariablesManager>());
        refs->inventoryManager.Set("managers/inventory.json", inventory);
        refs->speechManager.Set("managers/speech.json", std::make_shared<fw::SpeechManager>());
        refs->cursorManager.Set("managers/cursor.json", std::make_shared<fw::CursorManager>());
        refs->menuManager.Set("managers/menu.json", manager);
        fw::Resource::SetReferences(refs);

        world().BeginConstruction();
        engine::Object* o = world().CreateObject("GameEngine");
        o->AddComponent<fw::KickStarter>();
        o->AddComponent<fw::MultiSceneChecker>();
        o->AddComponent<fw::EventManager>();
        o->AddComponent<fw::ActionListManager>();
        input = o->AddComponent<fw::PlayerInput>();
        world().EndConstruction();
        // The hook reads `pointer` on each call, so a test can move the cursor between frames. It
        // is set before the first frame, which therefore already sees the test's position.
        input->hooks.InputMousePosition = [this](bool) { return pointer; };
        Frames(1, kFrame);
        // Looked up once the first frame has run, and fetched afresh by each Start.
        menus = fw::KickStarter::playerMenus();
        state = fw::KickStarter::stateHandler();
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(state, nullptr);
    }

    // A menu the framework draws, instant unless given a fade, centred on the screen.
    static fw::Menu MakeMenu(int id, const std::string& title, fw::AppearType appear) {
        fw::Menu menu;
        menu.id = id;
        menu.title = title;
        menu.appearType = appear;
        menu.transitionType = fw::MenuTransition::Fade;
        menu.fadeSpeed = 0.0f;
        return menu;
    }
    // The menu owns the new element. The returned reference stays valid when more elements are
    // added, because the vector holds pointers and the element itself does not move.
    template <class E>
    static E& AddElement(fw::Menu& menu, int id, const std::string& title) {
        auto element = std::make_unique<E>();
        element->ID = id;
        element->title = title;
        E& ref = *element;
        menu.elements.push_back(std::move(element));
        return ref;
    }
    // Looks the menu up by title, so a test should give its menus distinct titles and must have
    // called Start.
    fw::Menu& Runtime(const std::string& title) {
        fw::Menu* menu = menus->GetMenuWithName(title);
        EXPECT_NE(menu, nullptr) << title;
        return *menu;
    }
    // Moves the pointer to a GUI point (y from the top).
    void PointAt(engine::Vector2 gui) { pointer = world().screen().GuiToScreen(gui); }

    // Edited by tests before Start, which then shares these same objects with the framework.
    std::shared_ptr<fw::MenuManager> manager;
    std::shared_ptr<fw::InventoryManager> inventory;
    std::shared_ptr<fw::SettingsManager> settings;
    engine::Vector2 pointer{-100, -100};
    // Null until Start. They point into the current world and own nothing, so after a TearDown
    // inside a test they must not be used before the next Start.
    fw::PlayerInput* input = nullptr;
    fw::PlayerMenus* menus = nullptr;
    fw::StateHandler* state = nullptr;
};

}  // namespace menustest
