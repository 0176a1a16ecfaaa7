// Moorglass saved in the middle and loaded again, played headless from the bundled script
// save_and_load.txt through the player's own start-up: New game, the start cutscene skipped (the
// autosave follows it), the door tried too early, the flask taken, the keeper asked who she is, then
// the pause menu's Save into a new slot, Quit to title, the title's Load of that save, the rest of
// the puzzle to the end card and back to the title, whose Continue loads the latest save again.
// Everything held at the save (items, variables, the conversation's chosen options, the wanderer's
// place, the music) must be there after each load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/play_session.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/dialogue/conversation.h"
#include "fw/persistence/options.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/menu_saves_list.h"
#include "fw/ui/menus/player_menus.h"
#include "log_capture.h"
#include "moorglass_play.h"

namespace {

namespace fs = std::filesystem;
using namespace moorglass;

const fs::path kSaveAndLoadScript = fs::path(FW_SOURCE_DIR) / "games/moorglass/save_and_load.txt";

// What a save of the moor must bring back.
struct Held {
    std::vector<int> items;  // the wick, the flask, the oiled wick
    std::vector<bool> variables;
    std::vector<bool> chosen;  // the keeper's options already chosen, in order
    std::vector<bool> offered;
    engine::Vector3 wanderer;
    int music = -1;

    static Held Now() {
        Held h;
        for (int item : {kWick, kFlask, kOiledWick}) h.items.push_back(Count(item));
        for (Var v : {Var::WalkBegun, Var::FlaskTaken, Var::LanternLit, Var::DoorOpen})
            h.variables.push_back(Global(v));
        if (engine::Object* talk = engine::World::Instance().Find("KeeperTalk"))
            if (auto* conversation = talk->GetComponent<fw::Conversation>())
                for (const fw::ButtonDialog& option : conversation->options) {
                    h.chosen.push_back(option.hasBeenChosen);
                    h.offered.push_back(option.isOn);
                }
        if (fw::Player* player = fw::KickStarter::player())
            h.wanderer = player->object()->transform().position();
        h.music = MusicTrack();
        return h;
    }
};

void ExpectTheSame(const Held& was, const Held& now) {
    EXPECT_EQ(now.items, was.items);
    EXPECT_EQ(now.variables, was.variables);
    EXPECT_EQ(now.chosen, was.chosen);
    EXPECT_EQ(now.offered, was.offered);
    EXPECT_NEAR(now.wanderer.x, was.wanderer.x, 0.01f);
    EXPECT_NEAR(now.wanderer.y, was.wanderer.y, 0.01f);
    EXPECT_EQ(now.music, was.music);
}

fw::Menu* MenuNamed(const std::string& name) {
    fw::PlayerMenus* menus = fw::KickStarter::playerMenus();
    return menus ? menus->GetMenuWithName(name) : nullptr;
}

bool ContinueClickable() {
    fw::Menu* title = MenuNamed("Title");
    fw::MenuElement* button = title ? title->GetElementWithName("Continue") : nullptr;
    return button && button->isClickable;
}

TEST(SaveAndLoadTest, ASaveMadeMidwayLoadsBackFromTheTitleAndContinueLoadsTheLatest) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_save_and_load_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    UserDataFolder userData(dir / "user");

    Held atSave;
    std::shared_ptr<engine::Texture> thumbnail;
    const Checks checks = {
        {130, [] { EXPECT_EQ(State(), fw::GameState::Cutscene) << "the start cutscene"; }},
        {190,
         [] {
             EXPECT_EQ(State(), fw::GameState::Normal) << "the start cutscene was skipped";
             fw::SaveSystem* saves = fw::KickStarter::saveSystem();
             ASSERT_NE(saves, nullptr);
             EXPECT_TRUE(saves->DoesSaveExist(0)) << "the autosave after the start cutscene";
         }},
        {400,
         [] {
             EXPECT_EQ(State(), fw::GameState::Cutscene);
             EXPECT_EQ(Spoken().rfind("Locked.", 0), 0u) << Spoken();
         }},
        {950,
         [] {
             EXPECT_EQ(SceneName(), "Moor") << "the door refused";
             EXPECT_EQ(State(), fw::GameState::Normal);
             EXPECT_FALSE(Global(Var::DoorOpen));
         }},
        {1700, [] { EXPECT_EQ(Count(kFlask), 1); }},
        {2100, [] { EXPECT_EQ(State(), fw::GameState::DialogOptions); }},
        {3000,
         [] {
             EXPECT_EQ(State(), fw::GameState::Normal) << "the conversation is over";
             const Held now = Held::Now();
             EXPECT_EQ(now.chosen, (std::vector<bool>{true, false, false, true}));
         }},
        {3295,
         [&atSave] {
             fw::Menu* save = MenuNamed("Save");
             ASSERT_NE(save, nullptr);
             EXPECT_TRUE(save->IsOn());
             EXPECT_EQ(State(), fw::GameState::Paused);
             atSave = Held::Now();
         }},
        {3320,
         [&thumbnail] {
             fw::SaveSystem* saves = fw::KickStarter::saveSystem();
             ASSERT_NE(saves, nullptr);
             EXPECT_TRUE(saves->DoesSaveExist(1)) << "saved into a new slot";
             thumbnail = saves->GetSaveSlotScreenshot(0, 1, true);
             EXPECT_NE(thumbnail, nullptr) << "with a thumbnail";
             EXPECT_FALSE(MenuNamed("Save")->IsEnabled()) << "the list closes";
             EXPECT_EQ(State(), fw::GameState::Normal) << "play goes on";
         }},
        {3550,
         [] {
             EXPECT_EQ(SceneName(), "Title");
             EXPECT_TRUE(ContinueClickable()) << "there are saves to continue";
         }},
        {3665,
         [] {
             fw::Menu* load = MenuNamed("Load");
             ASSERT_NE(load, nullptr);
             EXPECT_TRUE(load->IsOn());
             auto* list = dynamic_cast<fw::MenuSavesList*>(load->GetElementWithName("Slots"));
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->numSlots, 2);
             EXPECT_EQ(list->GetLabel(0, 0).rfind("Autosave", 0), 0u) << list->GetLabel(0, 0);
             EXPECT_EQ(list->GetLabel(1, 0).rfind("Save 1", 0), 0u) << list->GetLabel(1, 0);
             for (int slot = 0; slot < 2; ++slot) EXPECT_NE(list->GetSlotTexture(slot), nullptr) << slot;
         }},
        {3800,
         [&atSave] {
             EXPECT_EQ(SceneName(), "Moor");
             EXPECT_EQ(State(), fw::GameState::Normal);
             EXPECT_FALSE(MenuNamed("Load")->IsEnabled());
             ExpectTheSame(atSave, Held::Now());
         }},
        {4100, [] { EXPECT_EQ(Count(kOiledWick), 1); }},
        {4700, [] { EXPECT_TRUE(Global(Var::LanternLit)); }},
        {5700, [] { EXPECT_TRUE(Global(Var::DoorOpen)); }},
        {6900, [] { EXPECT_EQ(SceneName(), "End"); }},
        {7850,
         [] {
             EXPECT_EQ(SceneName(), "Title") << "the end card leads back to the title";
             EXPECT_TRUE(ContinueClickable());
         }},
        {8300,
         [&atSave] {
             EXPECT_EQ(SceneName(), "Moor") << "Continue loaded the latest save";
             EXPECT_EQ(State(), fw::GameState::Normal);
             ExpectTheSame(atSave, Held::Now());
         }},
    };

    apps::PlaySession session;
    const std::int64_t frame =
        PlayScript(session, kSaveAndLoadScript, dir, {3295, 3320, 3665, 3800, 8300}, checks);
    EXPECT_GE(frame, checks.rbegin()->first);
    EXPECT_EQ(atSave.items, (std::vector<int>{1, 1, 0})) << "the wick and the flask, carried at the save";
    EXPECT_EQ(atSave.variables, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(atSave.music, 1) << "the moor's music";
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    session.Close();

    // The frames: the save list over the room, then the room without it; the thumbnail, a quarter of
    // the screen, was taken of the room alone, without the list's dark panel.
    const engine::Image listed = FrameAt(dir, 3295), saved = FrameAt(dir, 3320);
    ASSERT_FALSE(listed.empty());
    ASSERT_FALSE(saved.empty());
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->image().width(), 320);
    const engine::Rgba8 panel = listed.GetPixel(900, 400), room = saved.GetPixel(900, 400),
                        small = thumbnail->image().GetPixel(225, 100);
    EXPECT_LT(panel.g + 20, room.g) << "the list's panel dims the room";
    EXPECT_NEAR(small.g, room.g, 16);
    EXPECT_NEAR(small.b, room.b, 16);
    fs::remove_all(dir);
}

}  // namespace
