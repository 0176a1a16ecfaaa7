/*
 * Exercises the command-line player at two levels: parsing arguments into a PlayOptions, and
 * running a game from one filled in by hand. The run tests judge RunPlay by what a caller sees,
 * namely its return code, the text it writes to the stream and the PNG left in the frames folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/common/content_commands.h"
#include "apps/common/game_loading.h"
#include "apps/common/play_session.h"
#include "engine/image.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayOptionsTest, CommandLinesAreReadOrRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    } cases[] = {
        {{"games/g", "--headless", "--frames", "1,30", "--frames-dir", "out", "--max-frames", "40", "--fast"},
         ""},
        {{}, "no game folder given"},
        {{"a", "b"}, "only one game folder may be given"},
        {{"g", "--frames", "0"}, "--frames takes frame numbers from 1, separated by commas"},
        {{"g", "--frames", "2,x"}, "--frames takes frame numbers from 1, separated by commas"},
        {{"g", "--max-frames"}, "--max-frames needs a value"},
        {{"g", "--frame-time", "0"}, "--frame-time takes seconds above 0 and at most 1"},
        {{"g", "--loud"}, "unknown option --loud"},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, so nothing set by one command line can carry over into the
        // next.
        apps::PlayOptions o;
        auto error = apps::ParsePlayOptions(c.args, o);
        // An accepted line returns no error, which value_or turns into the empty string its row
        // expects.
        EXPECT_EQ(error.value_or(""), c.error) << c.args.size();
        if (c.error.empty()) {
            EXPECT_TRUE(o.headless);
            EXPECT_EQ(o.captureFrames, (std::set<std::int64_t>{1, 30}));
            EXPECT_EQ(o.maxFrames, 40);
            EXPECT_TRUE(o.fast);
        }
    }
}

TEST(PlaySessionTest, TheBundledGamePlaysHeadlessAndWritesTheFramesAsked) {
    fs::path out = fs::temp_directory_path() / "fw_play_session_test";
    // The folder name is the same on every run, so a PNG left by an earlier one must go first or
    // it could pass for this run's output.
    fs::remove_all(out);
    fs::create_directories(out);
    fs::path script = out / "input.txt";
    { std::ofstream(script) << "0.0 move 100 100\nf2 click 0\nf90 move 100 100\n"; }
    apps::PlayOptions o;
    o.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    o.headless = true;
    o.script = script;
    // The script's last entry is also at frame 90; the file name pads that number to six digits.
    o.captureFrames = {90};
    o.framesDir = out;
    std::ostringstream said;
    ASSERT_EQ(apps::RunPlay(o, said), 0) << said.str();
    engine::Image frame = engine::LoadImageFile((out / "frame_000090.png").string());
    ASSERT_FALSE(frame.empty());
    // Once the title has faded in: the moon sits in its upper right; the background is not black.
    EXPECT_GT(frame.GetPixel(940, 160).r, 200);
    EXPECT_GT(frame.GetPixel(10, 10).b, 60);
    fs::remove_all(out);
}

TEST(PlaySessionTest, AGameWithErrorsDoesNotStartAndSaysWhyAsTheValidatorDoes) {
    fs::path broken = fs::path(FW_FIXTURES_DIR) / "broken_game";
    apps::PlayOptions o;
    o.gameFolder = broken;
    o.headless = true;
    std::ostringstream said, validated;
    EXPECT_EQ(apps::RunPlay(o, said), 1);
    EXPECT_EQ(apps::RunValidate(broken, validated), 1);
    // The texts must match exactly, so a message reworded in only one of the two commands fails
    // here.
    EXPECT_EQ(said.str(), validated.str());
}

}  // namespace
