// Shared set-up for the engine core's tests: a clean world, no References asset, helpers to build a
// game engine object, stand-ins for components of later subsystems, and mocks of the core's ports.
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/actions_manager.h"
#include "fw/content/class_registry.h"
#include "fw/core/action_list_port.h"
#include "fw/core/component_ref.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/input_port.h"
#include "fw/core/kick_starter.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/player_port.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/core/variables_port.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/variables/variables_manager.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace coretest {

// A plain component standing in for a component of a subsystem the core only refers to.
class Stub : public engine::Component {
  public:
    int id = 0;
};

// A stand-in for the scene's action-list register, as the core's ActionListPort.
class MockActionLists : public engine::Component, public fw::ActionListPort {
  public:
    MOCK_METHOD(bool, IsGameplayBlocked, (), (const, override));
    MOCK_METHOD(bool, IsGameplayBlockedAndUnfrozen, (), (const, override));
    MOCK_METHOD(bool, RunActionListAsset, (const std::shared_ptr<const fw::ActionListAsset>&), (override));
};
using NiceActionLists = testing::NiceMock<MockActionLists>;

// A stand-in for the player input, as the core's InputPort.
class MockInput : public engine::Component, public fw::InputPort {
  public:
    MOCK_METHOD(void, OnInitGameEngine, (), (override));
    MOCK_METHOD(bool, IsInConversation, (bool), (const, override));
    MOCK_METHOD(float, TimeScale, (), (const, override));
    MOCK_METHOD(bool, IsMouseStateNormal, (), (const, override));
    MOCK_METHOD(void, LetGo, (), (override));
    MOCK_METHOD(void, DetectConversationInputs, (), (override));
    MOCK_METHOD(void, UpdateInput, (), (override));
    MOCK_METHOD(void, UpdateDirectInput, (bool), (override));
    MOCK_METHOD(void, _FixedUpdate, (), (override));
    MOCK_METHOD(void, DrawDragLine, (), (override));
};
using NiceInput = testing::NiceMock<MockInput>;

class MockPlayer : public engine::Component, public fw::PlayerPort {
  public:
    MOCK_METHOD(void, UpdatePlayerMovement, (), (override));
    MOCK_METHOD(ScenePlayer, PrepareScenePlayer, (), (override));
    MOCK_METHOD(void, HaltPlayer, (), (override));
    MOCK_METHOD(fw::ComponentRef<fw::Player>, PlayerInstance, (int), (override));
    MOCK_METHOD(bool, CurrentPlayerID, (int&), (const, override));
    MOCK_METHOD(void, SwitchToPlayer, (int), (override));
    MOCK_METHOD(void, IgnoreNavMeshCollisions, (), (override));
    MOCK_METHOD(void, ApplyLocalPlayer, (), (override));
};

// Stand-ins for the live global variables and a scene's locals.
class MockVariables : public engine::Component, public fw::VariablesPort {
  public:
    MOCK_METHOD(void, TransferFromManager, (), (override));
    MOCK_METHOD(void, OnInitPersistentEngine, (), (override));
};
class MockLocalVariables : public engine::Component, public fw::LocalVariablesPort {
  public:
    MOCK_METHOD(void, OnInitGameEngine, (), (override));
};

// The core keeps pointers to such components without their class; tests hand it a stub under the
// framework type's name and map it back in their links. The pointer is never dereferenced as T.
template <class T>
fw::ComponentRef<T> Ref(Stub* stub) {
    return fw::ComponentRef<T>(reinterpret_cast<T*>(stub), stub);
}
template <class T>
T* As(Stub* stub) {
    return reinterpret_cast<T*>(stub);
}
template <class T>
Stub* StubOf(T* opaque) {
    return reinterpret_cast<Stub*>(opaque);
}

// References with all eight managers assigned; `settings` replaces the default settings asset.
inline std::shared_ptr<fw::References> FullReferences(
    std::shared_ptr<const fw::SettingsManager> settings = nullptr) {
    auto refs = std::make_shared<fw::References>();
    refs->sceneManager.Set("managers/scene.json", std::make_shared<fw::SceneManager>());
    refs->settingsManager.Set("managers/settings.json",
                              settings ? settings : std::make_shared<fw::SettingsManager>());
    refs->actionsManager.Set("managers/actions.json", std::make_shared<fw::ActionsManager>());
    refs->variablesManager.Set("managers/variables.json", std::make_shared<fw::VariablesManager>());
    refs->inventoryManager.Set("managers/inventory.json", std::make_shared<fw::InventoryManager>());
    refs->speechManager.Set("managers/speech.json", std::make_shared<fw::SpeechManager>());
    refs->cursorManager.Set("managers/cursor.json", std::make_shared<fw::CursorManager>());
    refs->menuManager.Set("managers/menu.json", std::make_shared<fw::MenuManager>());
    return refs;
}

// Settings that do not look for a template or a player, so start-up stays quiet.
inline std::shared_ptr<fw::SettingsManager> QuietSettings() {
    auto s = std::make_shared<fw::SettingsManager>();
    s->spawnPersistentEngineTemplate = false;
    s->movementMethod = fw::MovementMethod::None;
    return s;
}

class CoreTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        fwtest::WorldTest::SetUp();
        Clean();
        fw::RegisterCoreClasses();
    }
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
    }
    static void Clean() {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // An object carrying the game engine components, built as one batch as a scene load would, in
    // `scene` (default: the active scene).
    engine::Object* MakeGameEngine(bool withChecker = true, std::string name = "GameEngine",
                                   engine::Scene* scene = nullptr) {
        world().BeginConstruction();
        engine::Object* o = world().CreateObject(std::move(name), scene);
        o->AddComponent<fw::KickStarter>();
        if (withChecker) o->AddComponent<fw::MultiSceneChecker>();
        o->AddComponent<fw::EventManager>();
        world().EndConstruction();
        return o;
    }

    // References installed and a game engine object started in the active scene.
    fw::StateHandler* StartScene(std::shared_ptr<const fw::SettingsManager> settings = QuietSettings()) {
        fw::Resource::SetReferences(FullReferences(std::move(settings)));
        MakeGameEngine();
        return fw::KickStarter::stateHandler();
    }

    // Removes the components of `o` that implement Port (real ones other tests registered by name),
    // so that a mock added next answers for it.
    template <class Port>
    void RemovePorts(engine::Object* o) {
        for (Port* port : o->GetComponents<Port>())
            world().DestroyImmediate(dynamic_cast<engine::Component*>(port));
    }

    Stub* MakeStub(const std::string& name, int id = 0) {
        Stub* s = world().CreateObject(name)->AddComponent<Stub>();
        s->id = id;
        return s;
    }
};

}  // namespace coretest
