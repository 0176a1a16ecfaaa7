// The camera fixture game started the way a player starts it, stepped frame by frame at fifty frames
// a second with scripted input, and the main camera, its game cameras and the events they raise.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/headless/input_script.h"
#include "engine/camera.h"
#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/flow/flow_step_classes.h"
#include "fw/camera/camera_base.h"
#include "fw/camera/game_camera_2d_drag.h"
#include "fw/camera/main_camera.h"
#include "fw/camera/parallax_2d.h"
#include "fw/camera/steps/camera_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/save_data.h"
#include "fw/scenes/scene_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace cameratest {

// Seconds per frame, given both to the headless backend and to each Frames call, so tests measure
// time in frames: Run(25) is half a second and Run(50) a full one.
inline constexpr double kFrame = 0.02;

// Each test gets a freshly loaded game and scene. SetUp installs the game, connects the headless
// backend and subscribes to the camera events, and only then does Start load the scene and look up
// the cameras. Tests then alternate calls on those cameras with Run and check the pose, the fade
// or the recorded events.
class CameraGameTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        fwtest::WorldTest::SetUp();
        // Resource and KickStarter hold their state outside the fixture, so it is cleared before
        // loading as well as in TearDown.
        Clean();
        apps::RegisterAllClasses();  // every class, as the player app registers them
        fw::ContentErrors errors;
        game = fw::Game::Load(FW_FIXTURES_DIR "/camera", errors);
        // Stops here on a failed load, because the next lines dereference game.
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());
        backend = std::make_unique<engine::HeadlessBackend>(kFrame);
        // The world receives a bare pointer; the fixture keeps ownership, and the backend lasts
        // until the fixture itself is destroyed.
        world().SetBackend(backend.get());
        switches = fw::EventManager::OnSwitchCamera.Subscribe(
            [this](fw::_Camera* from, fw::_Camera* to, float time) {
                switched.push_back({from, to, time});
            });
        shakes = fw::EventManager::OnShakeCamera.Subscribe([this](float intensity, float duration) {
            shaken.push_back({intensity, duration});
        });
        Start();
    }
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
        // Released last, after the world and Resource that were set up from it have been torn
        // down.
        game.reset();
    }
    static void Clean() {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // Loads the valley and runs its first frame.
    void Start() {
        world().LoadScene(0);
        Frames(1, kFrame);
        main = fw::KickStarter::mainCamera();
        ASSERT_NE(main, nullptr);
        // A fixed seed keeps shaken poses the same from run to run.
        main->SeedShake(7);
        left = Find<fw::_Camera>("LeftCamera");
        right = Find<fw::_Camera>("RightCamera");
        drag = Find<fw::GameCamera2DDrag>("DragCamera");
        // Drops the switches raised while loading and in the first frame, so a test sees only
        // those it causes. The camera pointers above belong to this scene: a test that loads
        // another must look them up again.
        switched.clear();
    }
    template <class T>
    T* Find(const char* name) {
        engine::Object* o = world().Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Run(int frames) { Frames(frames, kFrame); }
    // Frame numbers in the text are absolute, so tests build them from the world's frameCount: at
    // frame 50, the next frame is written f51.
    void Script(const std::string& text) {
        std::vector<std::string> errors;
        backend->SetScript(engine::InputScript::Parse(text, &errors));
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    fw::ActionList* List(const char* name) { return Find<fw::ActionList>(name); }
    engine::Vector3 Pose() const { return main->object()->transform().position(); }
    float Size() const { return main->Camera()->orthographicSize; }
    fw::StateHandler& State() { return *fw::KickStarter::stateHandler(); }
    // The alpha of the fade colour (red) over the previous frame, -1 when it was not drawn over.
    float DrawnCover() {
        // Only the last vertex of the last batch is examined, since the cover is drawn over
        // everything else. An untextured red vertex with alpha 0.5 gives 0.5; a textured last
        // batch gives -1, so a test for more than 0 fails for both an absent and a fully clear
        // cover.
        const auto& batches = world().lastFrame().batches();
        if (batches.empty() || batches.back().texture || batches.back().vertices.empty()) return -1.0f;
        const engine::Vertex& v = batches.back().vertices.back();
        return v.color.r == 1.0f && v.color.g == 0.0f ? v.color.a : -1.0f;
    }

    struct Switch {
        fw::_Camera* from;
        fw::_Camera* to;
        float time;
    };
    struct ShakeEvent {
        float intensity, duration;
    };

    std::unique_ptr<fw::Game> game;
    std::unique_ptr<engine::HeadlessBackend> backend;
    fw::MainCamera* main = nullptr;
    fw::_Camera* left = nullptr;
    fw::_Camera* right = nullptr;
    fw::GameCamera2DDrag* drag = nullptr;
    std::vector<Switch> switched;
    std::vector<ShakeEvent> shaken;
    // Declared after the vectors, so destroyed before them: the callbacks write into those vectors
    // through this.
    fw::Subscription switches, shakes;
};

}  // namespace cameratest
