// Making a character the player, in fixture games started the way the player app starts them: a
// player that is not local to its scene goes with the game from scene to scene (and the new scene's
// own copy of it gives way), a player placed in its scene takes over from every other one, and with
// player switching each player keeps its own inventory unless the settings share it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/persistence/options_file_handler.h"
#include "fw/persistence/save_file_handler.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/scenes/scene_changer.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace {

// Save slots in memory, written at once on the main thread.
class MemorySlots final : public fw::iSaveFileHandler {
  public:
    std::map<int, std::string> texts;

    std::string GetDefaultSaveLabel(int saveID) override { return "Save " + std::to_string(saveID); }
    void DeleteAll(int) override { texts.clear(); }
    bool Delete(const fw::SaveFile& f) override { return texts.erase(f.saveID) > 0; }
    bool SupportsSaveThreading() override { return false; }
    void Save(const fw::SaveFile& f, const std::string& data, fw::iSaveRequestListener& listener) override {
        texts[f.saveID] = data;
        listener.OnFinishSaveRequest(f, true);
    }
    std::string Load(const fw::SaveFile& f, bool) override {
        auto it = texts.find(f.saveID);
        return it == texts.end() ? "" : it->second;
    }
    std::vector<fw::SaveFile> GatherSaveFiles(int profileID) override {
        std::vector<fw::SaveFile> out;
        for (const auto& [id, text] : texts)
            out.emplace_back(id, profileID, GetDefaultSaveLabel(id), "", nullptr, "", id);
        return out;
    }
    std::optional<fw::SaveFile> GetSaveFile(int saveID, int profileID) override {
        if (!texts.count(saveID)) return std::nullopt;
        return fw::SaveFile(saveID, profileID, GetDefaultSaveLabel(saveID), "", nullptr, "", saveID);
    }
    std::optional<std::vector<fw::SaveFile>> GatherImportFiles(int, int, std::string_view,
                                                               std::string_view) override {
        return std::vector<fw::SaveFile>{};
    }
    void SaveScreenshot(const fw::SaveFile&) override {}
};

class SetPlayerTest : public fwtest::WorldTest {
  protected:
    static constexpr double kFrame = 0.02;

    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
        fw::SaveSystem::saveFileHandlerOverride.reset();
        fw::Options::optionsFileHandlerOverride.reset();
        fw::Options::optionsData.reset();
        game.reset();
    }
    static void Clean() {
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // Loads the fixture game, lets `change` alter its settings, and starts its first scene.
    void StartGame(const std::string& folder,
                   const std::function<void(fw::SettingsManager&)>& change = nullptr) {
        Clean();
        apps::RegisterAllClasses();
        fw::ContentErrors errors;
        game = fw::Game::Load(folder, errors);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        if (change) {
            auto references = std::make_shared<fw::References>(*fw::Resource::referencesAsset());
            auto settings = std::make_shared<fw::SettingsManager>(*references->settingsManager.get());
            change(*settings);
            references->settingsManager.Set("managers/settings.json", settings);
            fw::Resource::SetReferences(references);
            fw::KickStarter::SetSettingsManager(nullptr);
        }
        game->Install(world());
        backend = std::make_unique<engine::HeadlessBackend>(kFrame);
        world().SetBackend(backend.get());
        world().LoadScene(0);
        Frames(2);
    }
    void Frames(int n) { fwtest::WorldTest::Frames(n, kFrame); }

    void ChangeSceneTo(int index) {
        fw::SceneChanger* changer = fw::KickStarter::sceneChanger();
        ASSERT_NE(changer, nullptr);
        ASSERT_TRUE(changer->ChangeScene(index, false));
        Frames(3);
        ASSERT_EQ(world().activeScene()->buildIndex(), index);
    }

    std::vector<fw::Player*> Players() { return world().FindObjectsOfType<fw::Player>(); }
    fw::Player* Named(const std::string& name) {
        for (fw::Player* p : Players())
            if (p->object()->name() == name) return p;
        return nullptr;
    }
    static bool Survives(const fw::Player& player) {
        return player.object()->scene() == engine::World::Instance().persistentScene();
    }

    static fw::RuntimeInventory& Inventory() { return *fw::KickStarter::runtimeInventory(); }
    // The item IDs the current player carries, in order.
    static std::vector<int> Carried() {
        std::vector<int> ids;
        for (int id = 0; id < 3; ++id)
            if (Inventory().IsCarryingItem(id)) ids.push_back(id);
        return ids;
    }
    static void SwitchTo(int playerID) { fw::KickStarter::playerPort().SwitchToPlayer(playerID); }

    std::unique_ptr<fw::Game> game;
    std::unique_ptr<engine::HeadlessBackend> backend;
};

constexpr int kCandle = 0, kKey = 1, kMap = 2;

// Every room of the scenes fixture has its own player 0: the one the game started with walks
// through each door, and the rooms' own copies give way to it.
TEST_F(SetPlayerTest, APlayerKeptAcrossSceneChangesIsTheOnlyPlayerInEachRoom) {
    StartGame(FW_FIXTURES_DIR "/scenes");
    fw::Player* first = fw::KickStarter::player();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Survives(*first));
    const engine::Object* firstObject = first->object();

    for (int room : {1, 2, 0}) {
        ChangeSceneTo(room);
        SCOPED_TRACE("room " + std::to_string(room));
        const std::vector<fw::Player*> players = Players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0]->object(), firstObject);
        EXPECT_EQ(fw::KickStarter::player(), players[0]);
        EXPECT_TRUE(Survives(*players[0]));
    }
}

TEST_F(SetPlayerTest, ALocalPlayerRemovesTheOthersAndOverridesTheDefault) {
    fwtest::LogCapture log;
    StartGame(FW_FIXTURES_DIR "/setplayer/local");
    fw::Player* visitor = fw::KickStarter::player();
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->object()->name(), "Visitor");
    EXPECT_EQ(visitor->ID, -2);  // -2 minus the build index of the scene it was placed in
    EXPECT_FALSE(Survives(*visitor));
    EXPECT_TRUE(
        log.Contains("Local player Visitor found - this will override the default, Hero, for the "
                     "duration of scene Parlour"));
    // The lodger (and no spawned default player) is gone.
    const std::vector<fw::Player*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], visitor);
}

TEST_F(SetPlayerTest, SwitchingPlayersSwapsTheirInventoriesUnlessTheyAreShared) {
    struct Case {
        bool shareInventory;
        std::vector<int> bramFirst, annaAgain, bramAgain;
    };
    const Case cases[] = {
        {false, {}, {kCandle, kKey}, {kMap}},
        {true, {kCandle, kKey}, {kCandle, kKey, kMap}, {kCandle, kKey, kMap}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shareInventory ? "shared" : "separate");
        StartGame(FW_FIXTURES_DIR "/setplayer/switching",
                  [&](fw::SettingsManager& s) { s.shareInventory = c.shareInventory; });
        ASSERT_NE(fw::KickStarter::player(), nullptr);
        EXPECT_EQ(fw::KickStarter::player()->ID, 0);
        // The first player keeps the start items.
        EXPECT_EQ(Carried(), std::vector<int>{kCandle});
        Inventory().Add(kKey);
        Inventory().SelectItemByID(kKey);

        SwitchTo(1);
        ASSERT_EQ(fw::KickStarter::player()->ID, 1);
        EXPECT_EQ(Carried(), c.bramFirst);
        // Only a swap gives up the selection.
        EXPECT_EQ(Inventory().SelectedInstance() == nullptr, !c.shareInventory);
        Inventory().Add(kMap);

        SwitchTo(0);
        EXPECT_EQ(Carried(), c.annaAgain);
        SwitchTo(1);
        EXPECT_EQ(Carried(), c.bramAgain);
        TearDown();
        fwtest::WorldTest::SetUp();
    }
}

// With switching, the player goes up to the attic with what it carries, and the attic's own Anna
// gives way to it.
TEST_F(SetPlayerTest, ASwitchedToPlayerKeepsItsInventoryThroughASceneChange) {
    StartGame(FW_FIXTURES_DIR "/setplayer/switching");
    SwitchTo(1);
    Inventory().Add(kMap);
    SwitchTo(0);
    Inventory().Add(kKey);
    fw::Player* anna = fw::KickStarter::player();
    ASSERT_NE(anna, nullptr);

    ChangeSceneTo(1);
    ASSERT_EQ(fw::KickStarter::player(), anna);
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(Carried(), (std::vector<int>{kCandle, kKey}));
}

// The players not in control keep their items in a saved game: a load gives each player back what it
// carried when the game was saved.
TEST_F(SetPlayerTest, ASavedGameKeepsTheInventoryOfEachPlayer) {
    fw::Options::optionsFileHandlerOverride = std::make_shared<fw::OptionsFileHandler_SystemFile>(
        "SetPlayer", ".save", std::make_shared<engine::MemoryFileSystem>(), "data");
    fw::SaveSystem::saveFileHandlerOverride = std::make_shared<MemorySlots>();
    StartGame(FW_FIXTURES_DIR "/setplayer/switching");
    fw::SaveSystem* saves = fw::KickStarter::saveSystem();
    ASSERT_NE(saves, nullptr);
    Inventory().Add(kKey);
    SwitchTo(1);
    Inventory().Add(kMap);
    saves->SaveGame(1);
    Frames(3);
    ASSERT_FALSE(saves->IsSaving());

    // Anna drops the key after the save.
    SwitchTo(0);
    Inventory().Remove(kKey);
    SwitchTo(1);
    ASSERT_TRUE(saves->LoadGame(1));
    Frames(3);
    ASSERT_EQ(fw::KickStarter::player()->ID, 1);
    EXPECT_EQ(Carried(), std::vector<int>{kMap});
    SwitchTo(0);
    EXPECT_EQ(Carried(), (std::vector<int>{kCandle, kKey}));
}

}  // namespace
