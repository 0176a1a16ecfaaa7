// The interaction fixture game started as any game starts, with the pieces the tests look at: the
// player, the door hotspot and its marker, the player's interaction and inventory; and a step that
// logs what its list's parameters hold when it runs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/flow/flow_step_classes.h"
#include "fw/actions/steps/flow/message_targets.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/marker.h"
#include "fw/characters/player.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/constant_id.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/interaction/set_interaction_parameters.h"
#include "fw/interaction/steps/action_interaction.h"
#include "fw/interaction/steps/interaction_classes.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "started_game.h"

namespace inttest {

// Logs its tag, and the hotspot and item its list's parameters hold, when it runs.
class RecordStep : public fw::Action {
  public:
    FW_ACTION_CLONE(RecordStep)
    std::string tag;
    // The vector belongs to the test and must outlive the step's runs. While this is null, Run
    // records nothing.
    std::vector<std::string>* log = nullptr;

    void VisitFields(fw::FieldVisitor& v) override { Action::VisitFields(v); }
    // Builds the text afresh from the tag and the parameters in list order, for Run to write
    // later. With tag "A", an item parameter holding 3 gives "A item=3"; other parameter types add
    // nothing, and a null list leaves the bare tag.
    void AssignValues(std::vector<fw::ActionParameter>* parameters) override {
        seen_ = tag;
        if (!parameters) return;
        for (const fw::ActionParameter& p : *parameters) {
            // An object that can't be resolved is written as "#" and its stored number, which
            // tells it from a found one.
            if (p.parameterType == fw::ParameterType::SceneObject)
                seen_ += " object=" +
                         (p.sceneObject.get() ? p.sceneObject->name() : "#" + std::to_string(p.intValue));
            else if (p.parameterType == fw::ParameterType::InventoryItem)
                seen_ += " item=" + std::to_string(p.intValue);
        }
    }
    // Logs the text AssignValues last built, not the parameters' current values; without an
    // earlier AssignValues the entry is an empty string.
    float Run() override {
        if (log) log->push_back(seen_);
        return 0;
    }

  private:
    std::string seen_;
};

// SetUp finds the objects once, and tests then use plain pointers into the running game. A fixture
// that overrides FixtureDir must still provide Anna, Door and DoorMarker with the components
// looked up below.
class InteractionGameTest : public fwtest::StartedGameTest {
  protected:
    // The fixture game loaded; other fixtures built on the same room override it.
    virtual std::string FixtureDir() const { return FW_FIXTURES_DIR "/interaction"; }

    void SetUp() override {
        fwtest::StartedGameTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so without this wrapper a
        // failed start would run on into the lookups.
        ASSERT_NO_FATAL_FAILURE(StartGame(FixtureDir()));

        anna = world().Find("Anna")->GetComponent<fw::Player>();
        door = world().Find("Door")->GetComponent<fw::Hotspot>();
        marker = world().Find("DoorMarker")->GetComponent<fw::Marker>();
        interaction = fw::KickStarter::playerInteraction();
        inventory = fw::KickStarter::runtimeInventory();
        // If a piece is missing, GoogleTest skips the test body, so tests needn't check these
        // pointers themselves.
        ASSERT_TRUE(anna && door && marker && interaction && inventory);
        ASSERT_EQ(fw::KickStarter::player(), anna);
        // The handlers append to events in the order the game raises them, so a test can compare
        // whole sequences. They capture this, which is why TearDown has to drop them.
        subscriptions.push_back(fw::EventManager::OnHotspotInteract.Subscribe(
            [this](fw::Hotspot* h, fw::Button*) { events.push_back("Interact " + h->GetName()); }));
        subscriptions.push_back(fw::EventManager::OnHotspotReach.Subscribe(
            [this](fw::Hotspot* h, fw::Button*) { events.push_back("Reach " + h->GetName()); }));
        subscriptions.push_back(fw::EventManager::OnDoubleClickHotspot.Subscribe(
            [this](fw::Hotspot* h, fw::Button*) { events.push_back("DoubleClick " + h->GetName()); }));
    }
    void TearDown() override {
        // The handlers go before the base takes the game down, so events raised on the way down
        // don't reach this fixture.
        subscriptions.clear();
        fwtest::StartedGameTest::TearDown();
    }

    // Clicks (button 0 left, 1 right) at world points, the first on the next frame and each after
    // `gap` more frames.
    void ClickAt(std::vector<engine::Vector2> points, int button = 0, int gap = 0) {
        std::string script;
        int frame = world().time().frameCount + 1;
        for (engine::Vector2 p : points) {
            const std::string at = "f" + std::to_string(frame) + " ";
            // World units become script coordinates at 20 to one: point (3, 2) moves to 60, 40.
            // The move comes before the click so that the click lands there. Called on frame 10
            // with a gap of 5, two points click on frames 11 and 16; a gap of 0 puts both on frame
            // 11.
            script += at + "move " + std::to_string(p.x * 20) + " " + std::to_string(p.y * 20) + "\n";
            script += at + "click " + std::to_string(button) + "\n";
            frame += gap;
        }
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(script, &bad));
        // This ends ClickAt but not the calling test, which runs on unless it checks for fatal
        // failures.
        ASSERT_TRUE(bad.empty()) << bad.front();
    }

    static fw::StateHandler* handler() { return fw::KickStarter::stateHandler(); }

    static int GlobalValue(int id) { return fw::GlobalVariables::GetIntegerValue(id); }

    fw::ActionList* List(const std::string& name) {
        return world().Find(name)->GetComponent<fw::ActionList>();
    }

    float DistanceToDoor() const {
        // Measured in three dimensions to the door itself, not to the marker in front of which the
        // player may stop.
        const engine::Vector3 d = anna->transform().position() - door->transform().position();
        return std::sqrt(d.SqrMagnitude());
    }

    fw::Player* anna = nullptr;
    fw::Hotspot* door = nullptr;
    fw::Marker* marker = nullptr;
    fw::PlayerInteraction* interaction = nullptr;
    fw::RuntimeInventory* inventory = nullptr;
    std::vector<std::string> events;
    std::vector<fw::Subscription> subscriptions;
};

}  // namespace inttest
