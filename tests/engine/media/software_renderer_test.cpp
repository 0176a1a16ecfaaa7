/*
 * Draws small lists with the software renderer and checks the resulting pixels, covering coverage,
 * blending, clipping, texture sampling, text and repeatability. A test fills a DrawList, Render
 * paints it over a plain background, and the test then reads single pixels or lets Covered
 * summarise what changed. The expected values rest on one rule: a pixel belongs to a shape when
 * its centre, at x + 0.5 and y + 0.5, lies inside. Translucent colours serve as a detector,
 * because a pixel painted twice ends up different from one painted once.
 */
#include "engine/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_test_util.h"

namespace engine {
namespace {

const Rgba8 kBlack{0, 0, 0, 255};

Image Render(const DrawList& list, int w = 32, int h = 32, Rgba8 background = kBlack) {
    Image img(w, h, background);
    RenderDrawList(list, img);
    return img;
}

// The smallest pixel box holding every pixel that differs from `background`, and how many there are.
struct Coverage {
    // The box starts inverted, so the first pixel found sets all four sides. While count is 0 the
    // sides mean nothing and must not be compared.
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
};
// Works by colour difference, so anything drawn in exactly the background colour goes uncounted.
Coverage Covered(const Image& img, Rgba8 background = kBlack) {
    Coverage c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.GetPixel(x, y) != background) {
                ++c.count;
                c.x0 = std::min(c.x0, x);
                c.y0 = std::min(c.y0, y);
                c.x1 = std::max(c.x1, x);
                c.y1 = std::max(c.y1, y);
            }
    return c;
}

TEST(SoftwareRenderer, RectsCoverThePixelsWhoseCentresAreInside) {
    struct Case {
        Rect rect;
        int count, x0, y0, x1, y1;
    };
    // Sides are half-open. The 1 x 1 rectangle at 3.5 spans [3.5, 4.5), which takes in the centre
    // of pixel 3 but not that of pixel 4. The rectangle from -5 to 3 keeps columns and rows 0 to
    // 2, nine pixels.
    const Case cases[] = {
        {{10, 10, 10, 10}, 100, 10, 10, 19, 19},
        {{10.4f, 2, 0.2f, 5}, 5, 10, 2, 10, 6},  // a sliver over the centre 10.5
        {{10.6f, 2, 0.8f, 5}, 0, 0, 0, 0, 0},    // [10.6, 11.4) holds no centre
        {{3.5f, 3.5f, 1, 1}, 1, 3, 3, 3, 3},  // centres on the left/top edge count, on the right/bottom not
        {{-5, -5, 8, 8}, 9, 0, 0, 2, 2},      // cut by the target
        {{30, 30, 100, 100}, 4, 30, 30, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height);
        DrawList list;
        list.AddRect(c.rect, Color::White());
        const Coverage cov = Covered(Render(list));
        ASSERT_EQ(cov.count, c.count);
        // With nothing drawn there is no box, and the zeros in the table are placeholders.
        if (c.count == 0) continue;
        EXPECT_EQ(cov.x0, c.x0);
        EXPECT_EQ(cov.y0, c.y0);
        EXPECT_EQ(cov.x1, c.x1);
        EXPECT_EQ(cov.y1, c.y1);
    }
}

TEST(SoftwareRenderer, SharedEdgesAreDrawnOnce) {
    // Translucent shapes made of several triangles, with shared edges running through pixel centres:
    // any pixel drawn twice would come out brighter.
    const Color half{1, 1, 1, 0.5f};
    DrawList list;
    list.AddQuad(nullptr, {1.5f, 1.5f, 10, 10}, {0, 0, 1, 1}, half);  // diagonal through (k + .5, k + .5)
    // A rotated quad, corners given in the opposite winding.
    list.AddQuadCorners(nullptr, {Vector2{20.5f, 1.5f}, {15.5f, 7.5f}, {21.5f, 13.5f}, {27.5f, 7.5f}}, {},
                        half);
    // A fan of six triangles around a pixel centre; every spoke crosses other centres.
    std::vector<Vertex> fan;
    const Vector2 c{16.5f, 23.5f};
    const Vector2 rim[6] = {{7, 0}, {4, 6}, {-4, 6}, {-7, 0}, {-4, -6}, {4, -6}};
    for (int i = 0; i < 6; ++i) {
        fan.push_back({c, {}, half});
        fan.push_back({c + rim[i], {}, half});
        // The remainder closes the ring: the sixth triangle ends at rim[0], where the first began.
        fan.push_back({c + rim[(i + 1) % 6], {}, half});
    }
    list.AddTriangles(nullptr, fan);

    const Image img = Render(list);
    // Half white over black is 127.5, rounded to 128. A second pass would lift it to about 191.
    const Rgba8 once{128, 128, 128, 255};
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgba8 p = img.GetPixel(x, y);
            if (p == kBlack) continue;
            ++drawn;
            ASSERT_EQ(p, once) << "pixel " << x << "," << y;
        }
    // The shapes cover about 100, 72 and 132 pixels, 304 together. The bound of 250 catches shared
    // edges that are skipped by both neighbours over a wide area, and keeps the loop from passing
    // on an empty picture.
    EXPECT_GT(drawn, 100 + 50 + 100);
}

TEST(SoftwareRenderer, BlendsSourceOverWithStraightAlpha) {
    struct Case {
        const char* name;
        Rgba8 background;
        Color source;
        Rgba8 expected;
    };
    // Colours are stored unmultiplied, so the result is divided by its own alpha. For quarter
    // white over half black, alpha is 0.25 + 0.75 * 128 / 255 = 0.626, or 160, and the colour is
    // 0.25 / 0.626 = 0.399, or about 101.
    const Case cases[] = {
        {"half red over blue", {0, 0, 255, 255}, {1, 0, 0, 0.5f}, {128, 0, 128, 255}},
        {"half red over nothing keeps its colour", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, {255, 0, 0, 128}},
        {"quarter white over half black", {0, 0, 0, 128}, {1, 1, 1, 0.25f}, {101, 101, 101, 160}},
        {"opaque replaces", {9, 9, 9, 9}, {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153, 255}},
        {"transparent leaves alone", {9, 8, 7, 6}, {1, 1, 1, 0}, {9, 8, 7, 6}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.AddRect({0, 0, 4, 4}, c.source);
        const Rgba8 got = Render(list, 4, 4, c.background).GetPixel(1, 2);
        // One step of tolerance leaves room for rounding in either direction.
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.name;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.name;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.name;
        EXPECT_NEAR(got.a, c.expected.a, 1) << c.name;
    }
}

TEST(SoftwareRenderer, OutlineCornersAreBlendedOnce) {
    DrawList list;
    list.AddRectOutline({4, 4, 20, 12}, Color{1, 1, 1, 0.5f}, 3);
    const Image img = Render(list);
    const Rgba8 once{128, 128, 128, 255};
    // Two opposite corners, where a horizontal and a vertical side meet and overlapping strips
    // would blend twice. The third sample is the innermost column of the left side.
    EXPECT_EQ(img.GetPixel(4, 4), once);
    EXPECT_EQ(img.GetPixel(23, 15), once);
    EXPECT_EQ(img.GetPixel(6, 10), once);
    EXPECT_EQ(img.GetPixel(7, 7), kBlack) << "inside the frame";
    // The whole rectangle minus the hole: 3 pixels off each side leave 20 - 6 = 14 by 12 - 6 = 6,
    // so 156 pixels are drawn.
    EXPECT_EQ(Covered(img).count, 20 * 12 - 14 * 6);
}

TEST(SoftwareRenderer, ClipRectsKeepCentresInsideAndNest) {
    DrawList list;
    list.PushClip({5.5f, 5.5f, 10, 10});  // centres 5.5 .. 14.5
    // Wider than the outer clip to the left, right and below, so only its top edge at 8 may take
    // effect. If it replaced the outer clip instead of being intersected with it, the columns
    // would run past 5 to 14.
    list.PushClip({0, 8, 100, 100});
    list.AddRect({0, 0, 32, 32}, Color::White());
    list.PopClip();
    list.PopClip();
    const Coverage c = Covered(Render(list));
    EXPECT_EQ(c.x0, 5);
    EXPECT_EQ(c.x1, 14);
    EXPECT_EQ(c.y0, 8);
    EXPECT_EQ(c.y1, 14);
    // Ten columns, 5 to 14, by seven rows, 8 to 14.
    EXPECT_EQ(c.count, 10 * 7);
}

// Red and green on top, blue and white below. Four different colours make a flipped or transposed
// lookup visible.
std::shared_ptr<Texture> Checker2x2(FilterMode filter) {
    Image img(2, 2);
    img.SetPixel(0, 0, {255, 0, 0, 255});
    img.SetPixel(1, 0, {0, 255, 0, 255});
    img.SetPixel(0, 1, {0, 0, 255, 255});
    img.SetPixel(1, 1, {255, 255, 255, 255});
    return Texture::Create(std::move(img), filter);
}

TEST(SoftwareRenderer, PointSamplingPutsRowZeroAtTheTop) {
    auto tex = Checker2x2(FilterMode::Point);
    DrawList list;
    list.AddQuad(tex, {0, 0, 8, 8});
    list.AddQuad(tex, {8, 0, 4, 4}, {0.5f, 0, 0.5f, 0.5f});                         // the green texel only
    list.AddQuad(tex, {12, 0, 4, 4}, {0.5f, 0.5f, 0.5f, 0.5f}, Color{1, 0, 1, 1});  // white, tinted
    const Image img = Render(list);
    // Each texel covers 4 x 4 pixels. Pixel 3 samples at 3.5 / 8 = 0.44 and stays in the first
    // texel, pixel 4 at 4.5 / 8 = 0.56 falls in the second, so these samples sit right beside the
    // switch.
    EXPECT_EQ(img.GetPixel(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.GetPixel(3, 3), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.GetPixel(4, 0), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.GetPixel(0, 4), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.GetPixel(7, 7), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(img.GetPixel(9, 2), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.GetPixel(13, 1), (Rgba8{255, 0, 255, 255}));
}

TEST(SoftwareRenderer, BilinearSamplingFiltersBetweenTexelCentres) {
    Image ramp(2, 1);
    ramp.SetPixel(0, 0, {0, 0, 0, 255});
    ramp.SetPixel(1, 0, {255, 255, 255, 255});
    DrawList list;
    list.AddQuad(Texture::Create(ramp, FilterMode::Bilinear), {0, 0, 4, 1});
    // A red texel beside a transparent one: the blend fades red out instead of darkening it.
    Image edge(2, 1);
    edge.SetPixel(0, 0, {255, 0, 0, 255});
    edge.SetPixel(1, 0, {0, 0, 0, 0});
    list.AddQuad(Texture::Create(edge, FilterMode::Bilinear), {0, 1, 4, 1});
    // The background is fully transparent, so the pixels show the sampled colour and alpha without
    // anything mixed in.
    const Image img = Render(list, 4, 2, Rgba8{0, 0, 0, 0});
    // Centres at u = 1/8, 3/8, 5/8, 7/8: clamped, 1/4, 3/4, clamped.
    const int expected[4] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(img.GetPixel(x, 0).r, expected[x], 1) << x;
    const Rgba8 mid = img.GetPixel(1, 1);
    // Three quarters red and one quarter transparent: alpha drops to 191 while red stays at 255.
    // Mixing the channels without regard to alpha would give a red of 191.
    EXPECT_EQ(mid.r, 255);
    EXPECT_NEAR(mid.a, 191, 1);
}

TEST(SoftwareRenderer, TextInksInsideItsBoxOnly) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "default font not installed";
    const Rect box{20, 20, 120, 30};
    DrawList list;
    list.AddText(*font, 18, "Hello, world", box, TextAnchor::MiddleCenter, false, Color::White(), 1,
                 Color{1, 0, 0, 1});
    const Image img = Render(list, 160, 70);
    int white = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgba8 p = img.GetPixel(x, y);
            if (p == kBlack) continue;
            ASSERT_TRUE(box.Contains({x + 0.5f, y + 0.5f})) << "ink outside the box at " << x << "," << y;
            // Each comparison adds 0 or 1. Soft edge pixels between the two colours count for
            // neither, so the totals reflect solid ink.
            white += p.r > 200 && p.g > 200 && p.b > 200;
            red += p.r > 200 && p.g < 60;
        }
    EXPECT_GT(white, 60);
    EXPECT_GT(red, 60) << "the outline shows around the glyphs";
}

DrawList BusyList(Font* font) {
    DrawList list;
    // A fixed seed makes each call build the same list.
    std::uint32_t seed = 12345;
    auto rnd = [&seed](float lo, float hi) {
        // Unsigned arithmetic wraps by definition, so the sequence does not depend on the
        // platform. The top 24 bits are used, a count that a float holds exactly.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto tex = Texture::Create(media_test::PatternImage(7, 5), FilterMode::Bilinear);
    for (int i = 0; i < 40; ++i) {
        Vertex v[3];
        // Braces evaluate their items from left to right, so the random numbers land in the same
        // fields each time. Function arguments in parentheses would not promise that order.
        for (Vertex& x : v)
            x = {{rnd(-10, 110), rnd(-10, 90)},
                 {rnd(0, 1), rnd(0, 1)},
                 {rnd(0, 1), rnd(0, 1), rnd(0, 1), rnd(0, 1)}};
        // Half the triangles are drawn unclipped and half inside a clip with fractional edges. It
        // is popped after the loop, so the text is not cut by it.
        if (i == 20) list.PushClip({rnd(0, 50), rnd(0, 40), 40.5f, 30.25f});
        list.AddTriangles(i % 2 ? tex : nullptr, v);
    }
    list.PopClip();
    // Without a font the list just lacks its text, and the comparison still holds for the
    // triangles.
    if (font)
        list.AddText(*font, 13, "Same every time", {5, 5, 90, 70}, TextAnchor::LowerRight, true,
                     {1, 1, 0, 0.8f});
    return list;
}

TEST(SoftwareRenderer, SameListGivesTheSamePixels) {
    auto font = Font::Default();
    const DrawList list = BusyList(font.get());
    const Image first = Render(list, 100, 80, Rgba8{20, 40, 60, 200});
    EXPECT_EQ(Render(list, 100, 80, Rgba8{20, 40, 60, 200}), first);
    // A rebuilt list has its own texture object, so this also catches output that depends on
    // addresses or on state left from an earlier render.
    EXPECT_EQ(Render(BusyList(font.get()), 100, 80, Rgba8{20, 40, 60, 200}), first);
    // Over a quarter of the 8000 pixels must have changed, or equal pictures would prove little.
    EXPECT_GT(Covered(first, Rgba8{20, 40, 60, 200}).count, 2000);
}

TEST(SoftwareRenderer, DegenerateInputDrawsNothing) {
    DrawList list;
    const float nan = std::nanf("");
    // The last triangle is 2e30 wide and 1e-30 high, so its area is about 1 and a test for zero
    // area would not drop it. It still reaches no pixel, as the first row of centres lies at y =
    // 0.5.
    const Vertex bad[] = {{{nan, 0}, {}, {}},    {{5, 5}, {}, {}},     {{0, 9}, {}, {}},  // not a number
                          {{1, 1}, {}, {}},      {{5, 5}, {}, {}},     {{9, 9}, {}, {}},  // no area
                          {{-1e30f, 0}, {}, {}}, {{1e30f, 0}, {}, {}}, {{0, 1e-30f}, {}, {}}};
    list.AddTriangles(nullptr, bad);
    list.AddQuad(Texture::Create(Image{}), {0, 0, 10, 10});  // an empty texture is transparent
    EXPECT_EQ(Covered(Render(list)).count, 0);
    // A target without pixels must be accepted and left as it was.
    Image empty;
    RenderDrawList(list, empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace engine
