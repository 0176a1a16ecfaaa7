/*
 * Checks how a DrawList turns drawing calls into batches of triangle vertices, each with one
 * texture and one optional clip. The tests record commands, then read back the batches, vertex
 * counts and current clip, so nothing is rendered. Pushed clips nest, and the clip in force
 * decides which batch a command joins. The text test needs the default font and is skipped without
 * it.
 */
#include "engine/draw_list.h"

#include <gtest/gtest.h>

#include "media_test_util.h"

namespace engine {
namespace {

using media_test::LogCapture;

TEST(DrawList, CommandsMergeWhileTextureAndClipStayTheSame) {
    // The two textures are made from equal images, so a split between them shows that batches
    // compare the texture object.
    auto a = Texture::Create(Image(2, 2)), b = Texture::Create(Image(2, 2));
    DrawList list;
    list.AddRect({0, 0, 5, 5}, Color::White());
    list.AddRectOutline({0, 0, 10, 10}, Color::Black(), 2);
    list.AddQuad(a, {0, 0, 4, 4});
    list.AddQuad(a, {4, 0, 4, 4});
    list.AddQuad(b, {8, 0, 4, 4});
    list.PushClip({0, 0, 50, 50});
    list.AddQuad(b, {8, 0, 4, 4});
    list.PopClip();
    // Same texture and clip as the batch at index 2, but only the last batch can be extended,
    // which keeps the drawing order.
    list.AddQuad(b, {8, 0, 4, 4});

    const auto& batches = list.batches();
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].texture, nullptr);
    EXPECT_EQ(batches[0].vertices.size(), 6u * 5) << "a rect and the four bands of an outline";
    EXPECT_EQ(batches[1].texture, a);
    EXPECT_EQ(batches[1].vertices.size(), 12u);
    EXPECT_EQ(batches[2].texture, b);
    EXPECT_FALSE(batches[2].clip);
    EXPECT_EQ(batches[3].clip, (Rect{0, 0, 50, 50}));
    EXPECT_FALSE(batches[4].clip);
    EXPECT_EQ(list.vertexCount(), 6u * 10);

    list.Clear();
    EXPECT_TRUE(list.empty());
}

TEST(DrawList, NestedClipsIntersectAndUnbalancedPopsAreHarmless) {
    DrawList list;
    list.PushClip({0, 0, 100, 100});
    list.PushClip({50, -20, 100, 100});
    // The overlap of the two rectangles: x runs from 50 to 100 and y from 0 to 80.
    EXPECT_EQ(list.currentClip(), (Rect{50, 0, 50, 80}));
    list.AddRect({0, 0, 10, 10}, Color::White());
    EXPECT_EQ(list.batches().back().clip, (Rect{50, 0, 50, 80}));
    list.PushClip({0, 90, 10, 10});  // disjoint: nothing inside can show
    list.AddRect({0, 0, 10, 10}, Color::White());
    EXPECT_EQ(list.batches().size(), 1u);
    list.PopClip();
    list.PopClip();
    EXPECT_EQ(list.currentClip(), (Rect{0, 0, 100, 100}));
    list.PopClip();
    EXPECT_FALSE(list.currentClip());

    // Capture starts after the balanced pops, so the one warning belongs to the extra pop.
    LogCapture log;
    list.PopClip();
    EXPECT_EQ(log.warnings, 1);
    EXPECT_FALSE(list.currentClip());
}

TEST(DrawList, AppendClipsTheOtherListByTheCurrentClip) {
    DrawList inner;
    inner.AddRect({0, 0, 1, 1}, Color::White());
    inner.PushClip({10, 10, 30, 30});
    inner.AddRect({0, 0, 1, 1}, Color::White());
    inner.PopClip();

    DrawList outer;
    outer.PushClip({0, 0, 20, 20});
    outer.AddRect({5, 5, 1, 1}, Color::Black());
    outer.Append(inner);
    const auto& b = outer.batches();
    ASSERT_EQ(b.size(), 2u) << "the first appended batch merges with the matching last one";
    EXPECT_EQ(b[0].vertices.size(), 12u);
    // The inner clip covers 10 to 40 and the outer one 0 to 20 on both axes, which leaves 10 to
    // 20.
    EXPECT_EQ(b[1].clip, (Rect{10, 10, 10, 10}));

    // Appending a list to itself must copy just the 18 vertices present at the start: 18 + 18 =
    // 36.
    outer.Append(outer);
    EXPECT_EQ(outer.vertexCount(), 36u);
}

TEST(DrawList, TrianglesMustComeInThrees) {
    DrawList list;
    const Vertex v[4] = {};
    LogCapture log;
    list.AddTriangles(nullptr, v);
    EXPECT_EQ(log.warnings, 1);
    // One whole triangle is kept and the fourth vertex is dropped.
    EXPECT_EQ(list.vertexCount(), 3u);
}

TEST(DrawList, TextOutlineIsEightOffsetCopiesBeneathTheText) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "default font not installed";
    const Rect box{10, 10, 200, 40};
    const TextLayout layout = font->LayoutText("Ok", 16, box, TextAnchor::UpperLeft, false);
    ASSERT_EQ(layout.quads.size(), 2u);

    DrawList list;
    const Color red{1, 0, 0, 1};
    list.AddText(*font, 16, "Ok", box, TextAnchor::UpperLeft, false, Color::White(), 2, red);
    ASSERT_EQ(list.batches().size(), 1u);
    const auto& v = list.batches()[0].vertices;
    ASSERT_EQ(v.size(), 9u * 2 * 6);
    // Each copy is 2 quads of 6 vertices; the text itself comes last.
    const Vector2 textTopLeft = v[8 * 12].position;
    EXPECT_EQ(textTopLeft, Vector2(layout.quads[0].rect.x, layout.quads[0].rect.y));
    EXPECT_EQ(v[8 * 12].color, Color::White());
    std::vector<Vector2> offsets;
    for (int copy = 0; copy < 8; ++copy) {
        EXPECT_EQ(v[copy * 12].color, red);
        offsets.push_back(v[copy * 12].position - textTopLeft);
    }
    for (Vector2 expected : {Vector2{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0}, {-2, 2}, {0, 2}, {2, 2}})
        EXPECT_NE(std::find(offsets.begin(), offsets.end(), expected), offsets.end())
            << expected.x << "," << expected.y;
}

}  // namespace
}  // namespace engine
