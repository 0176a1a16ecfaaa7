// The save system over the saves fixture game (two rooms), with slots kept in memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <thread>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/draw_list.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "fw/actions/action_list.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/characters/steps/action_player_teleport_inactive.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/dialogue/conversation.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/options.h"
#include "fw/persistence/remember/remember_classes.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/save_settings.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/persistence/saves/steps/action_manage_saves.h"
#include "fw/persistence/saves/steps/action_save_check.h"
#include "fw/persistence/saves/steps/action_save_handle.h"
#include "fw/persistence/saves/steps/save_classes.h"
#include "fw/persistence/serializer.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_classes.h"
#include "fw/scenes/steps/scene_step_classes.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/menu_saves_list.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace {

using fw::FileAccessState;
using fw::SaveFile;
using fw::SaveSystem;

// Plays a small game, saves it, changes its state, loads it again and compares variables, items,
// positions, scenes and menus with what was saved. SaveSystemTest builds the game over an
// in-memory slot storage and options file, and its helpers run frames until a save or scene change
// is done. Events records the order in which saving and loading events are raised, so a test can
// tell a refused request from one that failed later. SavesMenusTest and TwoPlayerSaveTest build on
// that fixture for saves lists and for players in different scenes. Much of the state is static,
// so set-up and tear-down both clear it.
constexpr int kHall = 0;
constexpr int kGarden = 1;
constexpr int kVisits = 0;
constexpr int kKey = 1;

// Slots in memory. `threadSafe` says whether Save may run on a worker thread; `failWrites` makes
// every write fail. Times are given per slot (seconds since 2015).
class MemoryStorage final : public fw::iSaveFileHandler {
  public:
    // Serialised saves by slot ID. Tests read these texts to see what was stored, and write into
    // them to plant damaged or filler saves without going through the save system.
    std::map<int, std::string> texts;
    std::map<int, int> seconds;
    bool threadSafe = true;
    bool failWrites = false;
    int nextSeconds = 400000000;  // past 2027: the stored keys are negative
    // Set at the start of Save, even when the write is made to fail, so that a test can compare it
    // with its own thread once the save is over.
    std::thread::id lastWriteThread;

    std::string GetDefaultSaveLabel(int saveID) override {
        return saveID == 0 ? "Autosave" : "Save " + std::to_string(saveID);
    }
    void DeleteAll(int) override { texts.clear(); }
    bool Delete(const SaveFile& f) override { return texts.erase(f.saveID) > 0; }
    bool SupportsSaveThreading() override { return threadSafe; }
    // The listener is told on whichever thread runs this, before the method returns. Carrying the
    // result back to the main thread is therefore left to the save system, and the threading test
    // checks that. A failed write leaves the old text and time of the slot as they were and
    // reports false.
    void Save(const SaveFile& f, const std::string& data, fw::iSaveRequestListener& listener) override {
        lastWriteThread = std::this_thread::get_id();
        if (!failWrites) {
            texts[f.saveID] = data;
            // The count goes up by one per successful write, so saves made within the same real
            // second still have a definite order. The first save gets 400000001, the next
            // 400000002.
            seconds[f.saveID] = ++nextSeconds;
        }
        listener.OnFinishSaveRequest(f, !failWrites);
    }
    // The file name "import", which GatherImportFiles gives its entries, selects the import map;
    // other names read the game's own slots. A slot that is not there gives an empty text, the
    // same as a slot whose text is empty.
    std::string Load(const SaveFile& f, bool) override {
        const auto& from = f.fileName == "import" ? imports : texts;
        auto it = from.find(f.saveID);
        return it == from.end() ? "" : it->second;
    }
    // Another game's saves, offered for importing.
    std::map<int, std::string> imports;
    // Slots come out in ascending ID, the order of the map, so any other order seen by a test is
    // made by the save system. Looking up a missing thumbnail or time with [] inserts a null or a
    // 0, which is what a slot planted straight into texts reports. The autosave is listed with
    // time 0.
    std::vector<SaveFile> GatherSaveFiles(int profileID) override {
        std::vector<SaveFile> out;
        for (const auto& [id, text] : texts)
            out.emplace_back(id, profileID, GetDefaultSaveLabel(id), "slot" + std::to_string(id),
                             thumbnails[id], "", id == 0 ? 0 : seconds[id]);
        return out;
    }
    std::optional<SaveFile> GetSaveFile(int saveID, int profileID) override {
        if (!texts.count(saveID)) return std::nullopt;
        return SaveFile(saveID, profileID, GetDefaultSaveLabel(saveID), "", nullptr, "", seconds[saveID]);
    }
    // The profile is passed on to the entries, but the other arguments are ignored: whatever a
    // test put into imports is offered, in ascending ID.
    std::optional<std::vector<SaveFile>> GatherImportFiles(int profileID, int, std::string_view,
                                                           std::string_view) override {
        std::vector<SaveFile> out;
        for (const auto& [id, text] : imports)
            out.emplace_back(id, profileID, "Import", "import", nullptr, "", 0);
        return out;
    }
    void SaveScreenshot(const SaveFile& f) override { thumbnails[f.saveID] = f.screenShot; }
    std::map<int, std::shared_ptr<engine::Texture>> thumbnails;
};

// Records events as short texts for as long as the object lives. The callbacks capture this, so an
// instance has to stay where it was constructed and must not be copied or moved. Tests create it
// after their preparatory saves and scene changes, which keeps those out of the list.
struct Events {
    std::vector<std::string> seen;
    // Declared after seen and therefore destroyed before it, since members are destroyed in
    // reverse order; the list outlives the subscriptions that write to it.
    fw::Subscription a, b, c, d, e, f;
    Events() {
        a = fw::EventManager::OnBeforeSaving.Subscribe(
            [this](int id) { seen.push_back("save before " + std::to_string(id)); });
        // A null file is recorded as -9, an ID no test uses, so that it shows up as a mismatch
        // instead of being dereferenced.
        b = fw::EventManager::OnFinishSaving.Subscribe(
            [this](SaveFile* f) { seen.push_back("save after " + std::to_string(f ? f->saveID : -9)); });
        c = fw::EventManager::OnFailSaving.Subscribe(
            [this](int id) { seen.push_back("save fail " + std::to_string(id)); });
        d = fw::EventManager::OnBeforeLoading.Subscribe(
            [this](SaveFile* f) { seen.push_back("load before " + std::to_string(f ? f->saveID : -9)); });
        e = fw::EventManager::OnFinishLoading.Subscribe([this] { seen.push_back("load after"); });
        f = fw::EventManager::OnFailLoading.Subscribe(
            [this](int id) { seen.push_back("load fail " + std::to_string(id)); });
    }
};

// Common fixture: loads the saves game, installs it into the test world and redirects both the
// slots and the options to memory. It does not enter a scene by itself, so a test can change
// settings or replace the storage first and then call StartGame.
class SaveSystemTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        fwtest::WorldTest::SetUp();
        // The settings manager, resources and variables are static, so whatever was left in the
        // process is cleared before the game is loaded and installed.
        Clean();
        fw::ClassRegistry& classes = fw::ClassRegistry::Global();
        apps::RegisterAllClasses(classes);  // every class, as the player app registers them
        fw::ContentErrors errors;
        game = fw::Game::Load(FW_FIXTURES_DIR "/saves", errors, classes);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());
        optionsFiles = std::make_shared<engine::MemoryFileSystem>();
        // Labels and the last save ID live in the options, apart from the slot texts. With a
        // memory file system behind them they start empty in each test and leave nothing on disk.
        fw::Options::optionsFileHandlerOverride =
            std::make_shared<fw::OptionsFileHandler_SystemFile>("Saves", ".save", optionsFiles, "data");
        storage = std::make_shared<MemoryStorage>();
        // Put in place before StartGame loads a scene. A test may overwrite the override
        // afterwards, as the one that saves to real files does; TearDown resets it either way.
        SaveSystem::saveFileHandlerOverride = storage;
    }
    // The world is torn down while the game still exists, because scene builders set by some tests
    // call through game. The game is released last.
    void TearDown() override {
        fwtest::WorldTest::TearDown();
        Clean();
        SaveSystem::saveFileHandlerOverride.reset();
        fw::Options::optionsFileHandlerOverride.reset();
        fw::Options::optionsData.reset();
        game.reset();
    }
    static void Clean() {
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }
    // Works on copies, so the settings object the game was loaded with is not altered. References
    // is copied first, its settings are copied and changed, and the new pair is installed.
    // Clearing the KickStarter's settings manager at the end drops the one it held, so that the
    // changed settings are the ones found next.
    void ChangeSettings(const std::function<void(fw::SettingsManager&)>& change) {
        auto references = std::make_shared<fw::References>(*fw::Resource::referencesAsset());
        auto settings = std::make_shared<fw::SettingsManager>(*references->settingsManager.get());
        change(*settings);
        references->settingsManager.Set("managers/settings.json", settings);
        fw::Resource::SetReferences(references);
        fw::KickStarter::SetSettingsManager(nullptr);
    }
    // The assertion here ends just this helper, not the calling test: a missing save system is
    // reported as a fatal failure, yet the caller's next line still runs.
    void StartGame(int scene = kHall) {
        world().LoadScene(scene);
        Frames(2);
        ASSERT_NE(saves(), nullptr);
    }
    void Frames(int n = 1) { fwtest::WorldTest::Frames(n, 0.02); }

    static SaveSystem* saves() { return fw::KickStarter::saveSystem(); }
    static int Visits() { return fw::GlobalVariables::GetVariable(kVisits)->IntegerValue(); }
    static void SetVisits(int v) { fw::GlobalVariables::GetVariable(kVisits)->SetIntegerValue(v); }
    // Looked up afresh on each call, because a scene change or load can replace the object and a
    // kept pointer would be stale.
    engine::Object* Crate() { return world().Find("Crate"); }
    std::string activeName() { return world().activeScene() ? world().activeScene()->name() : ""; }

    // Saves into `id` and lets the save complete.
    void SaveInto(int id) {
        // Runs at most 20 frames, so a save that never ends fails the test instead of hanging it.
        // The check is that saving has ended, not that it succeeded; the failed-write test depends
        // on this.
        saves()->SaveGame(id);
        for (int i = 0; i < 20 && saves()->IsSaving(); ++i) Frames(1);
        ASSERT_FALSE(saves()->IsSaving());
    }

    std::unique_ptr<fw::Game> game;
    std::shared_ptr<engine::MemoryFileSystem> optionsFiles;
    std::shared_ptr<MemoryStorage> storage;
};

TEST_F(SaveSystemTest, NewSaveIDsFillTheFirstGapAfterTheLowestAndStopBelowFifty) {
    StartGame();
    struct Case {
        std::vector<int> found;
        int expected;
    };
    // The search starts from the lowest ID found, and gaps below it are not used. {0, 1, 2, 5}
    // gives 3, the first gap after 0, but {4} gives 5 and not 1. The autosave's 0 counts as a
    // start, so {0} gives 1, as does an empty list.
    const Case cases[] = {{{}, 1}, {{0, 1, 2, 5}, 3}, {{4}, 5}, {{3, 4}, 5}, {{0}, 1}, {{1, 2, 3}, 4}};
    for (const Case& c : cases) {
        saves()->foundSaveFiles.clear();
        // The list is filled directly, without storage, so that the result depends on the IDs
        // alone.
        for (int id : c.found) saves()->foundSaveFiles.emplace_back(id, 0, "", "", nullptr, "", 0);
        EXPECT_EQ(saves()->NewSaveID(), c.expected) << testing::PrintToString(c.found);
    }

    // With slots 1 to 49 taken the next ID would be 50, which slot storage never lists: refused.
    ChangeSettings([](fw::SettingsManager& s) { s.maxSaves = 50; });
    // 49 slots are still below the limit of 50 set above, so the number of saves is not what
    // refuses the next one; its ID is.
    for (int id = 1; id < 50; ++id) storage->texts[id] = "x";
    saves()->GatherSaveFiles();
    Events events;
    fwtest::LogCapture log;
    saves()->SaveNewGame();
    // A refused new save raises the fail event with the ID it would have used, and no "save
    // before" comes ahead of it.
    EXPECT_EQ(events.seen, std::vector<std::string>{"save fail 50"});
    EXPECT_FALSE(storage->texts.count(50));
    EXPECT_FALSE(saves()->CanSaveNewGame());
}

TEST_F(SaveSystemTest, SlotsAreListedAutosaveFirstThenNewestWithTheirStoredLabels) {
    StartGame();
    SaveInto(3);
    SaveInto(1);
    saves()->SaveAutoSave();
    Frames(1);
    saves()->SaveGame(2, true, "By the well");
    Frames(1);
    std::vector<int> order;
    for (const SaveFile& f : saves()->foundSaveFiles) order.push_back(f.saveID);
    // The write times rise in the order 3, 1, autosave, 2. Newest first would give 2, autosave, 1,
    // 3, but the autosave is moved to the front, which leaves 0, 2, 1, 3.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));
    // The last argument chooses how the slot is found. With true the second argument is a save ID,
    // here 2; with false, as on the next line, the first is a position in the list, and position 2
    // holds ID 1.
    EXPECT_EQ(saves()->GetSaveSlotLabel(0, 2, true), "By the well");
    EXPECT_EQ(saves()->GetSaveSlotLabel(2, 0, false), "Save 1");
    ASSERT_NE(saves()->GetAutosaveSlot(), nullptr);

    // Saving again without overwriting the label keeps the player's label; renaming changes only the
    // options record.
    saves()->SaveGame(2, false, "");
    Frames(1);
    EXPECT_EQ(saves()->GetSaveSlotLabel(0, 2, true), "By the well");
    const std::string before = storage->texts[2];
    // The label has a bar and a colon in it, so a text format that used either as a separator
    // without escaping it would cut the label short. Gathering the slots again below shows that it
    // comes back whole from the options.
    saves()->RenameSaveByID("Moor|edge: dusk", 2);
    EXPECT_EQ(storage->texts[2], before);
    saves()->GatherSaveFiles();
    EXPECT_EQ(saves()->GetSaveSlotLabel(0, 2, true), "Moor|edge: dusk");
}

TEST_F(SaveSystemTest, MaxSavesRefusesANewSlotButStillOverwrites) {
    ChangeSettings([](fw::SettingsManager& s) { s.maxSaves = 2; });
    StartGame();
    SaveInto(1);
    SaveInto(2);
    Events events;
    fwtest::LogCapture log;
    saves()->SaveNewGame();
    EXPECT_TRUE(log.Contains("Cannot save - maximum number of save files has already been reached.",
                             engine::LogLevel::Warning));
    SaveInto(2);
    // With IDs 1 and 2 taken the refused save would have been 3, hence "save fail 3". The
    // overwrite of 2 then passes although the list is full, since it adds no slot.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"save fail 3", "save before 2", "save after 2"}));
}

TEST_F(SaveSystemTest, AFailedWriteRaisesFailAndLeavesTheSlotsAndHistoryAlone) {
    StartGame();
    SaveInto(1);
    storage->failWrites = true;
    Events events;
    SaveInto(2);
    // The "before" event is raised ahead of the write, so a write that fails has both events,
    // unlike a request that is refused outright.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"save before 2", "save fail 2"}));
    EXPECT_EQ(saves()->GetNumSlots(), 1);
    // The last save ID moves on only after a successful write. If it moved earlier, continuing the
    // game would point at slot 2, which does not exist.
    EXPECT_EQ(fw::Options::optionsData->lastSaveID, 1);
}

TEST_F(SaveSystemTest, LoadingInTheSameSceneRestoresVariablesInventoryAndSceneObjects) {
    StartGame();
    SetVisits(3);
    fw::KickStarter::runtimeInventory()->Add(kKey);
    Crate()->transform().SetPosition({4, 5, 0});
    SaveInto(1);

    SetVisits(9);
    // The movement method is the setting that changes while playing (a system-lock step).
    const_cast<fw::SettingsManager*>(fw::KickStarter::settingsManager())->movementMethod =
        fw::MovementMethod::PointAndClick;
    // The whole collection is replaced by an empty one, so the key counted after the load can only
    // come from the save.
    fw::KickStarter::runtimeInventory()->playerInvCollection = fw::InvCollection();
    Crate()->transform().SetPosition({-7, 0, 0});
    Events events;
    ASSERT_TRUE(saves()->LoadGame(1));
    // The save was made in the scene that is already open, so no scene change has to be waited for
    // and a fixed two frames are enough.
    Frames(2);
    EXPECT_EQ(activeName(), "Hall");
    EXPECT_EQ(Visits(), 3);
    EXPECT_EQ(fw::KickStarter::runtimeInventory()->GetCount(kKey), 1);
    EXPECT_NEAR(Crate()->transform().position().x, 4, 1e-4);
    EXPECT_EQ(fw::KickStarter::settingsManager()->movementMethod, fw::MovementMethod::None);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load before 1", "load after"}));
    EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::No);
}

TEST_F(SaveSystemTest, LoadingASaveOfAnotherSceneChangesSceneFirst) {
    StartGame();
    SetVisits(5);
    SaveInto(1);
    fw::KickStarter::sceneChanger()->ChangeScene(kGarden, true);
    for (int i = 0; i < 20 && activeName() != "Garden"; ++i) Frames(1);
    ASSERT_EQ(activeName(), "Garden");
    // The value differs from the saved 5, so finding 5 after the load shows that the variables
    // were restored and did not just survive the scene change.
    SetVisits(11);

    Events events;
    ASSERT_TRUE(saves()->LoadGame(1));
    // The loop ends as soon as the Hall is the active scene; the three frames after it give the
    // load time to finish there before the results are checked.
    for (int i = 0; i < 30 && activeName() != "Hall"; ++i) Frames(1);
    Frames(3);
    EXPECT_EQ(activeName(), "Hall");
    EXPECT_EQ(Visits(), 5);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load before 1", "load after"}));
    EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::No);
}

TEST_F(SaveSystemTest, ASaveWrittenOnTheWorkerCompletesOnTheMainThread) {
    ChangeSettings([](fw::SettingsManager& s) { s.saveWithThreading = true; });
    StartGame();
    // Both passes have threading switched on in the settings. In the second the storage says it
    // cannot be written from a worker, and the save has to fall back to the main thread.
    for (bool threadSafe : {true, false}) {
        storage->threadSafe = threadSafe;
        // A different value per pass shows that the text examined at the end was written by this
        // pass, since both save into slot 1.
        SetVisits(threadSafe ? 21 : 22);
        Events events;
        std::thread::id completedOn;
        fw::Subscription done = fw::EventManager::OnFinishSaving.Subscribe(
            [&](SaveFile*) { completedOn = std::this_thread::get_id(); });
        saves()->SaveGame(1);
        // Right after SaveGame returns only the "before" event may have been raised. This holds in
        // both passes: even a write made on the main thread reports its end later.
        EXPECT_EQ(events.seen, std::vector<std::string>{"save before 1"});
        for (int i = 0; i < 200 && saves()->IsSaving(); ++i) {
            Frames(1);
            // Frames run as fast as the test can call them, so the sleep gives the worker real
            // time to write. With 200 rounds the wait is bounded at a little over 200 milliseconds
            // of sleeping.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(events.seen, (std::vector<std::string>{"save before 1", "save after 1"}));
        EXPECT_EQ(completedOn, std::this_thread::get_id());
        // The left side is true when the write ran on the test's own thread, which is expected
        // exactly when the storage is not thread-safe.
        EXPECT_EQ(storage->lastWriteThread == std::this_thread::get_id(), !threadSafe);
        auto read = fw::ExtractMainData(storage->texts[1], *SaveSystem::FileFormatHandler());
        ASSERT_TRUE(read);
        EXPECT_NE(read->mainData.runtimeVariablesData.find(threadSafe ? "21" : "22"), std::string::npos);
    }
}

TEST_F(SaveSystemTest, ASaveAskedForDuringALoadWaitsForIt) {
    StartGame();
    SaveInto(1);
    fw::KickStarter::sceneChanger()->ChangeScene(kGarden, true);
    for (int i = 0; i < 20 && activeName() != "Garden"; ++i) Frames(1);
    Events events;
    ASSERT_TRUE(saves()->LoadGame(1));
    // The save belongs to the Hall while the Garden is open, so the load is still under way after
    // LoadGame returns. That leaves a window in which to ask for the save.
    ASSERT_EQ(saves()->loadingGame(), fw::LoadingGame::InNewScene);
    fwtest::LogCapture log;
    saves()->SaveGame(2);
    EXPECT_TRUE(log.Contains("Delaying request to save due to the game currently loading.",
                             engine::LogLevel::Warning));
    for (int i = 0; i < 30 && saves()->IsSaving(); ++i) Frames(1);
    // The "before" event of the save comes at the request and so falls inside the load, but its
    // "after" follows the end of the load. IsSaving stays true while the save waits, which is why
    // the loop above can use it.
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"load before 1", "save before 2", "load after", "save after 2"}));
}

TEST_F(SaveSystemTest, DeletingChecksTheSlotAndMovesTheLastSaveBack) {
    StartGame();
    SaveInto(1);
    SaveInto(2);
    // Two slots are listed, so neither 5 nor -1 picks one. Both calls have to return false and
    // leave the two texts in storage.
    EXPECT_FALSE(saves()->DeleteSave(5, 0, false));
    EXPECT_FALSE(saves()->DeleteSave(-1, 0, false));
    EXPECT_EQ(storage->texts.size(), 2u);
    EXPECT_TRUE(saves()->DeleteSave(2));
    // Slot 2 was the last save; with it gone the record falls back to slot 1, which ContinueGame
    // then loads. Once that is deleted too there is nothing to continue from and the call returns
    // false.
    EXPECT_EQ(fw::Options::optionsData->lastSaveID, 1);
    SetVisits(40);
    EXPECT_TRUE(saves()->ContinueGame());
    EXPECT_TRUE(saves()->DeleteSave(1));
    EXPECT_FALSE(saves()->ContinueGame());
    EXPECT_EQ(saves()->GetNumSlots(), 0);
}

// Each damaged save gives OnLoad(Fail) with a message naming what is wrong, and nothing changes.
TEST_F(SaveSystemTest, CorruptSavesFailAndLeaveTheGameAsItWas) {
    StartGame();
    SetVisits(2);
    SaveInto(1);
    const std::string good = storage->texts[1];
    SetVisits(6);
    // The state after the save differs from the saved one in variable and position, so a load that
    // restored even part of a damaged save would show.
    Crate()->transform().SetPosition({8, 8, 0});
    fw::KickStarter::levelStorage()->StoreAllOpenLevelData();
    const auto levelsBefore = fw::KickStarter::levelStorage()->allLevelData;

    // A well-formed save whose player stands in a scene number and name that the fixture game
    // lacks. It gets through the reading and has to be refused by comparing it with the game.
    fw::SaveData otherGame;
    otherGame.playerData.emplace_back();
    otherGame.playerData[0].currentScene = 17;
    otherGame.playerData[0].currentSceneName = "Lighthouse";
    fw::SaveData noPlayer;
    std::string flipped = good;
    // Exclusive-or with a non-zero value changes a byte whatever it held, so these two steps are
    // certain to damage the text. A third of the way in lies past the format name at the start.
    flipped[flipped.size() / 3] ^= 0x5a;
    flipped[flipped.size() / 3 + 1] ^= 0x21;
    std::string absurd = good;
    // A length prefix in the binary stream becomes enormous.
    absurd.replace(12, 8, "////////");

    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // The returned handler is kept in a local because the reference taken from it is used for all
    // the cases below.
    const auto formatHandler = SaveSystem::FileFormatHandler();
    auto& format = *formatHandler;
    // The first five cases spoil the text itself: missing, cut in half, altered, under another
    // format name, or with a huge length. The last two are written by MergeSaveText and read
    // correctly, but their content cannot be used. The third field is a fragment that the logged
    // warning has to contain.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"truncated", good.substr(0, good.size() / 2), "does not read"},
        {"bit-flipped", flipped, "does not read"},
        {"wrong format name", "Json" + good.substr(6), "format"},
        {"absurd lengths", absurd, "does not read"},
        {"another game's save", fw::MergeSaveText(otherGame, {}, format), "this game does not have"},
        {"no player record", fw::MergeSaveText(noPlayer, {}, format), "player record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage->texts[1] = c.text;
        Events events;
        fwtest::LogCapture log;
        // LoadGame returns true because the slot is in the list and the attempt was made; the bad
        // content is reported through the event and the log. True therefore does not mean that the
        // game was loaded.
        EXPECT_TRUE(saves()->LoadGame(1));
        Frames(2);
        // There is no "load before" here: the text is checked ahead of that event, so its
        // listeners do not react to a load that cannot happen.
        EXPECT_EQ(events.seen, std::vector<std::string>{"load fail 1"});
        EXPECT_TRUE(log.Contains("Load failed - save file ID = 1", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains(c.message, engine::LogLevel::Warning));
        EXPECT_EQ(Visits(), 6);
        EXPECT_EQ(activeName(), "Hall");
        EXPECT_NEAR(Crate()->transform().position().x, 8, 1e-4);
        EXPECT_EQ(fw::KickStarter::levelStorage()->allLevelData.size(), levelsBefore.size());
        EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::No);
    }
}

}  // namespace

namespace {

TEST_F(SaveSystemTest, ACutsceneThatAsksForItAutosavesWhenItEnds) {
    StartGame();
    Events events;
    auto* cutscene = world().Find("Arrival")->GetComponent<fw::Cutscene>();
    ASSERT_NE(cutscene, nullptr);
    cutscene->Interact();
    // Stops as soon as slot 0 has a text and gives up after 20 frames, so a cutscene that never
    // saves fails at the assertion below.
    for (int i = 0; i < 20 && !storage->texts.count(0); ++i) Frames(1);
    ASSERT_TRUE(storage->texts.count(0));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"save before 0", "save after 0"}));
    auto read = fw::ExtractMainData(storage->texts[0], *SaveSystem::FileFormatHandler());
    ASSERT_TRUE(read);
    EXPECT_NE(read->mainData.runtimeVariablesData.find("12"), std::string::npos);
    EXPECT_EQ(saves()->GetSaveSlotLabel(0, 0, true), "Autosave");
}

}  // namespace

namespace {

// The save step ends at once when nothing was started, and otherwise waits for the outcome.
TEST_F(SaveSystemTest, TheSaveStepWaitsOnlyForWhatItStarted) {
    // With the write on a worker the save cannot complete inside the step's first Run, so the step
    // really has to wait.
    ChangeSettings([](fw::SettingsManager& s) { s.saveWithThreading = true; });
    StartGame();
    struct Case {
        const char* name;
        fw::SaveHandling handling;
        fw::SelectSaveType type;
        int value;
    };
    // Four requests that start nothing: an unused ID, an autosave never made, no last save to
    // continue from, and a slot number taken from variable 99, which does not exist.
    const Case refused[] = {
        {"load a missing slot", fw::SaveHandling::LoadGame, fw::SelectSaveType::SetSaveID, 7},
        {"load a missing autosave", fw::SaveHandling::LoadGame, fw::SelectSaveType::Autosave, 0},
        {"continue without a last save", fw::SaveHandling::ContinueFromLastSave, fw::SelectSaveType::Autosave,
         0},
        {"slot index from a missing variable", fw::SaveHandling::LoadGame,
         fw::SelectSaveType::SlotIndexFromVariable, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        fw::ActionSaveHandle step;
        step.saveHandling = c.handling;
        step.selectSaveType = c.type;
        step.saveIndex = c.value;
        step.slotVarID = 99;
        step.AssignValues(nullptr);
        // Zero means the step is done and the action list may go on. Had it waited here, no event
        // would ever come to release it.
        EXPECT_EQ(step.Run(), 0.0f);
        EXPECT_FALSE(step.isRunning);
    }

    fw::ActionSaveHandle save;
    save.saveHandling = fw::SaveHandling::SaveNewGame;
    save.AssignValues(nullptr);
    EXPECT_NE(save.Run(), 0.0f);
    EXPECT_TRUE(save.isRunning);
    int frames = 0;
    // Run is called again after each frame, the way a waiting step is polled, until it sees the
    // callback and stops running. The count of 200 keeps a lost callback from looping for ever.
    while (save.isRunning && frames++ < 200) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        save.Run();
    }
    EXPECT_FALSE(save.isRunning);
    EXPECT_TRUE(save.ReceivedCallback());
    EXPECT_TRUE(storage->texts.count(1));

    // Renaming by the step keeps the label in the options; the autosave cannot be renamed.
    fw::GlobalVariables::GetVariable(1)->SetTextValue("Heather");
    // The new label is taken from the variable named by varID, which was just set to "Heather",
    // while saveIndex 1 names the save by its ID.
    fw::ActionManageSaves rename;
    rename.manageSaveType = fw::ManageSaveType::RenameSave;
    rename.selectSaveType = fw::SelectSaveType::SetSaveID;
    rename.saveIndex = 1;
    rename.varID = 1;
    rename.AssignValues(nullptr);
    rename.Run();
    EXPECT_EQ(saves()->GetSaveSlotLabel(0, 1, true), "Heather");

    fw::ActionSaveCheck check;
    check.saveCheck = fw::SaveCheck::NumberOfSaveGames;
    check.intValue = 1;
    check.AssignValues(nullptr);
    EXPECT_TRUE(check.CheckCondition());
    check.saveCheck = fw::SaveCheck::IsSlotEmpty;
    // Assigned again because the kind of check has changed. The same intValue, 1, now names a slot
    // instead of a number of saves, and that slot is in use.
    check.AssignValues(nullptr);
    EXPECT_FALSE(check.CheckCondition());

    // The kind of action is left at its default, which deletes. Position 0 is the one slot there
    // is, ID 1, so the same check as before finds the slot empty afterwards.
    fw::ActionManageSaves remove;
    remove.selectSaveType = fw::SelectSaveType::SetSlotIndex;
    remove.saveIndex = 0;
    remove.AssignValues(nullptr);
    remove.Run();
    EXPECT_FALSE(storage->texts.count(1));
    EXPECT_TRUE(check.CheckCondition());
}

}  // namespace

namespace {

TEST_F(SaveSystemTest, SlotsKeepAThumbnailOfTheFrameExceptTheAutosave) {
    ChangeSettings([](fw::SettingsManager& s) {
        s.saveScreenshots = fw::SaveScreenshots::ExceptWhenAutosaving;
        s.screenshotResolutionFactor = 0.25f;
    });
    engine::HeadlessBackend backend(0.02);
    // The world has to have a backend to capture from before the game starts. The backend is a
    // local of this test, and TearDown runs after it is gone, so the pointer is cleared on the
    // last line.
    world().SetBackend(&backend);
    StartGame();
    const engine::Image frame = backend.CaptureFrame();
    saves()->SaveGame(1);
    // The screenshot is pending from the moment of the request and is taken during the following
    // frames. It has to be over by the time saving ends.
    EXPECT_TRUE(saves()->IsTakingSaveScreenshot());
    for (int i = 0; i < 5 && saves()->IsSaving(); ++i) Frames(1);
    saves()->SaveAutoSave();
    for (int i = 0; i < 5 && saves()->IsSaving(); ++i) Frames(1);
    EXPECT_FALSE(saves()->IsTakingSaveScreenshot());
    std::shared_ptr<engine::Texture> thumbnail = saves()->GetSaveSlotScreenshot(0, 1, true);
    ASSERT_NE(thumbnail, nullptr);
    // The factor 0.25 applies to both sides: a frame 640 wide gives a thumbnail 160 wide.
    EXPECT_EQ(thumbnail->image().width(), frame.width() / 4);
    EXPECT_EQ(thumbnail->image().height(), frame.height() / 4);
    EXPECT_EQ(saves()->GetSaveSlotScreenshot(0, 0, true), nullptr);
    EXPECT_TRUE(storage->texts.count(0) && storage->texts.count(1));
    // The files storage is told the same, so that it reads the thumbnails back when it lists the slots.
    EXPECT_TRUE(SaveSystem::StorageSettings().HasScreenshot(1));
    EXPECT_FALSE(SaveSystem::StorageSettings().HasScreenshot(0));
    world().SetBackend(nullptr);
}

}  // namespace

namespace {

TEST_F(SaveSystemTest, ImportingTakesAnotherGamesVariablesOnlyFromASaveThatReads) {
    StartGame();
    SetVisits(77);
    SaveInto(1);
    // Import 4 is a copy of this game's own save with Visits at 77. Import 5 begins with a format
    // name but has only filler after it, so the failure lies in reading the body.
    storage->imports[4] = storage->texts[1];
    storage->imports[5] = "Binary" + std::string(40, '#');
    SetVisits(3);
    saves()->GatherImportFiles("Fenland", "Fenland", -1);
    ASSERT_EQ(saves()->GetNumImportSlots(), 2);

    std::vector<std::string> seen;
    fw::Subscription a = fw::EventManager::OnBeforeImporting.Subscribe([&] { seen.push_back("before"); });
    fw::Subscription b = fw::EventManager::OnFinishImporting.Subscribe([&] { seen.push_back("after"); });
    fw::Subscription c = fw::EventManager::OnFailImporting.Subscribe([&] { seen.push_back("fail"); });
    // Position 1 is import 5. As with loading, true says that an import was attempted; the failure
    // comes as an event, without a "before", and Visits stays at 3.
    EXPECT_TRUE(saves()->ImportGame(1, 0, false));
    EXPECT_EQ(Visits(), 3);
    // Chosen by ID this time: with true the second argument, 4, is used and the position is
    // ignored.
    EXPECT_TRUE(saves()->ImportGame(0, 4, true));
    EXPECT_EQ(Visits(), 77);
    EXPECT_EQ(seen, (std::vector<std::string>{"fail", "before", "after"}));
    // No import stands at position 7, so nothing is attempted and the call itself returns false.
    EXPECT_FALSE(saves()->ImportGame(7, 0, false));

    // The check a storage makes when only saves with a Boolean set qualify: Visits (ID 0) is 77, not 1.
    EXPECT_FALSE(saves()->DoImportCheck(storage->imports[4], 0));
    // A Boolean counts as set when its value is 1, so a save made now passes the check that the
    // one with 77 failed. A text that cannot be read fails it as well.
    SetVisits(1);
    SaveInto(2);
    EXPECT_TRUE(saves()->DoImportCheck(storage->texts[2], 0));
    EXPECT_FALSE(saves()->DoImportCheck(storage->imports[5], 0));
}

}  // namespace

namespace {

TEST_F(SaveSystemTest, ALoadWithNothingToRestoreIntoFailsBeforeTouchingTheGame) {
    StartGame();
    SetVisits(2);
    SaveInto(1);
    SetVisits(6);
    // Removes the player input component, one of the things a load has to restore into. The save
    // itself is sound, so the failure can only come from the running game, and the missing "load
    // before" shows that this is found first.
    world().DestroyImmediate(static_cast<engine::Component*>(fw::KickStarter::playerInput()));
    Events events;
    EXPECT_TRUE(saves()->LoadGame(1));
    Frames(2);
    EXPECT_EQ(events.seen, std::vector<std::string>{"load fail 1"});
    EXPECT_EQ(Visits(), 6);
    EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::No);
}

}  // namespace

namespace {

// The files storage written on the worker thread, then read back into the game.
TEST_F(SaveSystemTest, ASaveInFilesWrittenOnTheWorkerLoadsBack) {
    ChangeSettings([](fw::SettingsManager& s) { s.saveWithThreading = true; });
    // The process ID in the folder name keeps test processes running side by side apart. Clearing
    // the folder first removes what an interrupted run with the same ID may have left.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fw_saves_worker_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    fw::SaveStorageSettings settings;
    settings.savePrefix = "Saves";
    // Takes the place of the memory storage from SetUp, and does so before StartGame.
    SaveSystem::saveFileHandlerOverride =
        fw::SaveFileHandler_SystemFile::ForFolder(settings, root / "Saves", SaveSystem::FileFormatHandler());
    StartGame();
    SetVisits(31);
    saves()->SaveGame(3);
    for (int i = 0; i < 200 && saves()->IsSaving(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(saves()->IsSaving());
    ASSERT_TRUE(saves()->DoesSaveExist(3));
    SetVisits(4);
    Events events;
    ASSERT_TRUE(saves()->LoadGame(3));
    Frames(2);
    EXPECT_EQ(Visits(), 31);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load before 3", "load after"}));
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// Adds access to the menus and saves lists by name, so that tests can read and click a list as a
// player would. The names must exist in the fixture game, and StartGame has to have run, since the
// menus come from the running game.
class SavesMenusTest : public SaveSystemTest {
  protected:
    static fw::PlayerMenus* menus() { return fw::KickStarter::playerMenus(); }
    static fw::Menu& MenuNamed(const std::string& name) {
        fw::Menu* menu = menus()->GetMenuWithName(name);
        EXPECT_NE(menu, nullptr) << name;
        return *menu;
    }
    static fw::MenuSavesList& ListIn(const std::string& name) {
        auto* list = dynamic_cast<fw::MenuSavesList*>(MenuNamed(name).GetElementWithName("Slots"));
        EXPECT_NE(list, nullptr) << name;
        return *list;
    }
    static std::vector<std::string> Labels(const std::string& name) {
        fw::MenuSavesList& list = ListIn(name);
        // PreDisplay brings the slot count up to date with the list's options and the saves found,
        // so it has to come before the loop over numSlots.
        list.PreDisplay(0);
        std::vector<std::string> out;
        for (int slot = 0; slot < list.numSlots; ++slot) out.push_back(list.GetLabel(slot, 0));
        return out;
    }
    // Clicks a slot of the list in the named menu (as shown after a frame) and lets a save complete.
    bool Click(const std::string& name, int slot) {
        Frames(1);
        // The result says whether the list took the click, not whether a save succeeded. Tests
        // look at the storage for that.
        const bool used = ListIn(name).ProcessClick(MenuNamed(name), slot, 1);
        for (int i = 0; i < 20 && saves()->IsSaving(); ++i) Frames(1);
        return used;
    }
};

TEST_F(SavesMenusTest, TheListsShowTheSlotsWithLabelsAndThumbnailsAndAClickSavesOrLoads) {
    StartGame();
    ASSERT_NE(menus(), nullptr);
    SetVisits(1);
    SaveInto(2);
    saves()->SaveAutoSave();
    Frames(1);
    // The picture is put straight into storage, so the slots have to be gathered again before the
    // lists can show it.
    storage->thumbnails[2] = engine::Texture::Create(engine::Image::FromPixels(1, 1, {0, 0, 255, 255}));
    saves()->GatherSaveFiles();
    MenuNamed("Saves").TurnOn(false);
    MenuNamed("Loads").TurnOn(false);
    Frames(1);

    // Saving lists every slot but the autosave, then a new-slot entry; loading lists the autosave first.
    EXPECT_EQ(Labels("Saves"), (std::vector<std::string>{"Save 2", "New save"}));
    EXPECT_EQ(Labels("Loads"), (std::vector<std::string>{"Autosave", "Save 2"}));
    EXPECT_EQ(ListIn("Loads").GetSlotTexture(1), storage->thumbnails[2]);
    EXPECT_EQ(ListIn("Loads").GetSlotTexture(0), nullptr);
    EXPECT_EQ(ListIn("Saves").GetSlotTexture(0), nullptr);  // text only

    // The new-slot entry saves into a new slot, which the lists show at once (newest first).
    SetVisits(4);
    // Position 1 is the "New save" entry at this point. IDs 0 and 2 are in use, so the new slot
    // gets 1, the first gap.
    EXPECT_TRUE(Click("Saves", 1));
    EXPECT_TRUE(storage->texts.count(1));
    EXPECT_EQ(Labels("Saves"), (std::vector<std::string>{"Save 1", "Save 2", "New save"}));
    EXPECT_EQ(Labels("Loads"), (std::vector<std::string>{"Autosave", "Save 1", "Save 2"}));

    // Overwriting a slot by its entry; loading one puts the game back as it was saved there.
    SetVisits(6);
    const std::string before = storage->texts[2];
    // The list has moved: slot 1 is the newest and stands first, so position 1 is now slot 2. It
    // is overwritten with Visits at 6, and the changed text shows that.
    EXPECT_TRUE(Click("Saves", 1));
    EXPECT_NE(storage->texts[2], before);
    SetVisits(9);
    // The order is autosave, slot 2, slot 1, so position 2 holds the save made with Visits at 4.
    EXPECT_TRUE(Click("Loads", 2));  // slot 1, the oldest now
    Frames(1);
    EXPECT_EQ(Visits(), 4);

    // While the menus lock saving, a click saves nothing; loading is still allowed.
    menus()->SetLockSave(true);
    Events events;
    const std::size_t slots = storage->texts.size();
    // The lock is checked at the list itself, so the click is turned down without an event. The
    // save step below meets the same lock and ends at once.
    EXPECT_FALSE(Click("Saves", 0));
    EXPECT_EQ(storage->texts.size(), slots);
    EXPECT_TRUE(events.seen.empty());
    fw::ActionSaveHandle step;
    step.saveHandling = fw::SaveHandling::SaveNewGame;
    step.AssignValues(nullptr);
    EXPECT_EQ(step.Run(), 0.0f);
    EXPECT_FALSE(step.isRunning);
    EXPECT_EQ(storage->texts.size(), slots);
    fw::ActionSaveCheck possible;
    possible.saveCheck = fw::SaveCheck::IsSavingPossible;
    EXPECT_FALSE(possible.CheckCondition());
    menus()->SetLockSave(false);
    EXPECT_TRUE(possible.CheckCondition());

    // A deleted slot leaves the lists before the next frame.
    ASSERT_TRUE(saves()->DeleteSave(2));
    // Read without PreDisplay, unlike Labels, so the count must already have been corrected by the
    // deletion: the autosave and slot 1 remain.
    EXPECT_EQ(ListIn("Loads").numSlots, 2);
}

TEST_F(SavesMenusTest, FixedAndEmptySlotListsAndTheirOptions) {
    StartGame();
    SaveInto(2);
    fw::MenuSavesList& list = ListIn("Loads");
    list.displayType = fw::ConversationDisplayType::TextOnly;
    list.emptySlotText = "(empty)";

    list.allowEmptySlots = true;
    // With empty slots allowed the positions stand for fixed IDs instead of the saves found. Slot
    // 2 therefore appears second, between empty places for 1 and 3.
    list.maxSlots = 3;
    EXPECT_EQ(Labels("Loads"), (std::vector<std::string>{"(empty)", "Save 2", "(empty)"}));
    EXPECT_FALSE(Click("Loads", 0) && saves()->loadingGame() != fw::LoadingGame::No);

    list.allowEmptySlots = false;
    list.fixedOption = true;
    // The number to show is a save ID, not a position. No save 3 exists, so its place is empty,
    // and with hideIfNotValid it is left out altogether.
    list.optionToShow = 3;
    EXPECT_EQ(Labels("Loads"), (std::vector<std::string>{"(empty)"}));
    list.hideIfNotValid = true;
    EXPECT_TRUE(Labels("Loads").empty());
    list.optionToShow = 2;
    EXPECT_EQ(Labels("Loads"), (std::vector<std::string>{"Save 2"}));

    // A fixed slot of a saves list saves into that ID, made or not.
    fw::MenuSavesList& saving = ListIn("Saves");
    saving.fixedOption = true;
    saving.optionToShow = 7;
    // In the loads list this option removed a place without a save. In a saves list the place has
    // to stay, or the slot could never be filled for the first time.
    saving.hideIfNotValid = true;
    EXPECT_EQ(Labels("Saves").size(), 1u);
    EXPECT_TRUE(Click("Saves", 0));
    EXPECT_TRUE(storage->texts.count(7));
}

TEST_F(SavesMenusTest, MenuLocksAndVisibilityComeBackWithALoad) {
    StartGame();
    fw::Menu& saving = MenuNamed("Saves");
    fw::Menu& loading = MenuNamed("Loads");
    loading.SetLocked(true);
    saving.TurnOn(false);
    Frames(1);
    SaveInto(1);

    // Both states are turned to the opposite of what was saved, so that the load has something to
    // put back.
    loading.SetLocked(false);
    saving.TurnOff(false);
    Frames(1);
    ASSERT_TRUE(saves()->LoadGame(1));
    Frames(2);
    EXPECT_TRUE(loading.isLocked());
    EXPECT_TRUE(saving.IsEnabled());
    const std::string& stored = saves()->saveData.mainData.menuLockData;
    EXPECT_NE(stored.find("2:True"), std::string::npos) << stored;
}

// With a thumbnail and a label, the thumbnail stands at the slot's left end in its own shape and the
// label after it, so that neither covers the other; a slot without a thumbnail keeps its whole width
// for the label.
TEST_F(SavesMenusTest, AThumbnailStandsBesideItsLabel) {
    StartGame();
    SaveInto(2);
    saves()->SaveAutoSave();
    Frames(1);
    storage->thumbnails[2] =
        engine::Texture::Create(engine::Image::FromPixels(16, 9, std::vector<std::uint8_t>(16 * 9 * 4, 200)));
    saves()->GatherSaveFiles();
    MenuNamed("Loads").TurnOn(false);
    Frames(1);
    fw::MenuSavesList& list = ListIn("Loads");
    list.PreDisplay(0);
    const engine::Rect slot{10, 20, 100, 16};
    struct Extent {
        // The extents start inverted, with left at a huge value and right at a huge negative one,
        // so the first vertex replaces them. If nothing is drawn left stays greater than right,
        // which is how the missing thumbnail is recognised below.
        float pictureLeft = 1e9f, pictureRight = -1e9f, textLeft = 1e9f;
    };
    // Draws one slot into a separate list and measures it from the vertices. Batches that use the
    // thumbnail's texture are the picture, other textured ones are taken as text, and untextured
    // ones are left out.
    auto drawn = [&](int index) {
        engine::DrawList out;
        list.Display(out, slot, index, 0, 1.0f, 1.0f, false);
        Extent e;
        for (const engine::DrawBatch& batch : out.batches())
            for (const engine::Vertex& v : batch.vertices) {
                if (batch.texture && batch.texture == storage->thumbnails[2]) {
                    e.pictureLeft = std::min(e.pictureLeft, v.position.x);
                    e.pictureRight = std::max(e.pictureRight, v.position.x);
                } else if (batch.texture) {
                    e.textLeft = std::min(e.textLeft, v.position.x);
                }
            }
        return e;
    };
    const Extent withThumbnail = drawn(1);
    EXPECT_FLOAT_EQ(withThumbnail.pictureLeft, slot.x);
    // The picture fills the slot's height of 16 and keeps its 16 to 9 shape, so it is 16 * 16 / 9
    // = 28.44 wide and ends at 38.44.
    EXPECT_NEAR(withThumbnail.pictureRight, slot.x + slot.height * 16 / 9, 0.01f);
    EXPECT_GT(withThumbnail.textLeft, withThumbnail.pictureRight) << "the label starts after the thumbnail";
    const Extent without = drawn(0);  // the autosave, saved without a thumbnail here
    EXPECT_GT(without.pictureLeft, without.pictureRight) << "no thumbnail drawn";
    // Without a picture the label starts left of 38.44, in the space that the thumbnail would have
    // taken.
    EXPECT_LT(without.textLeft, withThumbnail.pictureRight);
}

TEST_F(SavesMenusTest, MenusMarkedSoAreLeftOutOfTheThumbnail) {
    ChangeSettings([](fw::SettingsManager& s) {
        s.saveScreenshots = fw::SaveScreenshots::Always;
        s.screenshotResolutionFactor = 1.0f;
    });
    engine::HeadlessBackend backend(0.02);
    world().SetBackend(&backend);
    StartGame();
    fw::Menu& panel = MenuNamed("Panel");
    ASSERT_TRUE(panel.IsOn());
    // Samples the middle of a slot's thumbnail, where the panel shows when it is not hidden. It
    // dereferences the thumbnail, so the null checks below come before its first use.
    auto centre = [&](int id) {
        const engine::Image& image = saves()->GetSaveSlotScreenshot(0, id, true)->image();
        return image.GetPixel(image.width() / 2, image.height() / 2);
    };
    SaveInto(1);
    panel.hideDuringSaveScreenshots = false;
    SaveInto(2);
    // The panel is switched off just while the picture is taken; a flag left set would keep it off
    // the screen after the save.
    EXPECT_FALSE(panel.isDisabledForScreenshot);
    ASSERT_NE(saves()->GetSaveSlotScreenshot(0, 1, true), nullptr);
    ASSERT_NE(saves()->GetSaveSlotScreenshot(0, 2, true), nullptr);
    const auto hidden = centre(1), shown = centre(2);
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.g, 0);
    // The second save shows pure red from the panel at the centre, and the first has to show
    // something else there. The exact colour behind the panel does not matter.
    EXPECT_FALSE(hidden.r == 255 && hidden.g == 0 && hidden.b == 0);
    world().SetBackend(nullptr);
}

}  // namespace

namespace {

// The conversation's options come back as they were saved, whether the save is loaded in its own
// scene or from another one.
TEST_F(SaveSystemTest, ConversationOptionStatesComeBackWithALoad) {
    StartGame(kGarden);
    // Finds the conversation anew each time, because the object from before a scene change no
    // longer exists after it.
    auto talk = [this] { return world().Find("Talk")->GetComponent<fw::Conversation>(); };
    ASSERT_NE(talk(), nullptr);
    talk()->TurnOptionOn(2);
    talk()->SetOptionState(3, false, true);
    talk()->GetOptionWithID(1)->hasBeenChosen = true;
    SaveInto(1);
    // Compares all three options with the state set before the save. The size assertion leaves
    // just the lambda, which is enough to keep the indexing below it within range.
    auto expectSaved = [&] {
        const auto& o = talk()->options;
        ASSERT_EQ(o.size(), 3u);
        EXPECT_TRUE(o[0].isOn && o[1].isOn);
        EXPECT_FALSE(o[2].isOn);
        EXPECT_TRUE(o[2].isLocked);
        EXPECT_TRUE(o[0].hasBeenChosen);
        EXPECT_FALSE(o[1].hasBeenChosen);
    };

    // Each of the three options is changed after the save, so none can pass by having stayed as it
    // was.
    talk()->SetOptionState(2, false, false);
    talk()->SetOptionState(3, true, false);
    talk()->GetOptionWithID(1)->hasBeenChosen = false;
    ASSERT_TRUE(saves()->LoadGame(1));
    Frames(2);
    {
        SCOPED_TRACE("same scene");
        expectSaved();
    }

    // Leaves the Garden so that the second load has to build it again and apply the option states
    // to a fresh conversation.
    fw::KickStarter::sceneChanger()->ChangeScene(kHall, false);
    for (int i = 0; i < 20 && activeName() != "Hall"; ++i) Frames(1);
    ASSERT_EQ(activeName(), "Hall");
    ASSERT_TRUE(saves()->LoadGame(1));
    for (int i = 0; i < 30 && activeName() != "Garden"; ++i) Frames(1);
    Frames(3);
    ASSERT_EQ(activeName(), "Garden");
    SCOPED_TRACE("from another scene");
    expectSaved();
}

}  // namespace

namespace {

constexpr int kLanding = 2;
constexpr int kCellar = 3;
constexpr int kAda = 0;
constexpr int kLamp = 0;  // carried from the start by the first player
constexpr int kBo = 1;

// The two-player rooms: Ada (the default) starts on the landing, Bo in the cellar.
class TwoPlayerSaveTest : public SaveSystemTest {
  protected:
    void SetUp() override {
        SaveSystemTest::SetUp();
        ChangeSettings([](fw::SettingsManager& s) {
            s.playerSwitching = fw::PlayerSwitching::Allow;
            // Each player carries their own items. The counts after a switch depend on this, since
            // a shared inventory would show Ada's key with Bo.
            s.shareInventory = false;
            fw::PlayerTemplate ada;
            ada.ID = kAda;
            ada.isDefault = true;
            ada.playerObFile = "templates/Ada.json";
            // The list holds the IDs already in use. None is assigned to Bo by hand, and the
            // template comes out with 1, the value of kBo.
            fw::PlayerTemplate bo({kAda});
            bo.playerObFile = "templates/Bo.json";
            bo.SetStartingSceneIndex(kCellar);
            s.players = {ada, bo};
        });
        StartGame(kLanding);
    }
    static fw::Player* Active() { return fw::KickStarter::player(); }
    // Searches the players present in the open scenes. Null means that the player exists only as a
    // record in the save data, which the tests use as a result in its own right.
    static fw::Player* InScenes(int id) {
        for (fw::Player* p : fw::FindPlayers())
            if (p->ID == id) return p;
        return nullptr;
    }
    void WaitFor(const std::string& scene) {
        // Waits for the scene and for the end of the load, since the scene can be active while its
        // data is still being put back. After 30 frames it gives up and the assertion reports the
        // scene that is open.
        for (int i = 0; i < 30 && (activeName() != scene || saves()->loadingGame() != fw::LoadingGame::No);
             ++i)
            Frames(1);
        Frames(2);
        ASSERT_EQ(activeName(), scene);
    }
    void SwitchTo(int id) {
        fw::ActionPlayerSwitch step;
        step.playerID = id;
        step.AssignValues(nullptr);
        step.Run();
    }
    static int Carried(int item) { return fw::KickStarter::runtimeInventory()->GetCount(item); }
    static void ExpectAt(const fw::Player* p, float x, float y) {
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->transform().position().x, x, 1e-4);
        EXPECT_NEAR(p->transform().position().y, y, 1e-4);
    }
};

TEST_F(TwoPlayerSaveTest, SwitchingToAPlayerInAnotherSceneTakesTheGameThereAndBack) {
    ASSERT_EQ(Active()->ID, kAda);
    EXPECT_EQ(InScenes(kBo), nullptr);
    fw::KickStarter::runtimeInventory()->Add(kKey);
    Active()->Teleport({1, 1, 0});

    SwitchTo(kBo);
    WaitFor("Cellar");
    ASSERT_EQ(Active()->ID, kBo);
    ExpectAt(Active(), 4, 0);  // the cellar's default start: Bo had not played yet
    EXPECT_FLOAT_EQ(Active()->walkSpeedScale, 2);
    EXPECT_EQ(InScenes(kAda), nullptr);
    // The key was given to Ada and stays in her record while Bo is active. It is back when she is,
    // below.
    EXPECT_EQ(Carried(kKey), 0);
    EXPECT_EQ(saves()->GetPlayerSceneName(kAda), "Landing");
    EXPECT_EQ(saves()->CurrentPlayerID(), kBo);
    Active()->Teleport({6, 2, 0});

    SwitchTo(kAda);
    WaitFor("Landing");
    ASSERT_EQ(Active()->ID, kAda);
    ExpectAt(Active(), 1, 1);
    EXPECT_EQ(Carried(kKey), 1);
    EXPECT_EQ(InScenes(kBo), nullptr);
    EXPECT_EQ(saves()->GetPlayerSceneIndex(kBo), kCellar);
    // Bo is in no open scene now, so the place he was left at can only be read from his record.
    EXPECT_NEAR(saves()->GetPlayerData(kBo).playerLocX, 6, 1e-4);
}

TEST_F(TwoPlayerSaveTest, ASwitchWhoseSceneCannotBeBuiltGivesThePlayerBack) {
    Active()->Teleport({1, 1, 0});
    // Refuses to build the Cellar and passes other scenes to the game, which makes the switch fail
    // after it has begun to change scene.
    world().SetSceneBuilder([this](engine::Scene& scene) {
        return scene.name() != "Cellar" && game->BuildScene(world(), scene);
    });
    SwitchTo(kBo);
    // The Landing is the active scene both before the switch and after its failure, so WaitFor
    // could be satisfied too early. These frames let the failed switch take its course first.
    Frames(4);
    WaitFor("Landing");
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->ID, kAda);
    EXPECT_EQ(saves()->CurrentPlayerID(), kAda);
    EXPECT_EQ(Carried(kLamp), 1);
    EXPECT_EQ(InScenes(kBo), nullptr);
    EXPECT_EQ(saves()->GetPlayerSceneIndex(kAda), kLanding);
}

TEST_F(TwoPlayerSaveTest, ASaveWithTwoPlayersInTwoScenesGivesEachBackItsScenePlaceAndItems) {
    fw::KickStarter::runtimeInventory()->Add(kKey);
    Active()->Teleport({1, 1, 0});
    SwitchTo(kBo);
    WaitFor("Cellar");
    // Both players hold a key at the time of the save, so each one's items have to be restored
    // separately to match.
    fw::KickStarter::runtimeInventory()->Add(kKey);
    Active()->Teleport({6, 2, 0});
    SaveInto(1);

    // Everything changes after the save: Bo walks off and drops the key, Ada is moved and loses all.
    Active()->Teleport({-3, -3, 0});
    fw::KickStarter::runtimeInventory()->playerInvCollection = fw::InvCollection();
    SwitchTo(kAda);
    WaitFor("Landing");
    Active()->Teleport({9, 9, 0});
    fw::KickStarter::runtimeInventory()->playerInvCollection = fw::InvCollection();

    Events events;
    ASSERT_TRUE(saves()->LoadGame(1));
    WaitFor("Cellar");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load before 1", "load after"}));
    ASSERT_EQ(Active()->ID, kBo);
    ExpectAt(Active(), 6, 2);
    EXPECT_EQ(Carried(kKey), 1);
    // The lamp is Ada's from the start. Finding it with Bo would mean that her items had been
    // restored to the wrong player.
    EXPECT_EQ(Carried(kLamp), 0);
    EXPECT_EQ(InScenes(kAda), nullptr);

    // Loaded again in its own scene, the save puts Bo back as well.
    Active()->Teleport({-5, 0, 0});
    // The Cellar is already open this time, so Bo is put back without a scene change and two
    // frames are enough.
    ASSERT_TRUE(saves()->LoadGame(1));
    Frames(2);
    ASSERT_EQ(Active()->ID, kBo);
    ExpectAt(Active(), 6, 2);
    EXPECT_EQ(InScenes(kAda), nullptr);

    // Ada was moved and emptied after the save, so her place and items on returning must come from
    // her record in the loaded save.
    SwitchTo(kAda);
    WaitFor("Landing");
    ASSERT_EQ(Active()->ID, kAda);
    ExpectAt(Active(), 1, 1);
    EXPECT_EQ(Carried(kKey), 1);
    EXPECT_EQ(Carried(kLamp), 1);
}

TEST_F(TwoPlayerSaveTest, AnInactivePlayerIsBroughtHereOrSentToAnotherSceneByItsRecord) {
    // Into this scene, onto the wall start.
    fw::ActionPlayerTeleportInactive bring;
    bring.playerID = kBo;
    // Refers to a player start of the open scene by its constant ID; that start stands at (3, 7).
    bring.newTransformConstantID = 302;
    bring.AssignValues(nullptr);
    bring.Run();
    fw::Player* bo = InScenes(kBo);
    ExpectAt(bo, 3, 7);
    EXPECT_EQ(Active()->ID, kAda);
    EXPECT_EQ(saves()->GetPlayerSceneName(kBo), "Landing");

    // Out to the cellar's wall start: only the record moves, and the start waits for Bo there.
    fw::ActionPlayerTeleportInactive send;
    send.playerID = kBo;
    send.newSceneIndex = kCellar;
    send.teleportPlayerStartMethod = fw::TeleportPlayerStartMethod::EnteredHere;
    send.newPlayerStartID = 402;
    send.AssignValues(nullptr);
    send.Run();
    Frames(1);
    EXPECT_EQ(InScenes(kBo), nullptr);
    EXPECT_EQ(saves()->GetPlayerSceneIndex(kBo), kCellar);
    // The start's ID is kept in the record because the Cellar is not open and its position cannot
    // be looked up. It is used when Bo arrives and then reset to 0, so that a later return does
    // not place him there again.
    EXPECT_EQ(saves()->GetPlayerData(kBo).tempPlayerStart, 402);

    SwitchTo(kBo);
    WaitFor("Cellar");
    ASSERT_EQ(Active()->ID, kBo);
    ExpectAt(Active(), 4, 7);
    EXPECT_EQ(saves()->GetPlayerData(kBo).tempPlayerStart, 0);

    // The active player is not moved this way.
    fwtest::LogCapture log;
    // A copy of the earlier step with another destination. Bo is the active player by now, so the
    // request that worked before has to be refused and his record left alone.
    fw::ActionPlayerTeleportInactive refused = send;
    refused.playerID = kBo;
    refused.newSceneIndex = kLanding;
    refused.AssignValues(nullptr);
    refused.Run();
    EXPECT_TRUE(log.Contains("because that Player (", engine::LogLevel::Warning));
    EXPECT_EQ(saves()->GetPlayerSceneIndex(kBo), kCellar);
}

TEST_F(SaveSystemTest, ALoadWhoseSceneCannotBeBuiltLeavesTheGameAsItWas) {
    StartGame();
    SetVisits(4);
    SaveInto(1);
    fw::KickStarter::sceneChanger()->ChangeScene(kGarden, true);
    for (int i = 0; i < 20 && activeName() != "Garden"; ++i) Frames(1);
    ASSERT_EQ(activeName(), "Garden");
    SetVisits(8);
    Crate()->transform().SetPosition({2, 3, 0});
    // A copy of the data as it stands before the load, to compare with after the failure.
    const fw::SaveData before = saves()->saveData;

    // The hall's file has gone bad since the game started: its scene cannot be built.
    world().SetSceneBuilder(
        [this](engine::Scene& scene) { return scene.name() != "Hall" && game->BuildScene(world(), scene); });
    Events events;
    fwtest::LogCapture log;
    ASSERT_TRUE(saves()->LoadGame(1));
    EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::InNewScene);
    // The Garden is active when the load starts and again once it has failed, so the loop after
    // this would end at once. The four frames let the attempt on the Hall happen first.
    Frames(4);
    for (int i = 0; i < 20 && activeName() != "Garden"; ++i) Frames(1);
    Frames(3);
    // The garden was unloaded for the hall, so it is built again as it was left.
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_EQ(saves()->loadingGame(), fw::LoadingGame::No);
    // The save reads correctly, so "load before" is raised and the failure comes later, when the
    // scene is built. A damaged text fails without that first event.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load before 1", "load fail 1"}));
    EXPECT_TRUE(log.Contains("Load failed - save file ID = 1", engine::LogLevel::Warning));
    EXPECT_EQ(Visits(), 8);
    ASSERT_NE(Crate(), nullptr);
    EXPECT_NEAR(Crate()->transform().position().x, 2, 1e-4);
    EXPECT_EQ(saves()->saveData.mainData, before.mainData);
    EXPECT_FALSE(fw::KickStarter::sceneChanger()->IsLoading());
    // The Garden was entered from the Hall before the load. The failed attempt must not count as a
    // scene change of its own, or a return to the previous scene would go wrong.
    EXPECT_EQ(fw::KickStarter::sceneChanger()->GetPreviousScene().index, kHall);

    // The game goes on: the same save loads once its scene can be built again.
    game->Install(world());
    ASSERT_TRUE(saves()->LoadGame(1));
    for (int i = 0; i < 30 && activeName() != "Hall"; ++i) Frames(1);
    Frames(3);
    EXPECT_EQ(activeName(), "Hall");
    EXPECT_EQ(Visits(), 4);
}

TEST_F(SaveSystemTest, TheThumbnailHoldsOnlyThePlayableAreaInsideTheBorders) {
    ChangeSettings([](fw::SettingsManager& s) {
        s.saveScreenshots = fw::SaveScreenshots::Always;
        s.screenshotResolutionFactor = 0.5f;
        s.aspectRatioEnforcement = fw::AspectRatioEnforcement::Fixed;
        s.wantedAspectRatio = 1.0f;  // a square view: borders at the sides of a wide screen
    });
    engine::HeadlessBackend backend(0.02);
    world().SetBackend(&backend);
    StartGame();
    const engine::Image frame = backend.CaptureFrame();
    ASSERT_GT(frame.width(), frame.height());
    SaveInto(1);
    std::shared_ptr<engine::Texture> thumbnail = saves()->GetSaveSlotScreenshot(0, 1, true);
    ASSERT_NE(thumbnail, nullptr);
    // A square view in a wide frame is as wide as the frame is high, so both sides of the
    // thumbnail come from the height. A frame of 640 by 360 would give 180 by 180 at factor 0.5,
    // not 320 by 180.
    EXPECT_EQ(thumbnail->image().width(), frame.height() / 2);
    EXPECT_EQ(thumbnail->image().height(), frame.height() / 2);
    world().SetBackend(nullptr);
}

}  // namespace
