// The service locator's lookups and caches, the start-up sequence and its messages, the player rules
// and restarting.
#include "fw/core/kick_starter.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/camera.h"

#include "core_test_support.h"
#include "fw/core/level_storage_port.h"
#include "fw/core/save_system_port.h"
#include "fw/core/scene_changer_port.h"
#include "fw/core/string_hash.h"
#include "mock_level_storage.h"

using coretest::As;
using coretest::Ref;
using coretest::Stub;
using fw::KickStarter;

namespace {

class KickStarterTest : public coretest::CoreTest {
  protected:
    // Filled by the mocks and the event listener as they are called, so the steps of a restart can
    // be compared as one ordered list.
    std::vector<std::string> calls;
};

// Stand-ins for the save system, the level storage and the scene changer, for what a restart asks
// of them.
class MockSaves : public engine::Component, public fw::SaveSystemPort {
  public:
    // The mock is both a component, so it can be added to an engine object, and a port, so the
    // lookup by port type finds it. The restart test gives an action to ClearAllData only; the
    // others are there because the port declares them.
    MOCK_METHOD(void, InitAfterLoad, (), (override));
    MOCK_METHOD(void, SaveAutoSave, (), (override));
    MOCK_METHOD(void, DeleteProfileSaves, (int), (override));
    MOCK_METHOD(void, ClearAllData, (), (override));
    MOCK_METHOD(int, GetNumSlots, (), (const, override));
    MOCK_METHOD(int, GetSaveSlotID, (int), (const, override));
    MOCK_METHOD(std::string, GetSaveSlotLabel, (int, int, bool), (const, override));
    MOCK_METHOD(std::shared_ptr<engine::Texture>, GetSaveSlotScreenshot, (int, int, bool), (const, override));
    MOCK_METHOD(bool, HasAutosave, (), (const, override));
    MOCK_METHOD(bool, CanSaveNewGame, (), (const, override));
    MOCK_METHOD(bool, SaveGame, (int, int, bool, bool, const std::string&), (override));
    MOCK_METHOD(bool, SaveNewGame, (bool, const std::string&), (override));
    MOCK_METHOD(bool, LoadGame, (int, int, bool), (override));
    MOCK_METHOD(void, GatherImportFiles, (const std::string&, const std::string&, int), (override));
    MOCK_METHOD(int, GetNumImportSlots, (), (const, override));
    MOCK_METHOD(std::string, GetImportSlotLabel, (int, int, bool), (const, override));
    MOCK_METHOD(std::shared_ptr<engine::Texture>, GetImportSlotScreenshot, (int, int, bool),
                (const, override));
    MOCK_METHOD(bool, ImportGame, (int, int, bool), (override));
    MOCK_METHOD(SavedPlayer, FetchPlayerData, (int), (override));
    MOCK_METHOD(void, SetCurrentPlayerID, (int), (override));
    MOCK_METHOD(std::optional<int>, FindCurrentPlayerID, (), (const, override));
    MOCK_METHOD(void, SetInitialPlayerID, (), (override));
    MOCK_METHOD(void, SpawnAllPlayers, (), (override));
    MOCK_METHOD(void, SpawnFollowingPlayers, (), (override));
    MOCK_METHOD(void, SaveNonPlayerData, (), (override));
    MOCK_METHOD(void, SaveCurrentPlayerData, (), (override));
    MOCK_METHOD(std::optional<PlayerScene>, GetPlayerScene, (int), (override));
    MOCK_METHOD(bool, SwitchToPlayerInDifferentScene, (int, const PlayerScene&, bool), (override));
    MOCK_METHOD(bool, MoveInactivePlayerToCurrentScene,
                (int, fw::TeleportPlayerStartMethod, fw::PlayerStart*), (override));
    MOCK_METHOD(bool, MoveInactivePlayer, (int, const PlayerScene&, fw::TeleportPlayerStartMethod, int),
                (override));
};
using MockLevels = fwtest::MockLevelStorage;
class MockSceneChanger : public engine::Component, public fw::SceneChangerPort {
  public:
    MOCK_METHOD(void, ScheduleForDeletion, (engine::Object&), (override));
    MOCK_METHOD(engine::Vector3, GetStartPosition, (engine::Vector3), (override));
    // The two overloads open a scene by build index or by name. They have the same number of
    // parameters, so a test must state the first argument's type to choose one.
    MOCK_METHOD(bool, ChangeScene, (int, bool, bool, bool), (override));
    MOCK_METHOD(bool, ChangeScene, (const std::string&, bool, bool, bool), (override));
};

}  // namespace

TEST_F(KickStarterTest, ManagerTestNamesWhatIsMissingInItsFixedOrder) {
    {
        fwtest::LogCapture log;
        // No references have been set yet, which is reported with its own message before any
        // single manager is looked at.
        EXPECT_FALSE(KickStarter::TestManagerPresence());
        EXPECT_TRUE(log.Contains("No References object found. Please set one using the main Fablewick window",
                                 engine::LogLevel::Error));
    }
    // The function takes managers out of an otherwise full set, and the list is the exact text
    // expected between the fixed start and end of the message.
    struct Case {
        std::function<void(fw::References&)> clear;
        const char* list;
    };
    const Case cases[] = {
        {[](fw::References& r) {
             // Cleared in another order than the one expected, so the list must come from the
             // check's own order.
             r.menuManager.Reset();
             r.sceneManager.Reset();
         },
         "Scene, Menu"},
        {[](fw::References& r) {
             r.speechManager.Reset();
             r.settingsManager.Reset();
             r.cursorManager.Reset();
         },
         "Settings, Speech, Cursor"},
        {[](fw::References& r) {
             r.sceneManager.Reset();
             r.settingsManager.Reset();
             r.actionsManager.Reset();
             r.variablesManager.Reset();
             r.inventoryManager.Reset();
             r.speechManager.Reset();
             r.cursorManager.Reset();
             r.menuManager.Reset();
         },
         "Scene, Settings, Actions, Variables, Inventory, Speech, Cursor, Menu"},
    };
    for (const Case& c : cases) {
        auto refs = coretest::FullReferences();
        c.clear(*refs);
        fw::Resource::SetReferences(refs);
        fwtest::LogCapture log;
        EXPECT_FALSE(KickStarter::TestManagerPresence());
        // However many managers are unassigned, they share one message.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message,
                  std::string("Unassigned FW Manager(s): ") + c.list +
                      " - all Managers must be assigned in the FW Game Editor window for FW to initialise"
                      "\n\n -> FW debug logger");
    }
    // The contrast to the cases above: a full set passes.
    fw::Resource::SetReferences(coretest::FullReferences());
    EXPECT_TRUE(KickStarter::TestManagerPresence());
}

TEST_F(KickStarterTest, AnUnassignedManagerStopsTheScenesStartUp) {
    auto refs = coretest::FullReferences(coretest::QuietSettings());
    refs->inventoryManager.Reset();
    fw::Resource::SetReferences(refs);
    // Created before the game engine, since the scene's start-up reports its error while that
    // object is being made.
    fwtest::LogCapture log;
    MakeGameEngine();
    EXPECT_TRUE(log.Contains("Unassigned FW Manager(s): Inventory", engine::LogLevel::Error));
    // Start-up must give up before the persistent engine is made; otherwise half a framework would
    // run without its inventory manager.
    EXPECT_EQ(KickStarter::persistentEngine(), nullptr);
    EXPECT_EQ(world().FindObjectOfType<fw::StateHandler>(), nullptr);
}

TEST_F(KickStarterTest, ManagerLookupsNeverCacheANull) {
    auto refs = coretest::FullReferences();
    // Makes the first lookup come back empty. If that null were cached, the settings assigned
    // below would never be found.
    refs->settingsManager.Reset();
    fw::Resource::SetReferences(refs);
    EXPECT_EQ(KickStarter::settingsManager(), nullptr);
    auto settings = std::make_shared<fw::SettingsManager>();
    fw::Resource::SetReferences(coretest::FullReferences(settings));
    EXPECT_EQ(KickStarter::settingsManager(), settings.get());  // assigned later, found now
    // Once found it is cached; the setter overwrites the cache.
    fw::Resource::Clear();
    // The references are gone by now, so the answer can only come from the cache.
    EXPECT_EQ(KickStarter::settingsManager(), settings.get());
    auto other = std::make_shared<fw::SettingsManager>();
    KickStarter::SetSettingsManager(other);
    EXPECT_EQ(KickStarter::settingsManager(), other.get());
    KickStarter::ClearManagerCache();
    EXPECT_EQ(KickStarter::settingsManager(), other.get());  // only the scene manager is cleared
}

TEST_F(KickStarterTest, CachesCountOnlyWhileTheirObjectLives) {
    engine::Object* first = MakeGameEngine(false);
    fw::EventManager* firstEvents = KickStarter::eventManager();
    ASSERT_NE(firstEvents, nullptr);
    world().DestroyImmediate(first);
    // The cached pointer belongs to a destroyed object. It has to read as null instead of being
    // handed out, and no other game engine exists that could be found in its place.
    EXPECT_EQ(KickStarter::eventManager(), nullptr);
    EXPECT_EQ(KickStarter::gameEngine(), nullptr);
    engine::Object* second = MakeGameEngine(false);
    ASSERT_NE(KickStarter::eventManager(), nullptr);
    // An emptied cache must not block a new search: the lookup moves on to the second object.
    EXPECT_EQ(KickStarter::gameEngine(), second);

    // The persistent components need the persistent engine object to be known.
    EXPECT_EQ(KickStarter::stateHandler(), nullptr);
    KickStarter::SetPersistentEngine();
    fw::StateHandler* handler = KickStarter::stateHandler();
    ASSERT_NE(handler, nullptr);
    world().DestroyImmediate(handler->object());
    // The same rule holds for the persistent components: once their object is destroyed, the
    // cached state handler no longer counts.
    EXPECT_EQ(KickStarter::stateHandler(), nullptr);
}

// An ID is -2 minus a number that is zero or more, taken either from the build index or from a
// hash of the scene's name. Build index 3 gives -5. That number may be at most 2147483645, which
// keeps the result at INT_MIN + 1 or above. INT_MAX is held at that limit, where plain subtraction
// would overflow, and -1 is raised to 0.
TEST_F(KickStarterTest, SceneSpecificPlayerIDsAreStableAndNeverOverflow) {
    struct Case {
        bool byName;
        const char* name;
        int buildIndex;
        int expected;
    };
    // FNV-1a of "a" is 3826002220 (0xE40C292C), beyond the int range; of "" the offset basis 2166136261.
    const Case cases[] = {
        {false, "Village", 3, -5},
        {false, "Village", 0, -2},
        {false, "Unlisted", -1, -2},  // a scene outside the build list still gives a local ID
        {false, "Last", INT_MAX, INT_MIN + 1},
        {true, "a", 3, -2 - static_cast<int>(3826002220u % 2147483646u)},
        {true, "", 3, -2 - static_cast<int>(2166136261u % 2147483646u)},
    };
    // Fixes the hash itself. By name, "a" then gives 3826002220 % 2147483646 = 1678518574, so the
    // ID is -1678518576. A change in the hash would change the ID of each scene identified by
    // name.
    EXPECT_EQ(fw::StableHash32("a"), 3826002220u);
    for (const Case& c : cases)
        EXPECT_EQ(KickStarter::SceneSpecificPlayerID(c.byName, c.name, c.buildIndex), c.expected) << c.name;
    // The last name is made of bytes above 0x7F, which are negative where char is signed, so the
    // range is checked for those as well.
    for (const char* name : {"Village", "Cellar", "a", "\xff\xff\xff"}) {
        int id = KickStarter::SceneSpecificPlayerID(true, name, 0);
        // Both limits matter: a result above -2 would leave the range kept for scene-local
        // players, and INT_MIN would lie beyond the lowest value the formula may give.
        EXPECT_LE(id, -2);
        EXPECT_GT(id, INT_MIN);
    }
}

// The warning itself, in a scene with player movement, is checked with the characters' player port.
TEST_F(KickStarterTest, ASceneWithoutPlayerMovementLooksForNoPlayer) {
    auto settings = coretest::QuietSettings();
    fw::Resource::SetReferences(coretest::FullReferences(settings));
    for (auto method : {fw::MovementMethod::None, fw::MovementMethod::PointAndClick}) {
        // The settings object is shared with the references, so changing it here is seen by the
        // next call without setting the references again.
        settings->movementMethod = method;
        fwtest::LogCapture log;
        KickStarter::PreparePlayer();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_EQ(KickStarter::player(), nullptr);
    }
}

TEST_F(KickStarterTest, SettingThePlayer) {
    fw::Resource::SetReferences(coretest::FullReferences(coretest::QuietSettings()));
    MakeGameEngine(false);
    KickStarter::SetPersistentEngine();
    int announced = 0;
    auto sub = fw::EventManager::OnSetPlayer.Subscribe([&](fw::Player*) { ++announced; });

    Stub* hero = MakeStub("PlayerHero", 2);
    KickStarter::SetPlayer(Ref<fw::Player>(hero));
    EXPECT_EQ(KickStarter::player(), As<fw::Player>(hero));
    KickStarter::SetPlayer(Ref<fw::Player>(hero));  // the same player: nothing happens
    // Still 1 after two calls: setting the player that is already current returns without raising
    // OnSetPlayer again.
    EXPECT_EQ(announced, 1);

    // A player kept across scene changes goes back into the current scene when replaced.
    world().DontDestroyOnLoad(hero->object());
    // DontDestroyOnLoad has moved the hero out of the active scene, so the check on its scene
    // below passes only if SetPlayer moves it back.
    KickStarter::SetPlayer(nullptr);  // no event for null
    EXPECT_EQ(KickStarter::player(), nullptr);
    EXPECT_EQ(hero->object()->scene(), world().activeScene());
    EXPECT_EQ(announced, 1);
}

TEST_F(KickStarterTest, EngineCameraCachingFollowsTheSetting) {
    auto settings = coretest::QuietSettings();
    fw::Resource::SetReferences(coretest::FullReferences(settings));
    // The engine's main camera is the first enabled camera on an object tagged "MainCamera".
    auto makeCamera = [&](const std::string& name) {
        engine::Object* o = world().CreateObject(name);
        o->tag = "MainCamera";
        return o->AddComponent<engine::Camera>();
    };
    engine::Camera* first = makeCamera("CameraA");
    EXPECT_EQ(KickStarter::CameraMain(), first);
    // An inactive object's camera is passed over, so the engine's main camera becomes the second
    // one without any call to KickStarter.
    first->object()->SetActive(false);
    engine::Camera* second = makeCamera("CameraB");
    EXPECT_EQ(KickStarter::CameraMain(), second);  // uncached: follows the engine
    first->object()->SetActive(true);
    EXPECT_EQ(KickStarter::CameraMain(), first);

    // Set on the same settings object the references hold, so it takes effect at the next call.
    // The lookup after it fills the cache with the first camera.
    settings->cacheCameraMain = true;
    EXPECT_EQ(KickStarter::CameraMain(), first);
    EXPECT_EQ(KickStarter::CameraMainTransform(), &first->transform());
    first->object()->SetActive(false);
    // Being inactive does not end a cached entry; only the destruction of its object does. With
    // caching off the same step gave the second camera.
    EXPECT_EQ(KickStarter::CameraMain(), first);  // cached
    KickStarter::ClearVariables();
    EXPECT_EQ(KickStarter::CameraMain(), first);  // kept across scene starts
    world().DestroyImmediate(first->object());
    // The cached camera's object is gone, so the engine is asked again and gives the camera that
    // is left.
    EXPECT_EQ(KickStarter::CameraMain(), second);  // dead cache: taken again
}

TEST_F(KickStarterTest, TheCameraTransformFollowsCameraMain) {
    // Cached or not, the transform is always that of the camera CameraMain gives now.
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "uncached");
        // Lets the second pass look up its own settings object instead of using the one cached in
        // the first pass.
        KickStarter::ClearVariables();
        auto settings = coretest::QuietSettings();
        settings->cacheCameraMain = cached;
        fw::Resource::SetReferences(coretest::FullReferences(settings));
        auto makeCamera = [&](const std::string& name) {
            engine::Object* o = world().CreateObject(name);
            o->tag = "MainCamera";
            return o->AddComponent<engine::Camera>();
        };
        engine::Camera* first = makeCamera("CameraA");
        EXPECT_EQ(KickStarter::CameraMainTransform(), &first->transform());
        engine::Camera* second = makeCamera("CameraB");
        // A cached camera stays in use when it is merely switched off, so the cached pass replaces
        // it through the setter. Uncached, switching the first one off is enough to make the
        // engine choose the second.
        if (cached) {
            KickStarter::SetCameraMain(fw::ComponentRef<engine::Camera>::Of(second));
        } else {
            first->object()->SetActive(false);
        }
        ASSERT_EQ(KickStarter::CameraMain(), second);
        // Fails if the transform is remembered apart from its camera, because the first camera's
        // transform was asked for above and would still be returned.
        EXPECT_EQ(KickStarter::CameraMainTransform(), &second->transform());
        // Both cameras go before the next pass. A camera left over from the uncached pass would be
        // found ahead of the new CameraA.
        world().DestroyImmediate(first->object());
        world().DestroyImmediate(second->object());
    }
}

namespace {
// Registered under the names of two persistent components, to see where they are added. This test
// program registers no real classes of those names.
class FirstPersistent : public engine::Component, public fw::Authored {
  public:
    void VisitFields(fw::FieldVisitor&) override {}
};
class LastPersistent : public engine::Component, public fw::Authored {
  public:
    void VisitFields(fw::FieldVisitor&) override {}
};
}  // namespace

TEST_F(KickStarterTest, PersistentEngineFromTemplateOrFromScratch) {
    auto settings = coretest::QuietSettings();
    // Asks for a template although none has been set. That must lead to a warning and an object
    // built from scratch, not to a failed start.
    settings->spawnPersistentEngineTemplate = true;
    fw::Resource::SetReferences(coretest::FullReferences(settings));
    // Registered in the opposite order to the one expected on the object, so the result cannot
    // simply follow the order of registration.
    fw::ClassRegistry::Global().Register<engine::Component, LastPersistent>("RuntimeObjectives");
    fw::ClassRegistry::Global().Register<engine::Component, FirstPersistent>("Options");
    {
        fwtest::LogCapture log;
        KickStarter::SetPersistentEngine();
        EXPECT_TRUE(log.Contains("PersistentEngine template", engine::LogLevel::Warning));
        engine::Object* made = KickStarter::persistentEngine();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), "PersistentEngine");
        // The components that exist, in the persistent components' order.
        const auto& components = made->components();
        // Names of persistent components with no registered class are skipped, which leaves the
        // two test classes with the state handler between them.
        ASSERT_EQ(components.size(), 3u);
        EXPECT_NE(dynamic_cast<FirstPersistent*>(components[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<fw::StateHandler*>(components[1].get()), nullptr);
        EXPECT_NE(dynamic_cast<LastPersistent*>(components[2].get()), nullptr);
        // Removed so that the second half does not find this object and must go through the
        // template.
        world().DestroyImmediate(made);
    }
    KickStarter::ClearVariables();
    // The factory stands for copying a template: it already carries a state handler and has a
    // clone's name, which SetPersistentEngine has to change to the plain one.
    fw::Resource::SetPersistentEngineTemplate([this] {
        engine::Object* copy = world().CreateObject("PersistentEngine(Clone)");
        copy->AddComponent<fw::StateHandler>();
        return copy;
    });
    fwtest::LogCapture log;
    KickStarter::SetPersistentEngine();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    engine::Object* copy = KickStarter::persistentEngine();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "PersistentEngine");
    EXPECT_EQ(copy->scene(), world().persistentScene());  // its state handler was initialised
    // Found again by its state handler, not made twice.
    KickStarter::ClearVariables();
    KickStarter::SetPersistentEngine();
    // ClearVariables dropped the remembered object, so the same pointer shows that the existing
    // one was searched for before a new one was made.
    EXPECT_EQ(KickStarter::persistentEngine(), copy);
}

TEST_F(KickStarterTest, StartingInTheLoadingSceneIsBypassed) {
    auto settings = coretest::QuietSettings();
    settings->useLoadingScreen = true;
    // The loading scene is identified by name here, so the name of the scene being played decides
    // whether start-up is bypassed.
    settings->loadingSceneIs = fw::ChooseSceneBy::Name;
    settings->loadingSceneName = "Loading";
    fw::Resource::SetReferences(coretest::FullReferences(settings));
    int sceneStarts = 0;
    auto started = fw::EventManager::OnInitialiseScene.Subscribe([&] { ++sceneStarts; });
    world().SetBuildList({"Loading"});
    // Runs when the scene is loaded and puts a full game engine in it, so that start-up is really
    // attempted there.
    world().SetSceneBuilder([this](engine::Scene&) {
        MakeGameEngine();
        return true;
    });
    fwtest::LogCapture log;
    world().LoadScene("Loading");
    Frames(1);
    EXPECT_TRUE(
        log.Contains("Bypassing regular FW startup because the current scene is the 'Loading' scene."));
    // A bypassed start leaves no state handler behind and raises no OnInitialiseScene, so
    // listeners do not take the loading scene for a playable one.
    EXPECT_EQ(world().FindObjectOfType<fw::StateHandler>(), nullptr);
    EXPECT_EQ(sceneStarts, 0);
}

TEST_F(KickStarterTest, AGameEngineWithoutAChecker) {
    fwtest::LogCapture log;
    // Passing false leaves out the MultiSceneChecker. The object still gets its KickStarter, but
    // start-up goes no further than the error, so no persistent engine appears.
    engine::Object* o = MakeGameEngine(false);
    EXPECT_TRUE(log.Contains("A 'MultiSceneChecker' component must be attached", engine::LogLevel::Error));
    EXPECT_EQ(o->GetComponent<fw::KickStarter>()->object(), o);
    EXPECT_EQ(KickStarter::persistentEngine(), nullptr);
}

TEST_F(KickStarterTest, TurningTheFrameworkOffAndOn) {
    {
        // Before any scene has started both calls must do no more than warn, each with its own
        // reason.
        fwtest::LogCapture log;
        KickStarter::TurnOffFW();
        KickStarter::TurnOnFW();
        EXPECT_TRUE(log.Contains("Cannot turn FW off because it is not on!", engine::LogLevel::Warning));
        EXPECT_TRUE(
            log.Contains("Cannot turn FW on because the PersistentEngine and GameEngine are not present!",
                         engine::LogLevel::Warning));
    }
    fw::StateHandler* handler = StartScene();
    std::vector<std::string> seen;
    // Each listener reads the state at the moment it is called, which shows on which side of the
    // switch the event is raised: OnManuallyTurnFWOff before the framework goes off,
    // OnManuallyTurnFWOn after it is back on.
    auto off = fw::EventManager::OnManuallyTurnFWOff.Subscribe(
        [&] { seen.push_back(handler->IsFWEnabled() ? "off raised while on" : "off raised late"); });
    auto on = fw::EventManager::OnManuallyTurnFWOn.Subscribe(
        [&] { seen.push_back(handler->IsFWEnabled() ? "on raised once on" : "on raised early"); });
    fwtest::LogCapture log;
    KickStarter::TurnOffFW();
    EXPECT_FALSE(handler->IsFWEnabled());
    KickStarter::TurnOnFW();
    EXPECT_EQ(seen, (std::vector<std::string>{"off raised while on", "on raised once on"}));
    EXPECT_TRUE(log.Contains("Fablewick has been turned off."));
    EXPECT_TRUE(log.Contains("Fablewick has been turned on."));
}

TEST_F(KickStarterTest, RestartingTheGame) {
    fw::StateHandler* handler = StartScene();
    // Takes out the variables component the scene started with, so that the lookup by port can
    // find only the mock added next.
    RemovePorts<fw::VariablesPort>(KickStarter::persistentEngine());
    auto* variables =
        KickStarter::persistentEngine()->AddComponent<testing::NiceMock<coretest::MockVariables>>();
    Stub* hero = MakeStub("PlayerHero", 0);
    KickStarter::SetPlayer(Ref<fw::Player>(hero));
    // WillOnce also sets the count: a restart that moved the variables over twice, or not at all,
    // would fail the test.
    EXPECT_CALL(*variables, TransferFromManager()).WillOnce([this] { calls.push_back("variables"); });
    auto restart = fw::EventManager::OnRestartGame.Subscribe([this] { calls.push_back("OnRestartGame"); });
    handler->PlayGlobalOnStart();

    KickStarter::RestartGame(true, "Title");
    // The variables are reset before the event is raised, so listeners to OnRestartGame already
    // see the starting values.
    EXPECT_EQ(calls, (std::vector<std::string>{"variables", "OnRestartGame"}));
    EXPECT_EQ(KickStarter::player(), nullptr);  // destroyed at once
    // The flag must be false after the restart even though PlayGlobalOnStart was called before it.
    EXPECT_FALSE(handler->runAtLeastOnce);
}

// The saved record and every stored scene are forgotten before the persistent components start
// again; the scene opens last, reloaded even when it is the one playing, nothing of the scene left
// stored, and without keeping its picture over the screen.
TEST_F(KickStarterTest, RestartingForgetsTheSavedGameThenOpensTheSceneAfresh) {
    StartScene();
    engine::Object* persistent = KickStarter::persistentEngine();
    // Each of the four ports is emptied before its mock goes in, for otherwise a lookup could
    // return the component that was there first and the step would not be recorded.
    RemovePorts<fw::VariablesPort>(persistent);
    RemovePorts<fw::SaveSystemPort>(persistent);
    RemovePorts<fw::LevelStoragePort>(persistent);
    RemovePorts<fw::SceneChangerPort>(persistent);
    auto* variables = persistent->AddComponent<testing::NiceMock<coretest::MockVariables>>();
    auto* saves = persistent->AddComponent<testing::NiceMock<MockSaves>>();
    auto* levels = persistent->AddComponent<testing::NiceMock<MockLevels>>();
    auto* changer = persistent->AddComponent<testing::NiceMock<MockSceneChanger>>();
    // These are defaults, not expectations: the mocks only write down that they were called, and
    // the comparison at the end checks both the order and the number of calls.
    ON_CALL(*variables, TransferFromManager()).WillByDefault([this] { calls.push_back("variables"); });
    ON_CALL(*saves, ClearAllData()).WillByDefault([this] { calls.push_back("saved record"); });
    ON_CALL(*levels, ClearAllLevelData()).WillByDefault([this] { calls.push_back("stored scenes"); });
    // An picks the overload, and the three flags are part of the match. A call with other flags
    // gets the mock's plain default, records nothing, and so fails the comparison for want of its
    // "open" entry.
    ON_CALL(*changer, ChangeScene(testing::An<const std::string&>(), false, true, false))
        .WillByDefault([this](const std::string& name, bool, bool, bool) {
            calls.push_back("open " + name);
            return true;
        });
    ON_CALL(*changer, ChangeScene(testing::An<int>(), false, true, false))
        .WillByDefault([this](int index, bool, bool, bool) {
            calls.push_back("open #" + std::to_string(index));
            return true;
        });
    auto restart = fw::EventManager::OnRestartGame.Subscribe([this] { calls.push_back("OnRestartGame"); });

    KickStarter::RestartGame(false, "Title");
    KickStarter::RestartGame(false, 3);
    // Both ways of naming the scene must go through the same five steps. The second restart
    // follows directly on the first, so the forgetting is not something done only once.
    EXPECT_EQ(calls, (std::vector<std::string>{"saved record", "stored scenes", "variables", "OnRestartGame",
                                               "open Title", "saved record", "stored scenes", "variables",
                                               "OnRestartGame", "open #3"}));
}

TEST_F(KickStarterTest, AnAddedSceneBecomesASubSceneWithoutStartingUp) {
    fw::Resource::SetReferences(coretest::FullReferences(coretest::QuietSettings()));
    int sceneStarts = 0;
    auto started = fw::EventManager::OnInitialiseScene.Subscribe([&] { ++sceneStarts; });
    world().SetBuildList({"Main", "Extra"});
    // Called for each loaded scene. The engine object is placed in the scene being built and named
    // after it, and has its checker, so the added scene brings all it would need to start up by
    // itself.
    world().SetSceneBuilder([this](engine::Scene& s) {
        MakeGameEngine(true, "GameEngine" + s.name(), &s);
        return true;
    });
    world().LoadScene(0);
    Frames(1);
    // Taken before the second scene is added, so the checks below compare with the starter of the
    // main scene.
    fw::KickStarter* mainKickStarter = KickStarter::kickStarter();
    // Additive loading keeps the main scene open, so two game engines now exist side by side.
    world().LoadScene(1, engine::LoadSceneMode::Additive);
    Frames(1);
    // Neither the state handler nor the static lookup may switch to the added scene's starter.
    EXPECT_EQ(KickStarter::stateHandler()->ActiveKickStarter(), mainKickStarter);
    EXPECT_EQ(KickStarter::kickStarter(), mainKickStarter);
    // One start for two loaded scenes: the added one did not raise OnInitialiseScene.
    EXPECT_EQ(sceneStarts, 1);
}
