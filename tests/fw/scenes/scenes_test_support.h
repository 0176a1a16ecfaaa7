// The scenes fixture game (tests/fixtures/scenes), started the way the player starts it, with
// helpers to change its settings and to stand in for the level storage.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "apps/common/game_loading.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/player.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/level_storage_port.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/input/input_classes.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/remember/remember_classes.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_classes.h"
#include "fw/scenes/steps/scene_step_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "mock_level_storage.h"
#include "world_fixture.h"

namespace scenestest {

inline constexpr int kHall = 0;
inline constexpr int kGarden = 1;
inline constexpr int kCellar = 2;
inline constexpr int kLoading = 3;

using fwtest::MockLevelStorage;

class ScenesGameTest : public fwtest::WorldTest {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        fwtest::WorldTest::SetUp();
        Clean();
        fw::ClassRegistry& classes = fw::ClassRegistry::Global();
        apps::RegisterAllClasses();  // every class, as the player app registers them
        fw::ContentErrors errors;
        game = fw::Game::Load(FixtureFolder(), errors, classes);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());
    }
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
        game.reset();
    }
    static void Clean() {
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // Opens the first scene and lets it start.
    void StartGame(int scene = kHall) {
        world().LoadScene(scene);
        Frames(2);
        ASSERT_NE(changer(), nullptr);
    }
    // The fixture game these tests play.
    virtual std::string FixtureFolder() const { return FW_FIXTURES_DIR "/scenes"; }
    void Frames(int n = 1, double dt = kFrame) { fwtest::WorldTest::Frames(n, dt); }
    // Runs frames until the condition holds (at most `limit`); the number run.
    int FramesUntil(const std::function<bool()>& condition, int limit = 500) {
        int n = 0;
        while (!condition() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    // Replaces the game's settings with a changed copy.
    void ChangeSettings(const std::function<void(fw::SettingsManager&)>& change) {
        auto references = std::make_shared<fw::References>(*fw::Resource::referencesAsset());
        auto settings = std::make_shared<fw::SettingsManager>(*references->settingsManager.get());
        change(*settings);
        references->settingsManager.Set("managers/settings.json", settings);
        fw::Resource::SetReferences(references);
        fw::KickStarter::SetSettingsManager(nullptr);
    }

    // A level storage stand-in on the persistent engine object, in place of the real one.
    testing::NiceMock<MockLevelStorage>* AddLevelStorage() {
        engine::Object* persistent = fw::KickStarter::persistentEngine();
        for (fw::LevelStoragePort* port : persistent->GetComponents<fw::LevelStoragePort>())
            world().DestroyImmediate(dynamic_cast<engine::Component*>(port));
        return persistent->AddComponent<testing::NiceMock<MockLevelStorage>>();
    }

    static fw::SceneChanger* changer() { return fw::KickStarter::sceneChanger(); }
    engine::Scene* active() { return world().activeScene(); }
    std::string activeName() { return active() ? active()->name() : ""; }

    std::unique_ptr<fw::Game> game;
};

}  // namespace scenestest
