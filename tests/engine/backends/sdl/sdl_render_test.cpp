#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/software_renderer.h"
#include "engine/world.h"
#include "frame_compare.h"
#include "sdl_test_util.h"
#include "shaped_text_sample.h"

using namespace engine;

namespace {

class SdlRenderTest : public sdltest::SdlWorldTest {
  protected:
    Image RenderFresh(const DrawList& list) {
        SdlBackend backend(sdltest::TestOptions());
        EXPECT_TRUE(backend.ok());
        backend.Render(world(), list);
        return backend.CaptureFrame();
    }
    static Image Reference(const DrawList& list) {
        Image ref(320, 180, Rgba8{0, 0, 0, 255});
        RenderDrawList(list, ref);
        return ref;
    }
};

using fwtest::ChannelDiff;
using fwtest::Compare;
using fwtest::Difference;

TEST_F(SdlRenderTest, TheSceneRendersTheSameBytesEveryTimeAndLooksLikeTheSoftwareRenderer) {
    sdltest::Scene scene;
    ASSERT_TRUE(scene.font) << "the default font is needed for the text in the scene";
    DrawList list = scene.Build();

    Image first = RenderFresh(list);
    Image second = RenderFresh(list);
    ASSERT_EQ(first.width(), 320);
    ASSERT_EQ(first.height(), 180);
    EXPECT_TRUE(first == second) << "two fresh back ends drew different pixels";
    {
        // With every texture already cached the frame must not change either.
        SdlBackend backend(sdltest::TestOptions());
        backend.Render(world(), list);
        backend.Render(world(), list);
        EXPECT_TRUE(backend.CaptureFrame() == first) << "a second frame from the texture cache differs";
    }

    // SDL's software renderer turns axis-aligned quads into scaled copies, rounding where a copy starts
    // in the texture, and blends in 8 bits; so texel edges may land one pixel away and translucent
    // layers differ by a level or two. Anything else (a lost batch, a wrong clip, swapped channels, a
    // flipped picture) moves far more than that.
    Difference d = Compare(first, Reference(list));
    EXPECT_GE(d.closeFraction, 0.99) << "pixel-for-pixel matches are too few";
    EXPECT_LE(d.maxNearby, 4) << "a pixel differs from every nearby reference pixel";
    RecordProperty("max_same_place_difference", d.maxSamePlace);
}

TEST_F(SdlRenderTest, ShapedTextIsDrawnFromTheFontAtlasesAsInTheGoldenImage) {
    auto font = Font::Default();
    ASSERT_TRUE(font) << "the default font is needed for this test";
    DrawList list;
    fwtest::AddShapedSample(list, *font, 40, 30);
    const Image frame = RenderFresh(list);
    ASSERT_EQ(frame.width(), 320);
    const Image golden = LoadImageFile(fwtest::ShapedSampleGoldenPath());
    ASSERT_FALSE(golden.empty());
    Image expected(320, 180, Rgba8{0, 0, 0, 255});
    expected.Blit(golden, 40, 30);
    // Glyph quads map texels one to one, so only the rounding of 8-bit blending may differ: within two
    // levels for plain text, a few more where the outline's nine translucent layers pile up (the Arabic
    // line, 60 to 82 pixels down the sample). A glyph out of place or out of order differs by far more.
    int worstPlain = 0, worst = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const int diff = ChannelDiff(frame.GetPixel(x, y), expected.GetPixel(x, y));
            worst = std::max(worst, diff);
            if (y < 30 + 60 || y >= 30 + 82) worstPlain = std::max(worstPlain, diff);
        }
    EXPECT_LE(worstPlain, 2);
    EXPECT_LE(worst, 8);
    RecordProperty("max_same_place_difference", worst);
}

// Content SDL's software renderer draws like the engine's own rasteriser, pixel for pixel (up to the
// rounding of 8-bit blending).
TEST_F(SdlRenderTest, RectanglesClipsTintAndAlphaMatchTheSoftwareRendererPixelForPixel) {
    auto sprite = sdltest::PatternTexture(16, 16);
    auto white = sdltest::Solid(4, 4, {255, 255, 255, 255}, FilterMode::Bilinear);
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
    };
    const Case cases[] = {
        {"translucent rectangle in a fractional clip",
         [](DrawList& l) {
             l.PushClip({20.7f, 20.25f, 30.1f, 30.25f});
             l.AddRect({0, 0, 100, 100}, Color{1, 0, 0, 0.5f});
         }},
        {"nested clips intersect",
         [](DrawList& l) {
             l.PushClip({10, 10, 100, 100});
             l.PushClip({60, 40, 100, 20});
             l.AddRect({0, 0, 320, 180}, Color{0, 1, 0, 1});
         }},
        {"tinted texture",
         [&](DrawList& l) {
             l.AddQuad(white, {0, 0, 300, 100}, {0, 0, 1, 1}, Color{0.3f, 0.6f, 0.9f, 1});
         }},
        {"translucent sprite over a rectangle",
         [&](DrawList& l) {
             l.AddRect({200, 80, 60, 60}, Color{0.9f, 0.9f, 0.2f, 1});
             l.AddQuad(sprite, {220, 90, 48, 48}, {0, 0, 1, 1}, Color{1, 1, 1, 0.5f});
         }},
        {"textures at fractional places cover the pixels whose centres they cover",
         [&](DrawList& l) {
             l.AddQuad(white, {10.6f, 20.4f, 33.7f, 17.2f}, {0, 0, 1, 1}, Color{0.3f, 0.6f, 0.9f, 1});
             l.AddQuad(white, {50.4f, 60.7f, 0.2f, 10.1f});
         }},
        {"part of a texture",
         [&](DrawList& l) {
             l.AddQuad(sprite, {10, 10, 64, 64}, {0.25f, 0.5f, 0.5f, 0.5f});
         }},
        {"a texture with an empty image draws nothing",
         [&](DrawList& l) {
             l.AddRect({0, 0, 50, 50}, Color{0, 0, 1, 1});
             l.AddQuad(Texture::Create(Image()), {0, 0, 50, 50});
         }},
    };
    SdlBackend backend(sdltest::TestOptions());
    ASSERT_TRUE(backend.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        c.draw(list);
        backend.Render(world(), list);
        EXPECT_LE(Compare(backend.CaptureFrame(), Reference(list)).maxSamePlace, 2);
    }
}

// A filtered sprite scaled up on a light background, its transparent texels black as pictures
// usually store them: its soft edge blends towards the background, with no dark ring around it.
TEST_F(SdlRenderTest, AFilteredSpriteScaledUpHasNoDarkFringeWhereItsTransparentTexelsAreBlack) {
    Image sprite(8, 8, Rgba8{0, 0, 0, 0});
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            sprite.SetPixel(x, y, {200, 90, 40, y == 2 ? std::uint8_t{128} : std::uint8_t{255}});
    DrawList list;
    list.AddQuad(sdltest::Solid(4, 4, {240, 240, 240, 255}), {0, 0, 320, 180});
    list.AddQuad(Texture::Create(std::move(sprite), FilterMode::Bilinear), {40, 40, 64, 64});
    const Image frame = RenderFresh(list), reference = Reference(list);
    int darkest = 255;
    for (int y = 40; y < 104; ++y)
        for (int x = 40; x < 104; ++x) darkest = std::min<int>(darkest, frame.GetPixel(x, y).r);
    // Red lies between the sprite's 200 and the background's 240 everywhere.
    EXPECT_GE(darkest, 198) << "a pixel is darker than both the sprite and the background";
    Difference d = Compare(frame, reference);
    EXPECT_GE(d.closeFraction, 0.99);
    EXPECT_LE(d.maxNearby, 4);
}

TEST_F(SdlRenderTest, TexturesUploadOnceAgainWhenTheirVersionMovesAndGoWhenTheTextureDoes) {
    SdlBackend backend(sdltest::TestOptions());
    ASSERT_TRUE(backend.ok());
    auto texture = sdltest::Solid(8, 8, {255, 0, 0, 255});
    DrawList list;
    list.AddQuad(texture, {0, 0, 320, 180});
    auto frame = [&] {
        backend.Render(world(), list);
        return backend.CaptureFrame();
    };

    EXPECT_EQ(frame().GetPixel(5, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame().GetPixel(5, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(backend.textureUploads(), 1) << "an unchanged texture was uploaded again";

    texture->SetImage(Image(8, 8, {0, 0, 255, 255}));
    EXPECT_EQ(frame().GetPixel(5, 5), (Rgba8{0, 0, 255, 255})) << "the old pixels were drawn";
    EXPECT_EQ(backend.textureUploads(), 2);

    texture->SetImage(Image(2, 1, {0, 255, 0, 255}));  // a new size needs a new GPU texture
    EXPECT_EQ(frame().GetPixel(300, 170), (Rgba8{0, 255, 0, 255}));

    texture->MutableImage().SetPixel(0, 0, {255, 255, 255, 255});  // left half of the screen
    Image edited = frame();
    EXPECT_EQ(edited.GetPixel(10, 10), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(edited.GetPixel(300, 10), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(backend.textureUploads(), 4);
    EXPECT_EQ(backend.cachedTextureCount(), 1);

    list.Clear();
    texture.reset();
    frame();
    EXPECT_EQ(backend.cachedTextureCount(), 0) << "the copy of a destroyed texture was kept";
}

TEST_F(SdlRenderTest, ListedFramesAreWrittenAsPngAndMatchTheCapture) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "fw_sdl_capture_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    SdlBackend backend(sdltest::TestOptions());
    ASSERT_TRUE(backend.ok());
    EXPECT_TRUE(backend.CaptureFrame().empty()) << "nothing has been rendered yet";
    world().SetBackend(&backend);
    backend.SetCaptureFrames({2}, folder);
    struct Painter : Component {
        void OnGUI() override { World::Instance().gui().AddRect({0, 0, 160, 90}, Color{1, 0.5f, 0, 1}); }
    };
    world().CreateObject("painter")->AddComponent<Painter>();
    world().RunFrame();
    world().RunFrame();
    world().RunFrame();

    EXPECT_FALSE(std::filesystem::exists(folder / "frame_000001.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame_000003.png"));
    Image written = LoadImageFile((folder / "frame_000002.png").string());
    EXPECT_TRUE(written == backend.CaptureFrame());
    EXPECT_EQ(written.GetPixel(10, 10), (Rgba8{255, 128, 0, 255}));
    EXPECT_EQ(written.GetPixel(200, 100), (Rgba8{0, 0, 0, 255}));
    std::filesystem::remove_all(folder);
}

}  // namespace
