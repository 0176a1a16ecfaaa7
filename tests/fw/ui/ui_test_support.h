// Shared set-up for the cursor tests: sprite sheets made in memory, and a headless world with a
// started scene whose game engine object carries PlayerInput and PlayerCursor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/actions_manager.h"
#include "fw/actions/steps/action_classes.h"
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
#include "fw/ui/menus/menu_manager.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/ui/player_cursor.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/variables_manager.h"
#include "world_fixture.h"

namespace uitest {

// The colours are opaque and use full or zero channels, so drawn pixels can be compared for
// equality. Being inline, they can be shared by several test sources.
inline const engine::Rgba8 kRed{255, 0, 0, 255};
inline const engine::Rgba8 kGreen{0, 255, 0, 255};
inline const engine::Rgba8 kBlue{0, 0, 255, 255};
inline const engine::Rgba8 kYellow{255, 255, 0, 255};
inline const engine::Rgba8 kWhite{255, 255, 255, 255};
inline const engine::Rgba8 kBlack{0, 0, 0, 255};

// A sheet of cols x rows frames of `frameSize` pixels, frame i (left to right, top to bottom)
// filled with colours[i % colours.size()]. Point-sampled, so drawn pixels are exact.
inline std::shared_ptr<engine::Texture> Sheet(int cols, int rows, int frameSize,
                                              const std::vector<engine::Rgba8>& colours,
                                              const std::string& name = "pictures/sheet.png") {
    // In a 2 x 2 sheet the cell in column 0 of row 1 has index 1 * 2 + 0 = 2 and so takes the
    // third colour. A short colour list repeats from its start, but it must not be empty because
    // its size is the divisor.
    engine::Image image(cols * frameSize, rows * frameSize);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int y = 0; y < frameSize; ++y)
                for (int x = 0; x < frameSize; ++x)
                    image.SetPixel(c * frameSize + x, r * frameSize + y,
                                   colours[static_cast<std::size_t>(r * cols + c) % colours.size()]);
    auto texture = engine::Texture::Create(std::move(image), engine::FilterMode::Point);
    // Icon uses this name as the texture's path, which lets a test recognise a picture by its
    // path.
    texture->SetName(name);
    return texture;
}

inline fw::CursorIconBase Icon(std::shared_ptr<engine::Texture> texture, int cols = 1, int rows = 1,
                               int frames = 1) {
    fw::CursorIconBase icon;
    // A null texture is allowed and gives an empty path, so the name is not read from it.
    icon.texture.Set(texture ? texture->name() : std::string(), texture);
    // An icon is still when it has one frame in a grid of one cell. Size and click offset are left
    // at their defaults for the caller to change.
    icon.isAnimated = frames > 1 || cols != 1 || rows != 1;
    icon.numCols = cols;
    icon.numRows = rows;
    icon.numFrames = frames;
    return icon;
}

// Records what the back end is asked to show as the hardware cursor.
class RecordingBackend : public engine::HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    // Holding the texture keeps it alive after the cursor has moved on, so a test can read its
    // pixels later. A null texture records a return to the system's own picture.
    struct Call {
        std::shared_ptr<engine::Texture> texture;
        engine::Vector2 hotSpot;
    };
    // The call is recorded and not passed on to the headless back end.
    void SetHardwareCursor(std::shared_ptr<engine::Texture> texture, engine::Vector2 hotSpot) override {
        calls.push_back({std::move(texture), hotSpot});
    }
    // Grows in call order and is not cleared. Begin creates a new back end, so counts start again
    // from zero there.
    std::vector<Call> calls;
};

// A test calls Begin, sets `pointer`, and then calls Frame for each picture it wants to check.
// Begin may be called several times in one test, and each call replaces the world's contents, the
// back end, and the `input` and `cursor` pointers, so copies of those from before must not be
// used.
class CursorTest : public fwtest::WorldTest {
  protected:
    static constexpr double kFrameSeconds = 0.02;  // 50 frames per second

    void TearDown() override {
        // The base class goes first, while the static references and managers are still in place.
        fwtest::WorldTest::TearDown();
        Clean();
    }
    static void Clean() {
        // Resource and KickStarter hold static state that outlives a world. Without this, the
        // managers of one test would be found by the next.
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // A started scene on a 200 x 100 screen using `manager`; the pointer is wherever `pointer` says.
    void Begin(std::shared_ptr<fw::CursorManager> manager,
               std::shared_ptr<fw::SettingsManager> settings = nullptr) {
        // The world holds a plain pointer to the back end. It is detached first because assigning
        // `backend` below destroys the old one.
        world().SetBackend(nullptr);
        world().Reset();
        Clean();
        apps::RegisterAllClasses();
        world().screen().width = 200;
        world().screen().height = 100;

        backend = std::make_unique<RecordingBackend>(kFrameSeconds);
        world().SetBackend(backend.get());

        if (!settings) {
            settings = std::make_shared<fw::SettingsManager>();
            settings->movementMethod = fw::MovementMethod::None;  // no player to look for
        }
        // This also changes settings passed in by the caller. The engine object is built by hand
        // below, so no template is spawned for it.
        settings->spawnPersistentEngineTemplate = false;
        auto refs = std::make_shared<fw::References>();
        refs->sceneManager.Set("managers/scene.json", std::make_shared<fw::SceneManager>());
        refs->settingsManager.Set("managers/settings.json", settings);
        refs->actionsManager.Set("managers/actions.json", std::make_shared<fw::ActionsManager>());
        refs->variablesManager.Set("managers/variables.json", std::make_shared<fw::VariablesManager>());
        refs->inventoryManager.Set("managers/inventory.json", std::make_shared<fw::InventoryManager>());
        refs->speechManager.Set("managers/speech.json", std::make_shared<fw::SpeechManager>());
        refs->cursorManager.Set("managers/cursor.json", manager);
        refs->menuManager.Set("managers/menu.json", std::make_shared<fw::MenuManager>());
        // Has to come after Clean, which would drop the references, and before the components that
        // depend on the managers are created.
        fw::Resource::SetReferences(refs);

        world().BeginConstruction();
        engine::Object* o = world().CreateObject("GameEngine");
        o->AddComponent<fw::KickStarter>();
        o->AddComponent<fw::MultiSceneChecker>();
        o->AddComponent<fw::EventManager>();
        o->AddComponent<fw::ActionListManager>();
        input = o->AddComponent<fw::PlayerInput>();
        cursor = o->AddComponent<fw::PlayerCursor>();
        world().EndConstruction();
        // The hook reads `pointer` whenever it is called, so a test moves the mouse simply by
        // assigning to it.
        input->hooks.InputMousePosition = [this](bool) { return pointer; };
    }

    engine::Image Frame() {
        // Every capture also moves the world on by one frame of 0.02 s, which counts towards
        // animations and pauses.
        world().RunFrame();
        return backend->CaptureFrame();
    }

    fw::StateHandler* stateHandler() { return fw::KickStarter::stateHandler(); }

    std::unique_ptr<RecordingBackend> backend;
    fw::PlayerInput* input = nullptr;
    fw::PlayerCursor* cursor = nullptr;
    // Begin does not reset this, so a position set earlier in a test still holds after a second
    // Begin.
    engine::Vector2 pointer{100, 50};  // screen pixels, y from the bottom
};

}  // namespace uitest
