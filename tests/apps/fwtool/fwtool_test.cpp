// fwtool's content commands: validate reports every broken file of a game at once; schema
// describes every registered class.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "apps/common/content_commands.h"
#include "apps/common/game_loading.h"
#include "fw/core/kick_starter.h"

namespace {

// Each test gets a fresh fixture, so SetUp fills a new registry every time. The commands take that
// registry as an argument and write to a string stream, which lets the tests compare exit codes
// and the exact text.
class FwtoolTest : public ::testing::Test {
  protected:
    void SetUp() override { apps::RegisterAllClasses(classes); }
    fw::ClassRegistry classes;
};

TEST_F(FwtoolTest, ScenesWhosePlayerIDsCollideAreReported) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> lines;
    };
    // The ID in the expected line comes from the same function the check relies on, so no number
    // is fixed here.
    const std::string clash = "scenes 'Scene289239' and 'Scene310944' share the scene-specific player ID " +
                              std::to_string(fw::KickStarter::SceneSpecificPlayerID(true, "Scene289239", 0)) +
                              ": rename one, or their players' saved data will mix";
    // A repeated name ("Moor" twice) is not a collision, so the first case expects no lines. In
    // the second, the clashing scenes are not neighbours, and the message names them in list
    // order.
    for (const Case& c :
         {Case{{"Moor", "Village", "Moor"}, {}}, Case{{"Scene289239", "Moor", "Scene310944"}, {clash}}}) {
        EXPECT_EQ(apps::PlayerIDCollisions(c.names), c.lines);
    }
    // Confirms that the two names really share an ID, which the second case depends on. If the ID
    // calculation changes, this fails too and shows that a new pair of names is needed.
    EXPECT_EQ(fw::KickStarter::SceneSpecificPlayerID(true, "Scene289239", 0),
              fw::KickStarter::SceneSpecificPlayerID(true, "Scene310944", 0));
}

TEST_F(FwtoolTest, ValidateAcceptsTheMinimalGame) {
    std::ostringstream out;
    EXPECT_EQ(apps::RunValidate(FW_FIXTURES_DIR "/minimal_game", out, classes), 0);
    EXPECT_EQ(out.str(), FW_FIXTURES_DIR "/minimal_game: no errors (1 scene, 0 assets)\n");
}

TEST_F(FwtoolTest, ValidateReportsEveryBrokenFileAtOnce) {
    // One row per broken file of the fixture (see its game.json), in the order they are met.
    std::string deep = "/objects";
    // Builds "/objects" plus 63 times "/0", a path of 64 steps. Counting the root as level 1, its
    // end is at level 65, the first beyond the limit of 64.
    for (int i = 0; i < 63; ++i) deep += "/0";
    const std::string keys = R"(a key name such as "a", "space", "left shift" or "mouse 0")";
    // Order matters: the game file's own errors come first, then the scenes in list order, with
    // unusable entries such as /scenes/5 reported at their turn. A file can give several rows, as
    // wrong_type.json does. Adjacent literals without a comma between them form one row.
    const std::vector<std::string> rows = {
        R"(game.json: expected a member "title" (string), found none)",
        R"(game.json:/scenes/9: expected a scene file name used by no other scene, found "other/wrong_type.json" (named like /scenes/1))",
        "game.json:/input/buttons/0/keys/1: expected " + keys + R"(, found "mouse zero")",
        R"(game.json:/references/settingsManager: expected a file inside the game folder, found "managers/settings.json" (no such file))",
        "scenes/bad_json.json: expected valid JSON, found a syntax error at line 3, column 21 (while parsing "
        "object "
        "key - unexpected '}'; expected string literal)",
        R"(scenes/wrong_type.json:/objects/0/layer: expected an integer, found "three")",
        "scenes/wrong_type.json:/objects/0/transform/position: expected a Vector3 as an array of 3 numbers "
        "or an "
        "object, found an array of 2 values",
        R"(scenes/unknown_class.json:/objects/0/components/0/class: expected a Component class, found "Hotspoot" (did you mean "Hotspot"?))",
        "scenes/unknown_enum.json:/objects/0/components/0/autoManual: expected one of the AutoManual names "
        "or "
        R"(numbers: Automatic (0), Manual (1), found "Sometimes")",
        R"(scenes/unknown_member.json:/objects/0/components/0/constantId: expected a field of ConstantID (did you mean "constantID"?), found "constantId")",
        R"(scenes/unknown_member.json:/objects/0/nmae: expected a field of SceneObject (did you mean "name"?), found "nmae")",
        R"(game.json:/scenes/5: expected a file inside the game folder, found "scenes/missing.json" (no such file))",
        R"(game.json:/scenes/6: expected a file inside the game folder, found "../minimal_game/scenes/Start.json" (leaves the game folder))",
        "scenes/deep.json:" + deep + ": expected at most 64 levels of nesting, found deeper nesting",
        R"(scenes/duplicate_id.json:/objects/1/components/0/constantID: expected a constant ID unique to one object, found 7 (also used by "Door" at /objects/0/components/0))",
        R"(other/wrong_type.json:/objects/0/layer: expected an integer, found "three")",
        "other/wrong_type.json:/objects/0/transform/position: expected a Vector3 as an array of 3 numbers or "
        "an "
        "object, found an array of 2 values",
    };
    std::string expected;
    for (const auto& r : rows) expected += r + "\n";
    // The 17 is the number of rows above, written by hand, so it must change whenever a row is
    // added or removed.
    expected += FW_FIXTURES_DIR "/broken_game: 17 errors, the game cannot start\n";

    std::ostringstream out;
    EXPECT_EQ(apps::RunValidate(FW_FIXTURES_DIR "/broken_game", out, classes), 1);
    EXPECT_EQ(out.str(), expected);
}

TEST_F(FwtoolTest, SchemaDescribesEveryRegisteredClass) {
    std::ostringstream out, err;
    EXPECT_EQ(apps::RunSchema(out, err, classes), 0);
    EXPECT_EQ(err.str(), "");
    // Malformed output makes parse throw, which fails the test.
    auto schema = nlohmann::json::parse(out.str());
    for (const fw::ClassInfo* info : classes.Classes()) {
        // A class missing from the schema leaves def null, and the member reads below then throw
        // instead of passing unnoticed.
        const auto& def = schema["$defs"][info->name];
        EXPECT_EQ(def["properties"]["class"]["const"], info->name);
        // This is the schema's counterpart to validate rejecting unknown members such as "nmae".
        EXPECT_EQ(def["additionalProperties"], false) << info->name;
    }
    const auto& constantID = schema["$defs"]["ConstantID"]["properties"];
    EXPECT_EQ(constantID["autoManual"]["default"], "Automatic");
    // Both spellings are listed because validate accepts an enum by name or by number. Arrays
    // compare in order, names first.
    EXPECT_EQ(schema["$defs"]["AutoManual"]["enum"],
              nlohmann::json::parse(R"(["Automatic", "Manual", 0, 1])"));
    EXPECT_EQ(schema["files"]["game.json"]["$ref"], "#/$defs/Game");
    // These are the members a game file cannot omit; validate's first expected row above reports a
    // missing title.
    EXPECT_EQ(schema["$defs"]["Game"]["required"], nlohmann::json::parse(R"(["title", "scenes"])"));
}

}  // namespace
