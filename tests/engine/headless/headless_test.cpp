/*
 * Runs the engine without a window and checks that scripted input and GUI drawing show up in the
 * right frames. Script text is parsed into events, the backend gets the script, and the test runs
 * one frame at a time, reading the world's input after each. The backend is built with a step of
 * 0.1 s, so frame f starts at (f - 1) * 0.1 s, which the expected values rely on. The parser is
 * also tested alone, and the last test compares a captured frame with a golden image.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/image.h"
#include "engine/world.h"
#include "shaped_text_sample.h"
#include "world_fixture.h"

using namespace engine;

namespace {

class HeadlessTest : public fwtest::WorldTest {
  protected:
    // The base class goes first, as it prepares the world that the backend is then attached to.
    // The world is given a pointer, so the backend remains a member of the fixture.
    void SetUp() override {
        WorldTest::SetUp();
        world().SetBackend(&backend);
    }
    HeadlessBackend backend{0.1};
};

TEST(InputScriptTest, ReportsEveryBadLineAndKeepsTheGoodOnes) {
    std::vector<std::string> errors;
    auto script = InputScript::Parse(
        "# a comment\n"
        "0.0 move 10 20\n"
        "0.1 press 0\n"
        "f3 tap left shift\n"
        "0.2 text \"say \\\"hi\\\"\"\n"
        "0.3 jump\n"
        "x move 1 1\n"
        "0.4 press 9\n"
        "0.5 down nokey\n"
        "0.6 touch down 1 5\n"
        "0.7 text \"open\n"
        "0.8 quit\n",
        &errors);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"line 6: unknown event 'jump'", "line 7: bad time 'x'",
                                        "line 8: mouse button must be 0 to 6", "line 9: unknown key 'nokey'",
                                        "line 10: 'touch' takes 4 argument(s)", "line 11: unclosed quote"}));
    // The move, the press, the tap as two events, the text and the quit. The release at index 3 is
    // marked to come one frame after its press.
    ASSERT_EQ(script.events.size(), 6u);  // tap adds its release
    EXPECT_EQ(script.events[2].input.key, Key::LeftShift);
    EXPECT_TRUE(script.events[3].oneFrameLater);
    EXPECT_EQ(script.events[4].input.text, "say \"hi\"");
}

TEST_F(HeadlessTest, EventsReachTheFrameTheyAreDueInAndClicksSpanTwoFrames) {
    backend.SetScript(InputScript::Parse("0.0 move 10 20\n0.25 click 0\nf6 down a\nf6 up a\n"));
    std::vector<std::string> seen;
    for (int f = 1; f <= 6; ++f) {
        world().RunFrame();
        const Input& in = world().input();
        std::string s = std::to_string(f) + ":";
        if (in.GetMouseButtonDown(0)) s += "down";
        if (in.GetMouseButtonUp(0)) s += "up";
        // Both edges are seen in one frame while the key no longer counts as held, so a quick tap
        // is not lost.
        if (in.GetKeyDown(Key::A) && in.GetKeyUp(Key::A) && !in.GetKey(Key::A)) s += "a-tapped";
        seen.push_back(s);
    }
    // Frame 4 starts at 0.3 s, the first start at or after 0.25 s.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:", "2:", "3:", "4:down", "5:up", "6:a-tapped"}));
    EXPECT_EQ(world().input().mousePosition(), (Vector2{10, 20}));
    EXPECT_TRUE(backend.scriptFinished());
    EXPECT_NEAR(world().time().unscaledTime, 0.6, 1e-9);
}

TEST_F(HeadlessTest, TouchesHavePhasesAndATapInOneFrameIsNotLost) {
    backend.SetScript(
        InputScript::Parse("f1 touch down 3 100 100\nf2 touch move 3 110 100\nf4 touch up 3 110 100\n"
                           "f5 touch down 4 5 5\nf5 touch up 4 5 5\n"));
    std::vector<std::string> phases;
    for (int f = 1; f <= 7; ++f) {
        world().RunFrame();
        std::string s;
        // Each touch is written as "finger:phase". Frame 3 has no event, yet finger 3 is still
        // listed, with phase 2. Finger 4 goes down and up in frame 5, so its end (phase 3) is held
        // back until frame 6, and frame 7 is empty.
        for (const Touch& t : world().input().touches())
            s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + " ";
        phases.push_back(s);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"3:0 ", "3:1 ", "3:2 ", "3:3 ", "4:0 ", "4:3 ", ""}));
    EXPECT_EQ(world().input().GetTouch(0).fingerId, 0);  // out of range reads as a default touch
}

TEST_F(HeadlessTest, NamedButtonsAndAxesComeFromTheInputMap) {
    InputMap map;
    InputAxisDef horizontal;
    horizontal.name = "Horizontal";
    horizontal.positiveButton = "right";
    horizontal.negativeButton = "left";
    horizontal.altPositiveButton = "d";
    horizontal.sensitivity = 5;
    InputAxisDef submit;
    submit.name = "Submit";
    submit.positiveButton = "return";
    map.axes = {horizontal, submit};
    world().input().SetInputMap(map);
    backend.SetScript(InputScript::Parse("f1 down d\nf1 down return\nf3 up d\n"));
    world().RunFrame();
    const Input& in = world().input();
    EXPECT_TRUE(in.GetButtonDown("Submit"));
    EXPECT_TRUE(in.GetButton("Horizontal"));
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.5f, 1e-5);  // 5 per second over 0.1 s
    world().RunFrame();
    // The second frame adds another 0.5 and reaches 1. The button's "down" lasted only for the
    // first frame.
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);
    EXPECT_FALSE(in.GetButtonDown("Submit"));
    world().RunFrame();
    // The key went up in this frame, so the value falls by 3 * 0.1 from 1.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.7f, 1e-5);  // gravity 3 per second
    // A name missing from the map is not an error; it reads as not pressed and as 0.
    EXPECT_FALSE(in.IsAxisDefined("Jump"));
    EXPECT_FALSE(in.GetButton("Jump"));
    EXPECT_EQ(in.GetAxis("Jump"), 0);
}

class ShapedTextOnScreen : public Component {
  public:
    std::shared_ptr<Font> font;
    void OnGUI() override { fwtest::AddShapedSample(World::Instance().gui(), *font); }
};

TEST_F(HeadlessTest, TextDrawnInTheGuiPassIsShapedInTheFrame) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "default font not installed";
    world().screen().width = fwtest::kShapedSampleWidth;
    world().screen().height = fwtest::kShapedSampleHeight;
    world().CreateObject("text")->AddComponent<ShapedTextOnScreen>()->font = font;
    world().RunFrame();
    const Image frame = backend.CaptureFrame();
    const Image golden = LoadImageFile(fwtest::ShapedSampleGoldenPath());
    // Restored before the ASSERT lines, which leave the test at once when they fail.
    world().screen() = Screen{};
    ASSERT_EQ(frame.width(), golden.width());
    ASSERT_EQ(frame.height(), golden.height());
    int worst = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const Rgba8 a = frame.GetPixel(x, y), b = golden.GetPixel(x, y);
            // Keeps the largest difference in red, green or blue; alpha is not compared. The sizes
            // were found equal above, so x and y are valid in both images.
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 2) << "the headless frame differs from the golden image of the shaped sample";
}

}  // namespace
