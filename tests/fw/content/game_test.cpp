// Whole game folders: the fixture game loads and plays; game.json's own rules are enforced.
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "fw/content/constant_id.h"
#include "fw/content/game.h"
#include "log_capture.h"
#include "test_classes.h"
#include "world_fixture.h"

namespace contenttest {
namespace {

class GameTest : public fwtest::WorldTest {
  protected:
    // The override replaces the base class's SetUp, so it has to call it for the world to be set
    // up.
    void SetUp() override {
        WorldTest::SetUp();
        RegisterTestClasses(classes);
    }
    fw::ClassRegistry classes;
    fw::ContentErrors errors;
};

// Follows a game through its stages: Load reads and checks the folder, Install gives the world the
// scene list and the input map, and the objects appear only once the scene is loaded and a frame
// has run.
TEST_F(GameTest, TheMinimalGameLoadsAndItsSceneIsBuiltByTheWorld) {
    auto game = fw::Game::Load(FW_FIXTURES_DIR "/minimal_game", errors, classes);
    ASSERT_TRUE(game) << errors.ToString();
    EXPECT_EQ(game->title(), "Minimal");
    ASSERT_EQ(game->scenes().size(), 1u);
    EXPECT_EQ(game->scenes()[0].name, "Start");

    game->Install(world());
    EXPECT_EQ(world().buildList(), std::vector<std::string>{"Start"});
    EXPECT_EQ(world().input().inputMap().axes.size(), 5u);  // three buttons, two axes
    EXPECT_TRUE(world().input().IsAxisDefined("InteractionA"));

    ASSERT_TRUE(world().LoadScene(0));
    Frames(1);
    ASSERT_NE(world().GetSceneByName("Start"), nullptr);
    engine::Object* door = world().Find("Room/Door");
    ASSERT_NE(door, nullptr);
    // The constant ID and the hierarchy path must lead to the same object.
    EXPECT_EQ(fw::FindObjectByConstantID(101), door);
    EXPECT_EQ(door->layer, 8);
    // Lamp is switched off in the scene, and is reached through its parent's transform.
    engine::Transform* lamp = world().Find("Room")->transform().Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->object().activeSelf());
    EXPECT_EQ(lamp->localPosition, (engine::Vector3{-1, 2, 0}));
}

// One game.json breaks many rules at once, and all of them must be reported in a single load. The
// two scene files are valid but share the name Start, because a scene is named after its file
// without the folder.
TEST_F(GameTest, GameJsonRulesAreCheckedAndAGameWithErrorsDoesNotLoad) {
    TempFolder root;
    root.Write("game.json", R"({
      "company": "x",
      "scenes": ["a/Start.json", "b/Start.json"],
      "references": {"sceneManager": "m/scene.json", "settingsManager": "m/settings.json", "menuManagr": ""},
      "input": {"buttons": [{"name": "Go", "keys": ["space", "spacebar"]}, {"keys": []}],
                "axes": [{"name": "H", "positiveButton": "rigth", "type": "Diagonal"}]}
    })");
    root.Write("a/Start.json", R"({"objects": []})");
    root.Write("b/Start.json", R"({"objects": []})");
    root.Write("m/scene.json", "{}");
    root.Write("m/settings.json", R"({"label": "settings"})");
    // With a class registered for the settings slot, m/settings.json is accepted and gives no
    // line. The scene manager slot has no class, so giving it a path is an error.
    classes.RegisterManager<Chapter>(fw::ManagerKind::Settings);
    EXPECT_EQ(fw::Game::Load(root.path(), errors, classes), nullptr);
    const std::string keys = R"(a key name such as "a", "space", "left shift" or "mouse 0")";
    // The order is that of reporting. Lines from reading the fields come first; the checks for
    // repeated scene names, button keys and manager classes follow, which is why the list returns
    // to /scenes and /input/buttons after the axes.
    EXPECT_EQ(
        Lines(errors),
        (std::vector<std::string>{
            R"(game.json: expected a member "title" (string), found none)",
            R"(game.json:/references/menuManagr: expected a field of References (did you mean "menuManager"?), found "menuManagr")",
            R"(game.json:/input/buttons/1: expected a member "name" (string), found none)",
            "game.json:/input/axes/0/positiveButton: expected " + keys + R"(, found "rigth")",
            "game.json:/input/axes/0/type: expected one of the AxisType names or numbers: KeyOrMouseButton "
            "(0), "
            R"(MouseMovement (1), JoystickAxis (2), found "Diagonal")",
            R"(game.json:/scenes/1: expected a scene file name used by no other scene, found "b/Start.json" (named like /scenes/0))",
            "game.json:/input/buttons/0/keys/1: expected " + keys + R"(, found "spacebar")",
            R"(game.json:/references/sceneManager: expected no path, as no class is registered for sceneManager, found "m/scene.json")",
        }));
}

TEST_F(GameTest, ManagerAssetsAreLoadedAsTheirRegisteredClass) {
    TempFolder root;
    root.Write("game.json",
               R"({"title": "T", "scenes": ["S.json"], "references": {"settingsManager": "settings.json"}})");
    root.Write("S.json", "{}");
    root.Write("settings.json", R"({"label": "the settings"})");
    // The class must be registered before Load, which rejects a path for a slot without one.
    classes.RegisterManager<Chapter>(fw::ManagerKind::Settings);
    auto game = fw::Game::Load(root.path(), errors, classes);
    ASSERT_TRUE(game) << errors.ToString();
    auto settings = game->Manager<Chapter>(fw::ManagerKind::Settings);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->label, "the settings");
    // Asking for the wrong class gives null instead of a miscast pointer, so callers can test the
    // result.
    EXPECT_EQ(game->Manager<Note>(fw::ManagerKind::Settings), nullptr);  // not the slot's class
    EXPECT_EQ(game->Manager<Chapter>(fw::ManagerKind::Menu), nullptr);   // empty slot
}

// The first template has two root objects and stops the whole game from loading. The second has
// one root with a child, showing that only roots are counted.
TEST_F(GameTest, APersistentEngineTemplateHoldsOneRootObjectAndIsCopiedOnRequest) {
    TempFolder root;
    root.Write("game.json", R"({"title": "T", "scenes": ["S.json"], "persistentEngine": "P.json"})");
    root.Write("S.json", "{}");
    root.Write("P.json",
               R"({"objects": [{"name": "Engine", "children": [{"name": "Part"}]}, {"name": "Extra"}]})");
    EXPECT_EQ(fw::Game::Load(root.path(), errors, classes), nullptr);
    EXPECT_EQ(Lines(errors), (std::vector<std::string>{
                                 "P.json:/objects: expected exactly one root object (the persistent engine), "
                                 "found 2 objects"}));

    // The list is emptied so that the second load starts clean and a failure message would show
    // only its own errors.
    errors = fw::ContentErrors();
    root.Write("P.json", R"({"objects": [{"name": "Engine", "children": [{"name": "Part"}]}]})");
    auto game = fw::Game::Load(root.path(), errors, classes);
    ASSERT_TRUE(game) << errors.ToString();
    ASSERT_TRUE(game->HasPersistentEngineTemplate());
    game->Install(world());
    world().LoadScene(0);
    Frames(1);
    engine::Object* first = game->InstantiatePersistentEngine(world());
    engine::Object* second = game->InstantiatePersistentEngine(world());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // a fresh copy each time
    EXPECT_EQ(first->name(), "Engine");
    // The copy brings its children with it, not just the root object.
    EXPECT_NE(first->transform().Find("Part"), nullptr);
}

// The two broken templates are reported in different places: Lamp.json has bad contents and is
// named itself, while Gone.json does not exist and is reported at the entry that refers to it,
// index 1 of the list in game.json.
TEST_F(GameTest, ObjectTemplatesHoldOneRootObjectAndAreCopiedIntoAScene) {
    TempFolder root;
    root.Write("game.json",
               R"({"title": "T", "scenes": ["S.json"], "templates": ["Lamp.json", "Gone.json"]})");
    root.Write("S.json", "{}");
    root.Write("Lamp.json", R"({"objects": [{"name": "Lamp"}, {"name": "Extra"}]})");
    EXPECT_EQ(fw::Game::Load(root.path(), errors, classes), nullptr);
    std::vector<std::string> lines = Lines(errors);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Lamp.json:/objects: expected exactly one root object (the template), found 2 objects");
    // Searching backwards from position 0 can match only at the start, so this checks where the
    // error is and leaves its wording open.
    EXPECT_EQ(lines[1].rfind("game.json:/templates/1:", 0), 0u) << lines[1];

    errors = fw::ContentErrors();
    root.Write("game.json", R"({"title": "T", "scenes": ["S.json"], "templates": ["Lamp.json"]})");
    root.Write("Lamp.json", R"({"objects": [{"name": "Lamp", "children": [{"name": "Wick"}]}]})");
    auto game = fw::Game::Load(root.path(), errors, classes);
    ASSERT_TRUE(game) << errors.ToString();
    game->Install(world());
    world().LoadScene(0);
    Frames(1);
    // The last argument is the position in the "templates" list, so 0 is Lamp.json. The list has
    // only that entry, which is why 1 gives null further down.
    engine::Object* copy = game->InstantiateTemplate(world(), *world().activeScene(), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Lamp");
    EXPECT_NE(copy->transform().Find("Wick"), nullptr);
    EXPECT_EQ(copy->scene(), world().activeScene());
    EXPECT_EQ(game->InstantiateTemplate(world(), *world().activeScene(), 1), nullptr);
}

// The scene file is read again when the world loads the scene, so an edit made after a successful
// Load can still break it. That failure is logged, as the error list belongs to Load.
TEST_F(GameTest, ASceneThatBreaksAfterStartFailsToLoadAndLeavesNothingBehind) {
    TempFolder root;
    root.Write("game.json", R"({"title": "T", "scenes": ["S.json"]})");
    root.Write("S.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    auto game = fw::Game::Load(root.path(), errors, classes);
    ASSERT_TRUE(game) << errors.ToString();
    game->Install(world());
    root.Write("S.json", R"({"objects": [{"name": "A"}, {"name": "B", "layer": -1}]})");
    fwtest::LogCapture log;
    world().LoadScene(0);
    Frames(1);
    // Object A is valid in itself, yet it must be absent too: one bad object means none of the
    // scene is kept.
    EXPECT_EQ(world().Find("A"), nullptr);
    EXPECT_TRUE(log.Contains("S.json:/objects/1/layer: expected a layer number from 0 to 31, found -1",
                             engine::LogLevel::Error));
}

// Load already uses the whole allowance of two files. If the count ran on, the first LoadScene
// would need a third file and fail; three rounds show that the allowance starts afresh each time.
TEST_F(GameTest, EachSceneLoadHasItsOwnReadBudget) {
    TempFolder root;
    root.Write("game.json", R"({"title": "T", "scenes": ["S.json"]})");
    root.Write("S.json", R"({"objects": [{"name": "A"}]})");
    fw::ContentLimits limits;
    limits.maxFiles = 2;  // game.json and the scene
    auto game = fw::Game::Load(root.path(), errors, classes, limits);
    ASSERT_TRUE(game) << errors.ToString();
    game->Install(world());
    for (int i = 0; i < 3; ++i) {
        world().LoadScene(0);
        Frames(1);
        ASSERT_NE(world().Find("A"), nullptr) << "load " << i;
    }
}

}  // namespace
}  // namespace contenttest
