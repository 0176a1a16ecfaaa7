// CursorIconBase and CursorIcon: the frame algorithm of sprite sheets, frame textures, labels, IDs
// and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/ui/cursor_icon.h"
#include "log_capture.h"
#include "ui_test_support.h"
#include "world_fixture.h"

namespace {

using fw::CursorIcon;
using fw::CursorIconBase;
using uitest::Icon;
using uitest::Sheet;

// Plays cursor icons by setting the world's frame time by hand and calling them a known number of
// times, then compares the frame reached, the part of the sheet shown, the textures cut from it
// and the warnings. An icon keeps its own playback position in frameIndex, whose whole part is the
// frame, and each call for an animated picture moves it on first. The position gains frame time
// times animSpeed times the current frame's speed. The later tests cover fixed frames, copies,
// labels and IDs.
class CursorIconTest : public fwtest::WorldTest {
  protected:
    // Advances the icon `calls` times with frame time `dt`; one digit per call: the frame shown.
    std::string Frames(CursorIconBase& icon, int calls, float dt) {
        world().time().deltaTime = dt;
        std::string out;
        for (int i = 0; i < calls; ++i) {
            icon.GetAnimatedRect();
            // One character per frame number works only for frames 0 to 9, which the sheets here
            // stay within.
            out += static_cast<char>('0' + icon.currentFrame());
        }
        return out;
    }
};

struct FrameCase {
    const char* name;
    int cols, rows, frames;
    // Speed factor for each frame; when empty, frames play at the plain speed. With {2, 1, 1, 1}
    // the first frame gains half a frame per call and is left on the second call, so the string
    // starts \"01111\" and shows only two zeros after the loop.
    std::vector<float> frameSpeeds;
    bool skipFirstFrameWhenLooping;
    bool endAnimOnLastFrame;
    // The position moves before the frame is noted, so frame 0 shows three times at the start
    // (0.25, 0.5, 0.75) and the fourth call reaches 1.0. After a loop it shows four times.
    const char* expected;  // frame after each of 20 calls, each advancing a quarter frame
    // The part of the sheet shown at the end, as fractions of the texture. Here y grows upwards,
    // so in a sheet of two rows the top row has y 0.5 and the bottom row y 0.
    engine::Rect finalRect;
    const char* warning;  // part of the one warning expected, or null
};

// Checks looping, stopping on the last frame, uneven speeds and unusable grids. Looping past frame
// 3 of 4 goes back to 0, or to 1 when the first frame is skipped. With three frames on a 2x1 sheet
// only the two that fit are played, and a grid without rows or columns shows the whole texture.
TEST_F(CursorIconTest, FrameAlgorithmTable) {
    // animSpeed 8 at 1/32 s per call: a quarter of a frame per call (exact in binary).
    const FrameCase cases[] = {
        {"loops over a 2x2 sheet",
         2,
         2,
         4,
         {},
         false,
         false,
         "00011112222333300001",
         {0.5f, 0.5f, 0.5f, 0.5f},
         nullptr},
        {"loops from the second frame",
         2,
         2,
         4,
         {},
         true,
         false,
         "00011112222333311112",
         {0, 0, 0.5f, 0.5f},
         nullptr},
        {"ends on the last frame, several rows",
         2,
         2,
         4,
         {},
         false,
         true,
         "00011112222333333333",
         {0.5f, 0, 0.5f, 0.5f},
         nullptr},
        {"ends on the last frame, one row",
         4,
         1,
         4,
         {},
         false,
         true,
         "00011112222333333333",
         {0.75f, 0, 0.25f, 1},
         nullptr},
        // Frame 2 at speed 8 jumps past the end in one call: the last frame is still on the sheet.
        {"jumps past the end, several rows",
         2,
         2,
         4,
         {1, 1, 8, 1},
         false,
         true,
         "00011112333333333333",
         {0.5f, 0, 0.5f, 0.5f},
         nullptr},
        {"jumps past the end, one row",
         4,
         1,
         4,
         {1, 1, 8, 1},
         false,
         true,
         "00011112333333333333",
         {0.75f, 0, 0.25f, 1},
         nullptr},
        {"a frame speed of 2 halves the frame",
         4,
         1,
         4,
         {2, 1, 1, 1},
         false,
         false,
         "01111222233330011112",
         {0.5f, 0, 0.25f, 1},
         nullptr},
        {"one column skips to the second row",
         1,
         4,
         4,
         {},
         true,
         false,
         "00011112222333311112",
         {0, 0.25f, 1, 0.25f},
         nullptr},
        {"no columns",
         0,
         2,
         4,
         {},
         false,
         false,
         "00000000000000000000",
         {0, 0, 1, 1},
         "0 columns and 2 rows"},
        {"no rows", 3, 0, 4, {}, true, false, "00000000000000000000", {0, 0, 1, 1}, "3 columns and 0 rows"},
        {"more frames than the grid holds",
         2,
         1,
         3,
         {},
         false,
         false,
         "00011110000111100001",
         {0.5f, 0, 0.5f, 1},
         "holds only 2"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        fwtest::LogCapture log;
        CursorIconBase icon =
            Icon(Sheet(2, 2, 2, {uitest::kRed}, "pictures/walk.png"), c.cols, c.rows, c.frames);
        icon.isAnimated = true;
        icon.animSpeed = 8;
        icon.frameSpeeds = c.frameSpeeds;
        icon.skipFirstFrameWhenLooping = c.skipFirstFrameWhenLooping;
        icon.endAnimOnLastFrame = c.endAnimOnLastFrame;
        EXPECT_EQ(Frames(icon, 20, 1.0f / 32.0f), c.expected);
        world().time().deltaTime = 0;  // a further call while paused still moves on by 0.02 s
        // Puts the position at the start of its frame: the further call adds 0.02 x 8 = 0.16,
        // which could cross into the next frame from a position late in this one.
        icon.frameIndex = std::floor(icon.frameIndex);
        const int before = icon.currentFrame();
        const engine::Rect rect = icon.GetAnimatedRect();
        EXPECT_EQ(icon.currentFrame(), before) << "0.02 s at speed 8 stays within the frame";
        EXPECT_EQ(rect, c.finalRect);
        // Even after jumping past the end, the part shown must lie on the sheet, or a neighbouring
        // or empty area would be drawn.
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_LE(rect.x + rect.width, 1.0f);
        EXPECT_GE(rect.y, 0.0f);
        if (c.warning) {
            // One warning for all 21 calls: a bad grid is reported once and not on each frame.
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
            EXPECT_TRUE(log.Contains("'pictures/walk.png'", engine::LogLevel::Warning));
            EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        }
    }
}

TEST_F(CursorIconTest, FourFrameSheetAtFiftyFramesPerSecondAlsoWhilePaused) {
    // Sampled in the middle of each quarter second: the frames go round the 2x2 sheet row by row.
    const std::vector<engine::Rect> expected = {{0, 0.5f, 0.5f, 0.5f},
                                                {0.5f, 0.5f, 0.5f, 0.5f},
                                                {0, 0, 0.5f, 0.5f},
                                                {0.5f, 0, 0.5f, 0.5f},
                                                {0, 0.5f, 0.5f, 0.5f}};
    // With a frame time of 0 the icon moves on by 0.02 s instead, so both passes must see the same
    // frames.
    for (float dt : {0.02f, 0.0f}) {
        SCOPED_TRACE(dt);
        world().time().deltaTime = dt;
        CursorIconBase icon = Icon(Sheet(2, 2, 2, {uitest::kRed}), 2, 2, 4);
        std::vector<engine::Rect> seen;
        engine::Rect rect;
        for (int call = 1; call <= 56; ++call) {
            rect = icon.GetAnimatedRect();
            // At 0.02 s per call these are 0.12, 0.38, 0.62, 0.88 and 1.12 s. Each lies well
            // inside a quarter second, so rounding in the sum cannot tip a sample into the next
            // frame, and the last shows the first frame again.
            if (call == 6 || call == 19 || call == 31 || call == 44 || call == 56) seen.push_back(rect);
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(icon.GetName(), "pictures/sheet.png11");
    }
}

TEST_F(CursorIconTest, FixedFramesAndReset) {
    CursorIconBase icon = Icon(Sheet(3, 2, 2, {uitest::kRed}), 3, 2, 5);
    // Frame 4 on three columns is the second column of the bottom row: x is 1/3 and y is 0.
    EXPECT_EQ(icon.GetAnimatedRect(4), (engine::Rect{1.0f / 3.0f, 0, 1.0f / 3.0f, 0.5f}));
    // The grid has a sixth cell, but only five frames are declared, so index 5 is already past the
    // end.
    EXPECT_EQ(icon.GetAnimatedRect(5), (engine::Rect{0, 0.5f, 1.0f / 3.0f, 0.5f}))
        << "past the last: the first";
    EXPECT_EQ(icon.firstFrameRect, (engine::Rect{0, 0.5f, 1.0f / 3.0f, 0.5f}));

    fwtest::LogCapture log;
    CursorIconBase empty = Icon(Sheet(1, 1, 2, {uitest::kRed}), 1, 1, 0);
    empty.isAnimated = true;
    empty.animSpeed = -3;
    empty.Reset();
    EXPECT_TRUE(
        log.Contains("Cannot have an animated cursor with less than one frame!", engine::LogLevel::Warning));
    // With no frames there is no frame size to work out, and a negative width is what Reset
    // leaves.
    EXPECT_LT(empty.frameWidth, 0.0f);
    // A negative speed is raised to 0, so the animation cannot run backwards.
    EXPECT_EQ(empty.animSpeed, 0.0f);
}

TEST_F(CursorIconTest, FrameTexturesAreCutFromTheSheet) {
    world().time().deltaTime = 0.02f;
    // Four cells of 3 x 3 pixels, one colour each, listed in frame order from the top row. The
    // colour of a cut texture therefore tells which cell it came from.
    CursorIconBase icon =
        Icon(Sheet(2, 2, 3, {uitest::kRed, uitest::kGreen, uitest::kBlue, uitest::kYellow}), 2, 2, 4);
    std::shared_ptr<engine::Texture> still = icon.GetAnimatedTexture(false);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width(), 3);
    EXPECT_EQ(still->height(), 3);
    EXPECT_EQ(still->image().GetPixel(1, 1), uitest::kRed);
    EXPECT_EQ(still->filter(), engine::FilterMode::Point);

    // The middle of frame 2, so the small step made by the call below does not leave that frame.
    icon.frameIndex = 2.5f;
    EXPECT_EQ(icon.GetAnimatedTexture(true)->image().GetPixel(2, 2), uitest::kBlue) << "row 2, column 1";
    icon.frameIndex = 3.5f;
    // Holding the old texture keeps its memory in use, so the one made after ClearCache cannot
    // land at the same address and be taken for it.
    std::shared_ptr<engine::Texture> cached = icon.GetFrameTexture(true);
    EXPECT_EQ(cached->image().GetPixel(0, 0), uitest::kYellow);
    EXPECT_EQ(icon.GetFrameTexture(true), cached) << "one texture per frame, kept";
    icon.ClearCache();
    EXPECT_NE(icon.GetFrameTexture(true), cached);

    std::shared_ptr<engine::Sprite> sprite = icon.GetAnimatedSprite(1);
    ASSERT_TRUE(sprite);
    // A sprite's rect is in pixels, not in fractions of the texture: frame 1 is the second column
    // and starts 3 pixels in.
    EXPECT_EQ(sprite->rect, (engine::Rect{3, 0, 3, 3}));

    // A texture without pixels cannot be cut: one warning, nothing drawn.
    fwtest::LogCapture log;
    CursorIconBase unreadable = Icon(engine::Texture::Create(engine::Image{}), 2, 2, 4);
    // Gives the same texture a path, keeping the pixel-less image it already holds.
    unreadable.texture.Set("pictures/empty.png", unreadable.texture.shared());
    EXPECT_FALSE(unreadable.GetFrameTexture(true));
    // Asked twice to show that the failure is remembered: both calls give nothing, but only the
    // first warns.
    EXPECT_FALSE(unreadable.GetFrameTexture(true));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("as it is not a Texture2D", engine::LogLevel::Warning));
}

TEST_F(CursorIconTest, CopiesPlayOnTheirOwn) {
    // A quarter second is exactly one frame at this icon's speed, so the positions below are whole
    // numbers.
    world().time().deltaTime = 0.25f;
    CursorIconBase icon = Icon(Sheet(2, 2, 2, {uitest::kRed}), 2, 2, 4);
    icon.frameSpeeds = {1, 2};
    icon.GetAnimatedRect();
    CursorIconBase copy = icon;
    // The copy starts from the icon's position 1.0 and plays frame 1 at speed 2, reaching 3.0. The
    // original stays at 1.0, so the two share no playback state.
    copy.GetAnimatedRect();
    EXPECT_EQ(icon.frameIndex, 1.0f);
    EXPECT_EQ(copy.frameIndex, 3.0f) << "frame 1 plays at speed 2";

    icon.SyncFrameSpeeds();
    // Speeds missing at the end are filled with 1 and the existing ones kept; when there are more
    // speeds than frames, as below, the list is cut short.
    EXPECT_EQ(icon.frameSpeeds, (std::vector<float>{1, 2, 1, 1}));
    icon.numFrames = 1;
    icon.SyncFrameSpeeds();
    EXPECT_EQ(icon.frameSpeeds, (std::vector<float>{1}));

    auto other = Sheet(1, 1, 2, {uitest::kGreen}, "pictures/other.png");
    icon.ReplaceTexture(other);
    EXPECT_EQ(icon.texture.get(), other.get());
    // Cut frames belong to the old sheet, so none may remain once the texture is replaced.
    EXPECT_TRUE(icon.textures.empty());
    EXPECT_FALSE(icon.HasSameLook(copy));
}

TEST(CursorIcon, ConstructorsAndButtonNames) {
    CursorIcon first;
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.label, "Icon 1");
    EXPECT_EQ(first.size, 0.04f);

    struct IdCase {
        std::vector<int> ids;
        int expected;
    };
    // The new ID is the lowest one not in use, whatever the order of the list: {1, 2} gives 0 and
    // {2, 0, 1} gives 3. The label counts from one, so ID 3 is called \"Icon 4\".
    for (const IdCase& c : {IdCase{{0, 1, 2}, 3}, IdCase{{}, 0}, IdCase{{1, 2}, 0}, IdCase{{2, 0, 1}, 3}}) {
        CursorIcon icon(c.ids);
        EXPECT_EQ(icon.id, c.expected);
        EXPECT_EQ(icon.label, "Icon " + std::to_string(c.expected + 1));
        EXPECT_EQ(icon.size, 0.015f);
    }

    struct NameCase {
        const char* label;
        int id;
        const char* expected;
    };
    // Spaces are taken out of the label wherever they stand, and the ID is used when nothing is
    // left, as with a label of three spaces.
    for (const NameCase& c : {NameCase{"Look at", 0, "Icon_Lookat"}, NameCase{"", 3, "Icon_3"},
                              NameCase{" Pick  up ", 1, "Icon_Pickup"}, NameCase{"   ", 5, "Icon_5"}}) {
        CursorIcon icon;
        icon.label = c.label;
        icon.id = c.id;
        EXPECT_EQ(icon.GetButtonName(), c.expected) << '"' << c.label << '"';
    }
}

TEST_F(CursorIconTest, CursorIconCopiesTakeIdsButNotAnimation) {
    world().time().deltaTime = 0.25f;
    CursorIcon icon;
    icon.texture.Set("pictures/use.png", Sheet(2, 1, 2, {uitest::kRed}, "pictures/use.png"));
    icon.isAnimated = true;
    icon.numCols = 2;
    icon.numFrames = 2;
    icon.label = "Use";
    icon.id = 7;
    icon.lineID = 12;
    icon.frameSpeeds = {1, 3};
    // This call and the next give the source a playback position and a cut texture, so that the
    // copy's empty ones show they were left behind and not just never filled.
    icon.GetAnimatedRect();
    icon.GetFrameTexture(true);

    // The copy constructor takes the line ID along, whereas Copy leaves that to its second
    // argument.
    CursorIcon copy(icon);
    EXPECT_EQ(copy.id, 7);
    EXPECT_EQ(copy.lineID, 12);
    EXPECT_EQ(copy.label, "Use");
    EXPECT_EQ(copy.frameSpeeds, icon.frameSpeeds);
    EXPECT_TRUE(copy.HasSameLook(icon));
    EXPECT_EQ(copy.frameIndex, 0.0f);
    EXPECT_TRUE(copy.textures.empty());

    CursorIcon partial;
    partial.Copy(icon, false);
    EXPECT_EQ(partial.id, 7);
    // With false the target keeps its own line ID, still the initial -1; the second Copy, with
    // true, brings over 12.
    EXPECT_EQ(partial.lineID, -1);
    partial.Copy(icon, true);
    EXPECT_EQ(partial.lineID, 12);
    EXPECT_EQ(partial.GetTranslatableString(), "Use");
    EXPECT_EQ(partial.GetTranslationType(), fw::kCursorIconTextType);
}

}  // namespace
