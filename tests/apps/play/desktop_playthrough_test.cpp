// The bundled playthrough played through the desktop back end, started as the player starts it (no
// --headless), under SDL's dummy video and sound drivers: it reaches the states of the headless run
// at the same frames (the scene, the game state, the items, the variables, the menus on screen, the
// music, the line spoken and where the player stands), lasts as many frames, and its frames look like
// the headless ones (by the render tests' measures, with the allowance WorstBlockMean explains).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include "apps/common/play_session.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "frame_compare.h"
#include "fw/audio/soundtrack.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/scenes/scene_changer.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/variables/runtime_variables.h"
#include "log_capture.h"
#include "user_data_folder.h"

#ifdef FW_HAVE_SDL
#include "engine/backends/sdl/sdl_backend.h"
#endif

namespace {

namespace fs = std::filesystem;

// Frames checked and compared: the title, the start cutscene, the door refused, the puzzle's steps,
// the conversation, the closing cutscene and the end card.
const std::int64_t kCheckpoints[] = {50,   300,  1050, 1300, 1850, 2450, 2750,
                                     3300, 3800, 4200, 4700, 4900, 5800, 6300};

// What the game holds at a moment, as one line that shows where two runs part.
std::string Snapshot() {
    std::ostringstream s;
    s << std::fixed << std::setprecision(3);
    engine::Scene* scene = fw::SceneChanger::CurrentScene();
    s << "scene " << (scene ? scene->name() : "-");
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    s << " | state " << (handler ? static_cast<int>(handler->gameState()) : -1);
    s << " | items";
    fw::RuntimeInventory* inventory = fw::KickStarter::runtimeInventory();
    if (const fw::InventoryManager* items = fw::KickStarter::inventoryManager(); items && inventory)
        for (const auto& item : items->items) s << " " << item.id << "x" << inventory->GetCount(item.id);
    if (inventory && inventory->SelectedInstance())
        s << " selected " << inventory->SelectedInstance()->itemID;
    s << " | variables";
    if (const auto* vars = fw::GlobalVariables::GetAllVars())
        for (const auto& var : *vars)
            s << " " << var.label << "=" << var.val << "/" << var.floatVal << "/" << var.textVal;
    s << " | menus on";
    if (fw::PlayerMenus* menus = fw::KickStarter::playerMenus())
        for (const auto& menu : menus->menus)
            if (menu->IsEnabled()) s << " " << menu->title;
    fw::Music* music = fw::KickStarter::music();
    s << " | music " << (music && music->IsPlaying() ? music->GetCurrentTrackID() : -1);
    fw::Dialog* dialog = fw::KickStarter::dialog();
    s << " | spoken '"
      << (dialog && !dialog->speechList.empty() ? dialog->speechList.back()->displayText : "") << "'";
    if (fw::Player* player = fw::KickStarter::player()) {
        const engine::Vector3 at = player->object()->transform().position();
        s << " | player " << player->object()->name() << " at " << at.x << "," << at.y;
    }
    return s.str();
}

struct PlayedRun {
    std::map<std::int64_t, std::string> states;
    std::int64_t frames = 0;
    bool windowed = false;
    bool sound = false;
};

// Plays the bundled script as the player app does, headless or in a window, capturing the
// checkpoints' frames into `dir`.
PlayedRun Play(bool headless, const fs::path& dir) {
    PlayedRun run;
    fwtest::UserDataFolder userData(dir / "user");
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = headless;
    options.fast = true;
    options.script = fs::path(FW_SOURCE_DIR) / "games/moorglass/playthrough.txt";
    options.framesDir = dir;
    options.captureFrames.insert(std::begin(kCheckpoints), std::end(kCheckpoints));
    fw::Options::optionsData.reset();
    apps::PlaySession session;
    std::ostringstream said;
    EXPECT_TRUE(session.Open(options, said)) << said.str();
#ifdef FW_HAVE_SDL
    if (auto* sdl = dynamic_cast<engine::SdlBackend*>(session.backend())) {
        run.windowed = true;
        run.sound = sdl->audioDeviceOpen();
    }
#endif
    while (session.Step()) {
        ++run.frames;
        if (options.captureFrames.count(run.frames)) run.states[run.frames] = Snapshot();
    }
    session.Close();
    return run;
}

engine::Image FrameAt(const fs::path& dir, std::int64_t n) {
    std::ostringstream name;
    name << "frame_" << std::setw(6) << std::setfill('0') << n << ".png";
    return engine::LoadImageFile((dir / name.str()).string());
}

// The worst difference of the average colour of a 16 x 16 block of `a` from the same block of `b`.
// SDL's software renderer maps whole texels onto whole pixels where the engine places scaled,
// filtered pictures (the upscaled sprites, the enlarged title and menu text) to the sub-pixel, and it
// filters straight rather than premultiplied colour; so their soft edges differ by tens of levels
// along a line a pixel or two wide, which a block's mean barely moves but a missing, misplaced or
// miscoloured sprite, cursor or word changes by far more.
double WorstBlockMean(const engine::Image& a, const engine::Image& b) {
    constexpr int kBlock = 16;
    double worst = 0;
    for (int by = 0; by + kBlock <= a.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
            int sum[4] = {0, 0, 0, 0};
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    const engine::Rgba8 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                    sum[0] += p.r - q.r;
                    sum[1] += p.g - q.g;
                    sum[2] += p.b - q.b;
                    sum[3] += p.a - q.a;
                }
            for (int v : sum) worst = std::max(worst, std::abs(v) / double(kBlock * kBlock));
        }
    return worst;
}

#ifdef FW_HAVE_SDL
TEST(DesktopPlaythroughTest, TheBundledScriptReachesTheHeadlessStatesAndFramesThroughTheDesktopBackEnd) {
    // The dummy drivers, unless the environment (CI's test settings) already chose them.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    fwtest::LogCapture log;
    const fs::path root =
        fs::temp_directory_path() / ("fw_desktop_playthrough_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const PlayedRun headless = Play(true, root / "headless");
    const PlayedRun desktop = Play(false, root / "desktop");

    ASSERT_TRUE(desktop.windowed) << "the desktop back end opened no window";
    EXPECT_TRUE(desktop.sound) << "the dummy sound device did not open";
    EXPECT_EQ(desktop.frames, headless.frames) << "the script ends at the same frame";
    ASSERT_EQ(headless.states.size(), std::size(kCheckpoints));
    ASSERT_EQ(desktop.states.size(), std::size(kCheckpoints));
    for (std::int64_t n : kCheckpoints) {
        SCOPED_TRACE("frame " + std::to_string(n));
        EXPECT_EQ(desktop.states.at(n), headless.states.at(n));
        const engine::Image expected = FrameAt(root / "headless", n), got = FrameAt(root / "desktop", n);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(got.width(), expected.width());
        ASSERT_EQ(got.height(), expected.height());
        const fwtest::Difference d = fwtest::Compare(got, expected);
        EXPECT_GE(d.closeFraction, 0.98) << "pixel-for-pixel matches are too few";
        EXPECT_GE(d.nearbyFraction, 0.99) << "too many pixels differ from every nearby headless pixel";
        EXPECT_LE(WorstBlockMean(got, expected), 16) << "a part of the frame differs in colour";
    }
    EXPECT_NE(headless.states.at(6300).find("scene End"), std::string::npos) << headless.states.at(6300);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    fs::remove_all(root);
}
#endif

}  // namespace
