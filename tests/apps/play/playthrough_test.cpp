// The whole of Moorglass as far as it goes, played headless from one input script through the
// player's own start-up: the title, New game, the start cutscene, trying the door too early, the
// puzzle (the flask from the cairn, the wick soaked on the crafting slots, the lantern lit), the
// conversation (whose last option only shows once the lantern burns), the door, the closing cutscene
// and the end card. The run is checked at chosen frames and writes a PNG at each of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include "apps/common/play_session.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/scenes/scene_changer.h"
#include "fw/variables/runtime_variables.h"
#include "log_capture.h"

namespace {

namespace fs = std::filesystem;

// Pixels from the bottom left of the 1280 x 720 screen. The moor's camera shows 100 pixels to the
// world unit about the origin, so a world point (x, y) is at (640 + 100 x, 360 + 100 y).
constexpr const char* kScript = R"(# title: New game
f60 move 640 277
f70 click 0
# the start cutscene plays out; then the door, too early (it refuses)
f1100 move 1190 215
f1110 click 0
# the cairn: the oil flask
f1900 move 110 185
f1910 click 0
# the wick and the flask onto the crafting slots, then the oiled wick out of the result slot
f2600 move WICK
f2610 click 0
f2630 move ING1
f2640 click 0
f2660 move WICK
f2670 click 0
f2690 move ING2
f2700 click 0
f2720 move OUT
f2730 click 0
# the oiled wick (selected as it is made) on the lantern
f2830 move 390 150
f2840 click 0
# the keeper: ask who she is, then tell her about the lantern
f3500 move 700 230
f3510 click 0
f3900 tap 1
f4400 tap 3
# the door, open now
f5200 move 1190 215
f5210 click 0
f6400 move 640 360
)";

enum class Var { WalkBegun = 0, FlaskTaken = 1, LanternLit = 2, DoorOpen = 3 };
enum Item { kWick = 0, kFlask = 1, kOiledWick = 2 };

bool Global(Var v) {
    return fw::GlobalVariables::GetBooleanValue(static_cast<int>(v));
}

std::string SceneName() {
    engine::Scene* scene = fw::SceneChanger::CurrentScene();
    return scene ? scene->name() : "";
}

int Count(int item) {
    fw::RuntimeInventory* inventory = fw::KickStarter::runtimeInventory();
    return inventory ? inventory->GetCount(item) : -1;
}

bool Selected(int item) {
    fw::RuntimeInventory* inventory = fw::KickStarter::runtimeInventory();
    return inventory && inventory->SelectedInstance() && inventory->SelectedInstance()->itemID == item;
}

fw::GameState State() {
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    return handler ? handler->gameState() : fw::GameState::Paused;
}

// What the player says or hears at this moment ("" when nobody speaks).
std::string Spoken() {
    fw::Dialog* dialog = fw::KickStarter::dialog();
    return dialog && !dialog->speechList.empty() ? dialog->speechList.back()->displayText : "";
}

TEST(PlaythroughTest, TheTitleTheRoomAndTheEndCardPlayThroughFromOneScript) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_playthrough_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = kScript;
    auto put = [&script](const std::string& key, const std::string& at) {
        for (std::size_t p = 0; (p = script.find(key, p)) != std::string::npos; p += at.size())
            script.replace(p, key.size(), at);
    };
    // The inventory bar's slots: the first item, the two crafting slots and the result.
    put("WICK", "324 670");
    put("ING1", "704 670");
    put("ING2", "768 670");
    put("OUT", "848 670");
    std::ofstream(dir / "playthrough.txt") << script;

    // What must hold at each chosen frame; each of these frames is also written as a PNG.
    using Check = std::function<void()>;
    const std::map<std::int64_t, Check> checks = {
        {50,
         [] {
             EXPECT_EQ(SceneName(), "Title");
             EXPECT_EQ(State(), fw::GameState::Normal);
             EXPECT_EQ(fw::KickStarter::player(), nullptr);
             EXPECT_EQ(Count(kWick), 1) << "carried from the start";
         }},
        {300,
         [] {
             EXPECT_EQ(SceneName(), "Moor");
             EXPECT_EQ(State(), fw::GameState::Cutscene) << "the start cutscene blocks";
             EXPECT_TRUE(Global(Var::WalkBegun));
             ASSERT_NE(fw::KickStarter::player(), nullptr);
             EXPECT_EQ(fw::KickStarter::player()->object()->name(), "Wanderer");
         }},
        {1050, [] { EXPECT_EQ(State(), fw::GameState::Normal) << "the start cutscene is over"; }},
        {1300,
         [] {
             EXPECT_EQ(State(), fw::GameState::Cutscene);
             EXPECT_FALSE(Global(Var::DoorOpen));
             EXPECT_EQ(Spoken().rfind("Locked.", 0), 0u) << Spoken();
         }},
        {1850,
         [] {
             EXPECT_EQ(SceneName(), "Moor") << "the door refused";
             EXPECT_EQ(State(), fw::GameState::Normal);
         }},
        {2450,
         [] {
             EXPECT_TRUE(Global(Var::FlaskTaken));
             EXPECT_EQ(Count(kFlask), 1);
         }},
        {2750,
         [] {
             EXPECT_EQ(Count(kWick), 0);
             EXPECT_EQ(Count(kFlask), 0);
             EXPECT_EQ(Count(kOiledWick), 1);
             EXPECT_TRUE(Selected(kOiledWick)) << "the crafted item is selected";
         }},
        {3300,
         [] {
             EXPECT_TRUE(Global(Var::LanternLit));
             EXPECT_EQ(Count(kOiledWick), 0) << "used up on the lantern";
             EXPECT_FALSE(Global(Var::DoorOpen));
         }},
        {3800,
         [] {
             EXPECT_EQ(State(), fw::GameState::DialogOptions);
             fw::PlayerInput* input = fw::KickStarter::playerInput();
             ASSERT_NE(input, nullptr);
             ASSERT_NE(input->activeConversation.get(), nullptr);
             EXPECT_EQ(input->activeConversation.get()->GetCount(), 4) << "the lantern option is offered";
         }},
        {4200, [] { EXPECT_EQ(Spoken(), "I keep the moss, and the moss keeps me."); }},
        {4700, [] { EXPECT_EQ(Spoken(), "So it does. Then the door is yours."); }},
        {4900,
         [] {
             EXPECT_TRUE(Global(Var::DoorOpen));
             EXPECT_EQ(State(), fw::GameState::Normal);
         }},
        {5800,
         [] {
             EXPECT_EQ(SceneName(), "Moor");
             EXPECT_EQ(State(), fw::GameState::Cutscene) << "the closing cutscene";
         }},
        {6300,
         [] {
             EXPECT_EQ(SceneName(), "End");
             EXPECT_EQ(fw::KickStarter::player(), nullptr);
         }},
    };

    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = dir / "playthrough.txt";
    options.framesDir = dir;
    for (const auto& [frame, check] : checks) options.captureFrames.insert(frame);
    fw::Options::optionsData.reset();
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    std::int64_t frame = 0;
    while (session.Step()) {
        ++frame;
        auto at = checks.find(frame);
        if (at == checks.end()) continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        at->second();
    }
    EXPECT_GE(frame, checks.rbegin()->first);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    session.Close();

    // The frames show what the checks saw: the title's menu box, the lantern's light once it burns,
    // the open door's light, and the end card's lit glasshouse.
    auto frameAt = [&dir](std::int64_t n) {
        std::ostringstream name;
        name << "frame_" << std::setw(6) << std::setfill('0') << n << ".png";
        return engine::LoadImageFile((dir / name.str()).string());
    };
    for (const auto& [n, check] : checks) EXPECT_FALSE(frameAt(n).empty()) << n;
    const engine::Image lit = frameAt(3300), before = frameAt(2750);
    EXPECT_GT(lit.GetPixel(390, 470).r, before.GetPixel(390, 470).r) << "the lantern's glow";
    const engine::Image open = frameAt(5800);
    EXPECT_GT(open.GetPixel(1210, 450).r, 200) << "light through the open door";
    const engine::Image card = frameAt(6300);
    EXPECT_GT(card.GetPixel(640, 420).r, 200);
    fs::remove_all(dir);
}

}  // namespace
