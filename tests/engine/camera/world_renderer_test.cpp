// Drawing sprites through cameras, checked on the pixels of the software-rendered frame.
//
// The screen is 64 x 48 and the default camera is orthographic with a half height of 2.4 units, so
// one world unit is 10 pixels and the origin lands on GUI pixel (32, 24). Test textures are 10 x 10
// at 10 pixels per unit: one unit square.
#include "engine/world_renderer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/image.h"
#include "engine/screen.h"
#include "engine/software_renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "log_capture.h"
#include "world_fixture.h"

using namespace engine;

namespace {

// Builds small scenes, runs a world frame, replays its draw list into a 64 x 48 image and compares
// single pixels with worked-out colours. The fixture supplies the camera, the sprites and the
// render step, and parameterised fixtures derived from it cover sorting, flipping and viewport
// clipping. Log captures count the warnings and errors that bad input must raise. The last tests
// need no world: they call the aspect fitting, sprite sheet and sprite creation functions
// directly.
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
// Alpha tells these two apart: black is what a camera with the default background clears to, while
// untouched is a pixel of a new image that nothing has drawn on.
constexpr Rgba8 kBlack{0, 0, 0, 255}, kUntouched{0, 0, 0, 0};

std::string Describe(Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

::testing::AssertionResult PixelIs(const Image& image, int x, int y, Rgba8 expected, int tolerance = 1) {
    const Rgba8 got = image.GetPixel(x, y);
    // Channels are compared as ints, so a difference can be negative before abs. The default
    // tolerance of 1 absorbs rounding, such as half of 255 coming out as 127 or 128.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, expected.r) && close(got.g, expected.g) && close(got.b, expected.b) &&
        close(got.a, expected.a))
        return ::testing::AssertionSuccess();
    // Returning a result instead of asserting here lets the caller's EXPECT_TRUE report its own
    // line together with this text.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << Describe(got) << ", expected " << Describe(expected);
}

std::shared_ptr<Texture> Solid(Rgba8 c, int w = 10, int h = 10) {
    return Texture::Create(Image(w, h, c), FilterMode::Point);
}

// Top-left red, top-right green, bottom-left blue, bottom-right white (rows from the top).
std::shared_ptr<Texture> Quadrants(int w = 10, int h = 10) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite));
    // Point filtering keeps the four colours from mixing where the quadrants meet, so a pixel
    // beside a border still has one exact colour.
    return Texture::Create(std::move(image), FilterMode::Point);
}

// The screen size set here must agree with the image size in Render() and with the cameras' half
// height, or the pixel positions in the tests no longer hold. The old screen is put back before
// the base fixture is torn down.
class WorldRendererTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedScreen = world().screen();
        world().screen().width = 64;
        world().screen().height = 48;
    }
    void TearDown() override {
        world().screen() = savedScreen;
        WorldTest::TearDown();
    }

    // The camera sits at z -10 looking along +z, so sprites at z 0 are in front of it and a
    // smaller z is nearer.
    Camera* MakeCamera(const std::string& name = "camera") {
        Object* o = world().CreateObject(name);
        o->transform().localPosition = {0, 0, -10};
        Camera* cam = o->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 2.4f;
        return cam;
    }
    // No rect is given, so the sprite takes the whole texture. The renderer is returned for tests
    // to adjust before the next Render().
    SpriteRenderer* MakeSprite(const std::string& name, std::shared_ptr<Texture> texture, Vector3 position,
                               Vector2 pivot = {0.5f, 0.5f}) {
        Object* o = world().CreateObject(name);
        o->transform().localPosition = position;
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(std::move(texture), std::nullopt, pivot, 10);
        return r;
    }
    // The frame has to run first, because the draw list read below is the one that frame produced;
    // a changed field therefore shows up at the next Render(). Each call draws into a new image,
    // so nothing is left over from an earlier one.
    Image Render() {
        Frames(1);
        Image image(64, 48);
        RenderDrawList(world().lastFrame(), image);
        return image;
    }

    Screen savedScreen;
};

// Holds the sort keys of two overlapping sprites and which of them must win. Red is always created
// before green, so creation order favours green when the other keys are equal.
struct SortCase {
    const char* name;
    const char* redLayer;
    int redOrder;
    float redZ;
    const char* greenLayer;
    int greenOrder;
    float greenZ;
    bool redOnTop;
};

class SpriteSortTest : public WorldRendererTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SpriteSortTest, DecidesWhichSpriteIsOnTop) {
    const SortCase& c = GetParam();
    MakeCamera();
    // Later names draw on top. Default stands in the middle so that the cases can place red both
    // below and above it.
    world().System<WorldRenderer>().SetSortingLayers({"Back", "Default", "Front"});
    // Red is made first; the two overlap on x 30..34.
    SpriteRenderer* red = MakeSprite("red", Solid(kRed), {-0.25f, 0, c.redZ});
    SpriteRenderer* green = MakeSprite("green", Solid(kGreen), {0.25f, 0, c.greenZ});
    red->sortingLayerName = c.redLayer;
    red->sortingOrder = c.redOrder;
    green->sortingLayerName = c.greenLayer;
    green->sortingOrder = c.greenOrder;

    fwtest::LogCapture quiet;  // the unknown layer's warning
    const Image image = Render();
    EXPECT_TRUE(PixelIs(image, 32, 24, c.redOnTop ? kRed : kGreen));
    // Red covers x 24.5 to 34.5 and green 29.5 to 39.5, so columns 26 and 38 show that both
    // sprites are drawn whichever one wins. Row 15 lies above both, as they span rows 19 to 29.
    EXPECT_TRUE(PixelIs(image, 26, 24, kRed));
    EXPECT_TRUE(PixelIs(image, 38, 24, kGreen));
    EXPECT_TRUE(PixelIs(image, 32, 15, kBlack));
}

// The layer outranks the order: Front with -5 beats Default with 10. With equal layers the higher
// order wins, with equal orders the nearer z, and with everything equal the sprite created later.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteSortTest,
    ::testing::Values(SortCase{"HigherOrderOnTop", "Default", 1, 0, "Default", 0, 0, true},
                      SortCase{"LowerOrderBelow", "Default", 0, 0, "Default", 1, 0, false},
                      SortCase{"LaterLayerBeatsOrder", "Front", -5, 0, "Default", 10, 0, true},
                      SortCase{"EarlierLayerBelow", "Back", 10, 0, "Default", 0, 0, false},
                      SortCase{"NearerOnTop", "Default", 0, -1, "Default", 0, 0, true},
                      SortCase{"FartherBelow", "Default", 0, 2, "Default", 0, 0, false},
                      SortCase{"LaterCreatedOnTop", "Default", 0, 0, "Default", 0, 0, false},
                      SortCase{"UnknownLayerSortsAsDefault", "Nowhere", 1, 0, "Default", 0, 0, true}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Three frames draw the same sprite, so a warning raised per frame would be counted three times;
// the renderer has to remember that it already complained about the name.
TEST_F(WorldRendererTest, UnknownSortingLayerIsWarnedOnce) {
    MakeCamera();
    MakeSprite("s", Solid(kRed), {})->sortingLayerName = "Nowhere";
    fwtest::LogCapture log;
    Frames(3);
    int warnings = 0;
    // The comparison is a bool and adds 1 for each entry that mentions the layer.
    for (const auto& e : log.entries()) warnings += e.message.find("Nowhere") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(WorldRendererTest, SortingLayersKeepDefaultAndDropRepeats) {
    WorldRenderer& renderer = world().System<WorldRenderer>();
    EXPECT_EQ(renderer.sortingLayers(), (std::vector<std::string>{"Default"}));
    fwtest::LogCapture log;
    // Default is missing from this list and is put in front. The second "Back" and the empty name
    // are dropped with one warning each, which makes the two counted below.
    renderer.SetSortingLayers({"Back", "Front", "Back", ""});
    EXPECT_EQ(renderer.sortingLayers(), (std::vector<std::string>{"Default", "Back", "Front"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    // A list that names Default keeps it where it was written, at index 1 here. A new list
    // replaces the earlier one.
    renderer.SetSortingLayers({"Back", "Default", "Front"});
    EXPECT_EQ(renderer.SortingLayerIndex("Default"), 1);
    EXPECT_EQ(renderer.SortingLayerIndex("Front"), 2);
    EXPECT_EQ(renderer.SortingLayerIndex("Missing"), -1);
}

TEST_F(WorldRendererTest, TintMultipliesAndAlphaBlendsOverTheBackground) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 1, 1};
    MakeSprite("half red", Solid(kWhite), {-1, 0, 0})->color = {1, 0, 0, 0.5f};
    MakeSprite("tinted", Solid({200, 200, 200, 255}), {1, 0, 0})->color = {1, 0.5f, 0, 1};
    const Image image = Render();
    // White times the tint is pure red at alpha 0.5. Blended over blue, red and blue each get 0.5
    // * 255 = 127.5, while the frame stays opaque.
    EXPECT_TRUE(PixelIs(image, 22, 24, {128, 0, 128, 255}));
    // Each channel is multiplied by its tint: 200 * 1, 200 * 0.5 and 200 * 0.
    EXPECT_TRUE(PixelIs(image, 42, 24, {200, 100, 0, 255}));
    // The sprites cover columns 17 to 27 and 37 to 47, so column 32 shows the bare background.
    EXPECT_TRUE(PixelIs(image, 32, 24, kBlue));
}

// The four colours are those expected at the corners on screen after flipping, not those of the
// texture.
struct FlipCase {
    const char* name;
    bool flipX, flipY;
    Rgba8 topLeft, topRight, bottomLeft, bottomRight;
};

class SpriteFlipTest : public WorldRendererTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipTest, MirrorsTheImage) {
    const FlipCase& c = GetParam();
    MakeCamera();
    SpriteRenderer* r = MakeSprite("q", Quadrants(), {});
    r->flipX = c.flipX;
    r->flipY = c.flipY;
    const Image image = Render();
    // The sprite covers GUI x 27..36, y 19..28; world up is the top of the image.
    EXPECT_TRUE(PixelIs(image, 29, 21, c.topLeft));
    EXPECT_TRUE(PixelIs(image, 34, 21, c.topRight));
    EXPECT_TRUE(PixelIs(image, 29, 26, c.bottomLeft));
    EXPECT_TRUE(PixelIs(image, 34, 26, c.bottomRight));
}

// Flipping both ways equals half a turn: red moves from the top left to the bottom right.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFlipTest,
                         ::testing::Values(FlipCase{"None", false, false, kRed, kGreen, kBlue, kWhite},
                                           FlipCase{"X", true, false, kGreen, kRed, kWhite, kBlue},
                                           FlipCase{"Y", false, true, kBlue, kWhite, kRed, kGreen},
                                           FlipCase{"Both", true, true, kWhite, kBlue, kGreen, kRed}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WorldRendererTest, FlipMirrorsAboutThePivot) {
    MakeCamera();
    // Pivot on the left edge: the sprite spans x 0..1 unit (GUI 32..42); flipped, -1..0 (GUI 22..32).
    SpriteRenderer* r = MakeSprite("q", Quadrants(), {}, {0, 0.5f});
    Image image = Render();
    EXPECT_TRUE(PixelIs(image, 34, 21, kRed));
    EXPECT_TRUE(PixelIs(image, 40, 21, kGreen));
    EXPECT_TRUE(PixelIs(image, 27, 21, kBlack));
    r->flipX = true;
    image = Render();
    // Red filled columns 32 to 37 next to the pivot and now fills 27 to 32, still next to it. Had
    // the sprite mirrored about its own centre, it would have stayed right of column 32.
    EXPECT_TRUE(PixelIs(image, 30, 21, kRed));
    EXPECT_TRUE(PixelIs(image, 24, 21, kGreen));
    EXPECT_TRUE(PixelIs(image, 37, 21, kBlack));
}

TEST_F(WorldRendererTest, TransformRotationAndScaleAreApplied) {
    MakeCamera();
    Object* parent = world().CreateObject("parent");
    parent->transform().localPosition = {1, 0, 0};
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    SpriteRenderer* r = MakeSprite("q", Quadrants(), {});
    // Passing false keeps the local position of zero, so the sprite moves onto the parent at (1,
    // 0) and takes on its rotation.
    r->transform().SetParent(&parent->transform(), false);
    r->transform().localScale = {2, 1, 1};
    const Image image = Render();
    // Two units wide along the parent's x, which now points up: 1 unit wide, 2 tall, centred at
    // world (1, 0) = GUI (42, 24). The image's right side (green, white) turned to the top.
    EXPECT_TRUE(PixelIs(image, 39, 16, kGreen));  // top-left
    EXPECT_TRUE(PixelIs(image, 44, 16, kWhite));  // top-right
    EXPECT_TRUE(PixelIs(image, 39, 32, kRed));    // bottom-left
    EXPECT_TRUE(PixelIs(image, 44, 32, kBlue));   // bottom-right
    EXPECT_TRUE(PixelIs(image, 35, 24, kBlack));  // narrower than the unscaled 2 units
    // The sprite reaches 10 pixels up from row 24, so it ends at row 14 and row 12 is clear of it.
    EXPECT_TRUE(PixelIs(image, 42, 12, kBlack));
}

// The viewport is in fractions of the screen with y from the bottom, while the sample points are
// pixels with y from the top.
struct ViewportCase {
    const char* name;
    Rect viewport;
    int insideX, insideY, outsideX, outsideY;  // GUI pixels
};

class ViewportClipTest : public WorldRendererTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(ViewportClipTest, DrawsOnlyInsideTheCameraRect) {
    const ViewportCase& c = GetParam();
    Camera* cam = MakeCamera();
    cam->rect = c.viewport;
    // A blue clear also reveals a camera that clears too much: the outside pixel has to be
    // untouched, neither red nor blue.
    cam->backgroundColor = {0, 0, 1, 1};
    // At 20 units, or 200 pixels, the sprite would cover the whole screen, so the camera's
    // rectangle alone limits it.
    MakeSprite("big", Solid(kRed), {})->transform().localScale = {20, 20, 1};
    const Image image = Render();
    EXPECT_TRUE(PixelIs(image, c.insideX, c.insideY, kRed));
    EXPECT_TRUE(PixelIs(image, c.outsideX, c.outsideY, kUntouched));
}

// The samples sit close to the borders. Half of 64 is 32, so column 31 is the last inside and 32
// the first outside; the corner starts at column 48, just past the outside sample at 47.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportClipTest,
    ::testing::Values(ViewportCase{"LeftHalf", {0, 0, 0.5f, 1}, 31, 24, 32, 24},
                      // Screen space counts from the bottom, so the upper half is GUI rows 0..23.
                      ViewportCase{"UpperHalf", {0, 0.5f, 1, 0.5f}, 32, 23, 32, 24},
                      ViewportCase{"Corner", {0.75f, 0, 0.25f, 0.25f}, 50, 40, 47, 40}),
    [](const ::testing::TestParamInfo<ViewportCase>& info) { return std::string(info.param.name); });

TEST_F(WorldRendererTest, CamerasDrawInDepthOrderEachWithItsCullingMask) {
    // Made first but drawn last: the right half, layer 3 only, over a blue clear.
    Camera* right = MakeCamera("right");
    right->depth = 5;
    right->rect = {0.5f, 0, 0.5f, 1};
    // Bit n of the mask lets layer n through. The red sprite's layer is left alone and passes the
    // other camera's bit 0, so new objects start on layer 0.
    right->cullingMask = 1 << 3;
    right->backgroundColor = {0, 0, 1, 1};
    Camera* full = MakeCamera("full");
    full->depth = 1;
    full->cullingMask = 1 << 0;

    // Four units wide, both strips span columns 12 to 52 and so cross the border between the
    // cameras at 32. Red lies around row 36 and green around row 12.
    MakeSprite("red", Solid(kRed), {0, -1.2f, 0})->transform().localScale = {4, 1, 1};
    SpriteRenderer* green = MakeSprite("green", Solid(kGreen), {0, 1.2f, 0});
    green->transform().localScale = {4, 1, 1};
    green->object()->layer = 3;

    const Image image = Render();
    EXPECT_TRUE(PixelIs(image, 20, 36, kRed));    // left, layer 0: the full camera
    EXPECT_TRUE(PixelIs(image, 20, 12, kBlack));  // left, layer 3: not in the full camera's mask
    EXPECT_TRUE(PixelIs(image, 44, 12, kGreen));  // right, layer 3
    EXPECT_TRUE(PixelIs(image, 44, 36, kBlue));   // right, layer 0: not in the right camera's mask

    // Clearing nothing lets the full camera's picture show through the right one.
    right->clearFlags = CameraClearFlags::Nothing;
    const Image through = Render();
    EXPECT_TRUE(PixelIs(through, 44, 36, kRed));
    // This point lies between the strips, so its black comes from the full camera's clear, where
    // the right camera's blue would otherwise be.
    EXPECT_TRUE(PixelIs(through, 52, 20, kBlack));
}

TEST_F(WorldRendererTest, DrawsOnlyEnabledRenderersOnActiveObjectsThroughEnabledCameras) {
    Camera* cam = MakeCamera();
    SpriteRenderer* r = MakeSprite("red", Solid(kRed), {});
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kRed));

    r->SetEnabled(false);
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kBlack));
    r->SetEnabled(true);
    r->object()->SetActive(false);
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kBlack));
    r->object()->SetActive(true);
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kRed));

    cam->SetEnabled(false);
    // Without an enabled camera nothing is cleared either, so the draw list itself is checked
    // instead of a pixel.
    Frames(1);
    EXPECT_TRUE(world().lastFrame().empty());
    cam->SetEnabled(true);

    // A renderer without a sprite draws nothing, but the camera still clears, hence black and not
    // untouched.
    r->sprite = nullptr;
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kBlack));
    r->sprite = Sprite::Create(Solid(kRed), std::nullopt, {0.5f, 0.5f}, 10);
    world().Destroy(r->object());
    // A whole frame passes before the checked one, so the result does not depend on when within a
    // frame Destroy takes effect. The renderer pointer must not be used from here on.
    Frames(1);
    EXPECT_TRUE(PixelIs(Render(), 32, 24, kBlack));
}

TEST_F(WorldRendererTest, PerspectiveShrinksWithDistanceAndSkipsWhatIsOutsideTheClipPlanes) {
    Camera* cam = MakeCamera();
    cam->orthographic = false;
    cam->fieldOfView = 90;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 20;
    // 2.4 units away, a 90-degree view is 4.8 units tall: 10 pixels per unit, as orthographic.
    cam->transform().localPosition = {0, 0, -2.4f};

    MakeSprite("near", Solid(kRed), {0, 0, 0});
    // At depth 4.8 the view is 9.6 units tall, which makes 5 pixels per unit: the centre lands at
    // 32 + 2 * 5 = 42.
    MakeSprite("far", Solid(kGreen), {2, 0, 2.4f});  // twice as far: half the size
    // Each of these would cover the whole screen if projected.
    MakeSprite("behind", Solid(kBlue), {0, 0, -5})->transform().localScale = {10, 10, 1};
    // The depth is 30 + 2.4 = 32.4, past the far plane at 20.
    MakeSprite("beyond far", Solid(kBlue), {0, 0, 30})->transform().localScale = {100, 100, 1};
    // The depth is 0.1, in front of the near plane at 0.3. The view is just 0.2 units tall there,
    // so even half a unit would fill the screen.
    MakeSprite("before near", Solid(kBlue), {0, 0, -2.3f})->transform().localScale = {0.5f, 0.5f, 1};

    const Image image = Render();
    EXPECT_TRUE(PixelIs(image, 32, 24, kRed));
    EXPECT_TRUE(PixelIs(image, 28, 20, kRed));
    // The near sprite spans columns 27 to 37, so 26 is the first column outside it.
    EXPECT_TRUE(PixelIs(image, 26, 24, kBlack));
    // The far sprite: centre at GUI x 42, 5 pixels wide and tall.
    EXPECT_TRUE(PixelIs(image, 42, 24, kGreen));
    EXPECT_TRUE(PixelIs(image, 40, 22, kGreen));
    EXPECT_TRUE(PixelIs(image, 38, 24, kBlack));
    EXPECT_TRUE(PixelIs(image, 42, 20, kBlack));
    EXPECT_TRUE(PixelIs(image, 2, 2, kBlack));
    EXPECT_TRUE(PixelIs(image, 60, 45, kBlack));
}

TEST_F(WorldRendererTest, SheetFramesComeFromTheGridTopLeftFirst) {
    MakeCamera();
    // 2 x 2 frames of 10 x 10: red, green (top row), blue, white (bottom row).
    auto sheet =
        SpriteSheet::FromGrid(Quadrants(20, 20), {.frameWidth = 10, .frameHeight = 10}, {0.5f, 0.5f}, 10);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->frameCount(), 4);
    // The helper needs a texture, so it gets a black one that is taken away again, leaving the
    // sheet as the sole source of the picture.
    SpriteRenderer* r = MakeSprite("sheet", Solid(kBlack), {});
    r->sprite = nullptr;
    r->sheet = sheet;

    const Rgba8 expected[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        r->frame = i;
        EXPECT_TRUE(PixelIs(Render(), 32, 24, expected[i])) << "frame " << i;
    }

    fwtest::LogCapture log;
    // Valid frames are 0 to 3. One out of range draws nothing and does not fall back to the
    // sprite.
    r->frame = 7;
    r->sprite = Sprite::Create(Solid(kRed), std::nullopt, {0.5f, 0.5f}, 10);  // not used while a sheet is set
    Image image = Render();
    // The second render is there for the log: the same bad frame must not be warned about again.
    Render();
    EXPECT_TRUE(PixelIs(image, 32, 24, kBlack));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(WorldRendererTest, ABackgroundPictureFillsTheCameraRectBehindItsSprites) {
    Camera* cam = MakeCamera();
    cam->rect = {0.25f, 0, 0.5f, 1};  // GUI x 16..48
    // The 4 x 4 texture is stretched over the camera's 32 x 48 pixels; it is not tiled or drawn at
    // its own size.
    cam->backgroundTexture = Solid(kBlue, 4, 4);
    MakeSprite("red", Solid(kRed), {0, 0, 0});  // GUI 27..37 x 19..29

    Image image = Render();
    EXPECT_TRUE(PixelIs(image, 32, 24, kRed));  // the sprite is on top
    EXPECT_TRUE(PixelIs(image, 17, 2, kBlue));  // the picture fills the camera's rectangle
    EXPECT_TRUE(PixelIs(image, 47, 46, kBlue));
    EXPECT_TRUE(PixelIs(image, 10, 24, kUntouched));  // and nothing outside it
    EXPECT_TRUE(PixelIs(image, 50, 24, kUntouched));

    // Moved right and up by 4 pixels: the clip keeps it in, the cleared colour shows where it left.
    cam->backgroundOffset = {4, 4};
    image = Render();
    // The picture's left edge moved from column 16 to 20, so column 17 shows the clear colour and
    // 21 the picture. Its lower edge rose from row 48 to 44, which separates rows 45 and 42 in the
    // same way.
    EXPECT_TRUE(PixelIs(image, 17, 24, kBlack));
    EXPECT_TRUE(PixelIs(image, 21, 24, kBlue));
    EXPECT_TRUE(PixelIs(image, 30, 45, kBlack));
    EXPECT_TRUE(PixelIs(image, 30, 42, kBlue));
    // The moved picture would reach column 52, but the camera's rectangle ends at 48.
    EXPECT_TRUE(PixelIs(image, 50, 24, kUntouched));
}

TEST(ScreenFitAspect, CentresTheLargestRectOfTheAspect) {
    struct Case {
        const char* name;
        Rect area;
        float aspect;
        Rect expected;
    };
    // For 1600 x 900 at 4:3 the height stays, the width becomes 900 * 4 / 3 = 1200, and the 400
    // left over gives 200 a side. In the odd case, 101 - 50 leaves 51, and half of that, 25.5,
    // rounds to 26. An aspect that is zero, negative or infinite, or an area without width,
    // returns the area unchanged.
    const Case cases[] = {
        {"wider screen is pillarboxed", {0, 0, 1600, 900}, 4.0f / 3.0f, {200, 0, 1200, 900}},
        {"taller screen is letterboxed", {0, 0, 1200, 900}, 2.0f, {0, 150, 1200, 600}},
        {"same aspect is the area", {10, 20, 160, 90}, 16.0f / 9.0f, {10, 20, 160, 90}},
        {"a rounding difference is the area", {0, 0, 1280, 720}, 1.7777778f, {0, 0, 1280, 720}},
        {"odd borders round to whole pixels", {0, 0, 101, 50}, 1.0f, {26, 0, 50, 50}},
        {"offset area keeps its corner", {100, 50, 400, 400}, 0.5f, {200, 50, 200, 400}},
        {"zero aspect leaves it", {0, 0, 64, 48}, 0.0f, {0, 0, 64, 48}},
        {"negative aspect leaves it", {0, 0, 64, 48}, -1.0f, {0, 0, 64, 48}},
        {"infinite aspect leaves it", {0, 0, 64, 48}, INFINITY, {0, 0, 64, 48}},
        {"empty area leaves it", {5, 5, 0, 48}, 1.0f, {5, 5, 0, 48}},
    };
    for (const Case& c : cases) {
        const Rect got = Screen::FitAspect(c.area, c.aspect);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.name;
    }
}

TEST(SpriteSheet, GridHonoursMarginSpacingAndCount) {
    auto texture = Texture::Create(Image(35, 24, kWhite));
    auto sheet =
        SpriteSheet::FromGrid(texture, {.frameWidth = 10, .frameHeight = 10, .margin = 1, .spacing = 2});
    ASSERT_TRUE(sheet);
    std::vector<Rect> rects;
    for (const auto& f : sheet->frames()) rects.push_back(f->rect);
    // Frames start at the margin and repeat every 10 + 2 pixels, at 1 and 13. A third column at 25
    // would end exactly at the texture's width of 35 but leave no margin on the right, so it is
    // not counted.
    EXPECT_EQ(rects, (std::vector<Rect>{{1, 1, 10, 10}, {13, 1, 10, 10}, {1, 13, 10, 10}, {13, 13, 10, 10}}));

    fwtest::LogCapture log;
    // Without margin or spacing, 35 x 24 holds 3 columns and 2 rows. A count of 3 stops after the
    // first row, and a count of 9 is cut to the 6 that fit, with a warning.
    auto three = SpriteSheet::FromGrid(texture, {.frameWidth = 10, .frameHeight = 10, .count = 3});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->frameCount(), 3);
    auto capped = SpriteSheet::FromGrid(texture, {.frameWidth = 10, .frameHeight = 10, .count = 9});
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->frameCount(), 6);
    EXPECT_TRUE(log.Contains("9 frames", LogLevel::Warning));
    // One pixel wider than the texture means that no frame fits. This and the zero width each give
    // null and an error.
    EXPECT_EQ(SpriteSheet::FromGrid(texture, {.frameWidth = 36, .frameHeight = 10}), nullptr);
    EXPECT_EQ(SpriteSheet::FromGrid(texture, {.frameWidth = 0, .frameHeight = 10}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(Sprite, CreateCutsTheRectToTheTextureAndRefusesNonsense) {
    auto texture = Texture::Create(Image(40, 20, kWhite));
    fwtest::LogCapture log;
    auto whole = Sprite::Create(texture);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect, (Rect{0, 0, 40, 20}));
    // No scale was given, and the size shows the default of 100 pixels per unit: 40 / 100 and 20 /
    // 100.
    EXPECT_EQ(whole->size(), (Vector2{0.4f, 0.2f}));

    auto cut = Sprite::Create(texture, Rect{30, 10, 20, 20}, {0, 1}, 10);
    ASSERT_TRUE(cut);
    // The requested rect ran to (50, 30) on a 40 x 20 texture, so 10 x 10 remains, and the cut is
    // reported by the single warning counted below.
    EXPECT_EQ(cut->rect, (Rect{30, 10, 10, 10}));
    // These are fractions of the texture: 30 / 40, 10 / 20, 10 / 40 and 10 / 20.
    EXPECT_EQ(cut->uvRect(), (Rect{0.75f, 0.5f, 0.25f, 0.5f}));
    // Pivot at the top-left corner: the sprite hangs right and down from it.
    EXPECT_EQ(cut->LocalCorners()[0], (Vector3{0, 0, 0}));
    // Corner 2 is diagonally opposite corner 0. Ten pixels at 10 per unit make one unit, and y is
    // negative because the pivot is at the top.
    EXPECT_EQ(cut->LocalCorners()[2], (Vector3{1, -1, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
    // The rect starts at x 50, beyond the width of 40, so cutting leaves nothing. Unlike a partial
    // overlap this is an error, as are the missing texture and the zero scale.
    EXPECT_EQ(Sprite::Create(texture, Rect{50, 0, 10, 10}), nullptr);
    EXPECT_EQ(Sprite::Create(texture, std::nullopt, {0.5f, 0.5f}, 0), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

}  // namespace
