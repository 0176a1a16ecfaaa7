/*
 * Exercises the font code from decoding UTF-8 to drawn pixels: measuring, line breaking, anchored
 * layout, glyph atlases, shaping and the loading of font data. Tests on the fixture need the
 * installed default font and often check one of its results against another, so that measuring,
 * breaking and layout have to agree. One test renders a sample and compares it with a stored
 * image, which an environment variable makes it rewrite. The loading tests also assemble a tiny
 * font from tables of the real one, so that single fields can be damaged and the refusal checked.
 */
#include "engine/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "big_endian.h"
#include "engine/draw_list.h"
#include "engine/software_renderer.h"
#include "media_test_util.h"
#include "shaped_text_sample.h"

namespace engine {
namespace {

using media_test::LogCapture;

TEST(Utf8, EachBadSequenceBecomesOneReplacement) {
    const char32_t R = kReplacementChar;
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A cut sequence whose bytes were valid so far gives one replacement, as E2 82 before 'z'
    // does. A byte that cannot follow its lead ends the sequence at once: after E0 the next byte
    // must be at least A0, so E0 80 AF gives one for E0 and one for each lone continuation. ED
    // allows at most 9F next and F4 at most 8F, which rules out surrogates and values above
    // U+10FFFF.
    const Case cases[] = {
        {"ascii", "Ab ", U"Ab "},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"lone continuation", "a\x80z", {U'a', R, U'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead", "\xF5z", {R, U'z'}},
        {"truncated, then ascii", "a\xE2\x82z", {U'a', R, U'z'}},
        {"truncated at the end", "a\xF0\x9F\x98", {U'a', R}},
        {"largest valid", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

class FontTest : public ::testing::Test {
  protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so the tests can use font_
    // without a null check.
    void SetUp() override {
        font_ = Font::Default();
        if (!font_) GTEST_SKIP() << "default font not installed";
    }
    // Lines of the wrapped text as UTF-32 strings.
    std::vector<std::u32string> Lines(std::string_view utf8, float wrap) {
        // BreakLines returns index ranges into the UTF-32 text, end exclusive, so the lines must
        // be cut from the same decoded string.
        const std::u32string text = DecodeUtf8(utf8);
        std::vector<std::u32string> out;
        for (const TextLine& l : font_->BreakLines(text, kSize, wrap))
            out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    float W(std::string_view utf8) { return font_->MeasureText(utf8, kSize).x; }

    static constexpr float kSize = 20;
    std::shared_ptr<Font> font_;
};

TEST_F(FontTest, MetricsScaleWithSize) {
    const FontMetrics m = font_->Metrics(20);
    EXPECT_GT(m.ascent, 0);
    EXPECT_LT(m.descent, 0);
    EXPECT_FLOAT_EQ(m.lineHeight, m.ascent - m.descent + m.lineGap);
    EXPECT_NEAR(font_->Metrics(40).lineHeight, 2 * m.lineHeight, 1e-3);
    EXPECT_FLOAT_EQ(font_->Metrics(20.3f).lineHeight, m.lineHeight) << "sizes round to whole pixels";
}

TEST_F(FontTest, MeasureCountsLinesAndWidestLine) {
    const float lh = font_->Metrics(kSize).lineHeight;
    EXPECT_EQ(font_->MeasureText("", kSize), Vector2(0, 0));
    for (float bad : {0.0f, -4.0f, NAN}) EXPECT_EQ(font_->MeasureText("abc", bad), Vector2(0, 0));
    EXPECT_FLOAT_EQ(font_->MeasureText("Hello", kSize).y, lh);
    const Vector2 two = font_->MeasureText("a\nwider", kSize);
    EXPECT_FLOAT_EQ(two.x, W("wider"));
    EXPECT_FLOAT_EQ(two.y, 2 * lh);
    EXPECT_FLOAT_EQ(font_->MeasureText("a\n", kSize).y, 2 * lh) << "a trailing newline starts an empty line";
    EXPECT_GT(W("a  "), W("a")) << "unwrapped text keeps its spaces";
    EXPECT_FLOAT_EQ(W("a\r\n"), W("a")) << "control characters take no space";
}

// The literals are split after \xFF and \xBD because a hex escape takes in all hex digits that
// follow, and c and d are hex digits.
TEST_F(FontTest, MultiByteAndBadUtf8MeasureByCodePoint) {
    EXPECT_FLOAT_EQ(W("\xC3\xA9"), font_->Advance(U'\u00E9', kSize));
    EXPECT_TRUE(font_->HasGlyph(kReplacementChar));
    // A broken byte measures exactly like an explicit U+FFFD in its place.
    EXPECT_FLOAT_EQ(W("ab\xFF"
                      "cd"),
                    W("ab\xEF\xBF\xBD"
                      "cd"));
    EXPECT_GT(W("ab\xFF"
                "cd"),
              W("abcd"));
    // A character the font lacks is drawn as the replacement too.
    ASSERT_FALSE(font_->HasGlyph(U'\U0010FFFD'));
    EXPECT_FLOAT_EQ(W("\xF4\x8F\xBF\xBD"), W("\xEF\xBF\xBD"));
}

TEST_F(FontTest, WrapBreaksAtSpacesAndSplitsLongWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;
    };
    // Wrap widths are measured with W, so a line exactly as wide as the limit has to fit. Ten m's
    // at the width of four break into 4, 4 and 2. In "x mmmmmm" the long word does not continue
    // the line of x: it starts a new line and is cut there into 3 and 3. Empty text gives no line
    // at all, though the empty line between two newlines is kept.
    const Case cases[] = {
        {"aaa bbb ccc", W("aaa bbb"), {U"aaa bbb", U"ccc"}},
        {"bbb   aaa", W("bbb"), {U"bbb", U"aaa"}},  // the spaces at a break are dropped
        {"mmmmmmmmmm", W("mmmm"), {U"mmmm", U"mmmm", U"mm"}},
        {"x mmmmmm", W("mmm"), {U"x", U"mmm", U"mmm"}},
        {"abc", 1.0f, {U"a", U"b", U"c"}},  // at least one character per line
        {"aa\n\nbb", 1000.0f, {U"aa", U"", U"bb"}},
        {"w\xC3\xB6rld h\xC3\xA9llo", W("w\xC3\xB6rld"), {U"w\u00F6rld", U"h\u00E9llo"}},
        {"abc de", 1.0f, {U"a", U"b", U"c", U"d", U"e"}},
        {"end   ", W("end"), {U"end"}},
        {"", 100.0f, {}},
        // Words are cut between clusters: a base keeps its marks, a ligature stays whole.
        {"q\xCC\x83q\xCC\x83q\xCC\x83", 1.0f, {U"q\u0303", U"q\u0303", U"q\u0303"}},
        {"ffi", 1.0f, {U"ffi"}},
        // Right-to-left lines break in logical order, the first words on the first line.
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
         W("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
         {U"\u05E9\u05DC\u05D5\u05DD", U"\u05E2\u05D5\u05DC\u05DD"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
}

TEST_F(FontTest, WrappedLinesFitAndLoseNoCharacter) {
    const std::string text =
        "The lighthouse keeper counted seven gulls, then eight, and then gave up counting altogether "
        "because the fog had rolled in thicker than porridge.";
    // Spaces at a break are dropped and those inside a line are kept, so both sides are compared
    // without them.
    auto withoutSpaces = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    // Narrow widths also split the longer words.
    for (float width : {60.0f, 97.5f, 150.0f, 333.0f}) {
        SCOPED_TRACE(width);
        const std::u32string u = DecodeUtf8(text);
        std::string joined;
        const auto lines = font_->BreakLines(u, kSize, width);
        for (const TextLine& l : lines) {
            EXPECT_LE(l.width, width + 1e-2f);
            const std::string line(u.begin() + static_cast<long>(l.begin),
                                   u.begin() + static_cast<long>(l.end));
            ASSERT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            // The stored width must equal that of the line measured on its own, so dropped spaces
            // may not count in it.
            EXPECT_FLOAT_EQ(l.width, W(line));
            joined += line;
        }
        EXPECT_EQ(withoutSpaces(joined), withoutSpaces(text));
        EXPECT_FLOAT_EQ(font_->MeasureText(text, kSize, width).y,
                        lines.size() * font_->Metrics(kSize).lineHeight);
    }
}

TEST_F(FontTest, LayoutPlacesTheBlockByAnchor) {
    const Rect box{100, 50, 300, 200};
    const Vector2 size = font_->MeasureText("Hi there", kSize);
    struct Case {
        TextAnchor anchor;
        float x, y;
    };
    // The box spans x 100 to 400 and y 50 to 250, so right anchors start at 400 minus the text
    // width and lower ones at 250 minus its height; centring puts half of the free space on each
    // side.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 50},
        {TextAnchor::UpperRight, 400 - size.x, 50},
        {TextAnchor::MiddleCenter, 100 + (300 - size.x) / 2, 50 + (200 - size.y) / 2},
        {TextAnchor::LowerLeft, 100, 250 - size.y},
        {TextAnchor::LowerCenter, 100 + (300 - size.x) / 2, 250 - size.y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextLayout l = font_->LayoutText("Hi there", kSize, box, c.anchor, false);
        EXPECT_NEAR(l.bounds.x, c.x, 1e-3);
        EXPECT_NEAR(l.bounds.y, c.y, 1e-3);
        EXPECT_NEAR(l.bounds.width, size.x, 1e-3);
        ASSERT_EQ(l.quads.size(), 7u) << "one quad per visible character, none for the space";
        for (const GlyphQuad& q : l.quads) {
            EXPECT_EQ(q.rect.x, std::floor(q.rect.x)) << "quads sit on whole pixels";
            EXPECT_GE(q.rect.x, l.bounds.x - 2);
            EXPECT_LE(q.rect.xMax(), l.bounds.xMax() + 2);
            EXPECT_GE(q.rect.y, l.bounds.y - 1);
            EXPECT_LE(q.rect.yMax(), l.bounds.yMax() + 1);
        }
    }
}

TEST_F(FontTest, CentredLinesAreCentredEachOnItsOwn) {
    const TextLayout l =
        font_->LayoutText("i\nWWWWWW", kSize, {0, 0, 400, 100}, TextAnchor::UpperCenter, false);
    ASSERT_EQ(l.lineCount, 2);
    ASSERT_EQ(l.quads.size(), 7u);
    // Quad 0 is the i and quads 1 to 6 are the W's. Both lines centre on 200, the middle of the
    // box, to within 2 pixels.
    const GlyphQuad& i = l.quads[0];
    EXPECT_NEAR(i.rect.center().x, 200, 2.0);
    EXPECT_LT(i.rect.yMax(), l.quads[1].rect.y + 1) << "the second line is below the first";
    EXPECT_NEAR((l.quads[1].rect.x + l.quads[6].rect.xMax()) / 2, 200, 2.0);
}

TEST_F(FontTest, AtlasGrowsIntoANewTextureAndLeavesTheOldOneIntact) {
    auto font = Font::LoadFromFile(kDefaultFontPath);  // a fresh font: fresh atlases
    ASSERT_TRUE(font);
    // Large enough that 62 different glyphs do not fit in the first atlas, which forces it to
    // grow.
    const float size = 90;
    const TextLayout first = font->LayoutText("A", size, {0, 0, 500, 500}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(first.quads.size(), 1u);
    const std::shared_ptr<Texture> tex1 = first.texture;
    const std::uint64_t version = tex1->version();

    font->LayoutText("A", size, {0, 0, 500, 500}, TextAnchor::UpperLeft, false);
    EXPECT_EQ(tex1->version(), version) << "known glyphs are not drawn again";
    font->LayoutText("B", size, {0, 0, 500, 500}, TextAnchor::UpperLeft, false);
    EXPECT_GT(tex1->version(), version) << "a new glyph changes the pixels";
    const Image before = tex1->image();

    const TextLayout many = font->LayoutText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                             size, {0, 0, 5000, 500}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(many.quads.size(), 62u);
    // Growth has to give a new texture, because quads already handed out hold uv coordinates
    // relative to the old size.
    ASSERT_NE(many.texture->id(), tex1->id());
    EXPECT_GT(many.texture->width() * many.texture->height(), tex1->width() * tex1->height());
    EXPECT_EQ(font->Atlas(size), many.texture);

    // The first layout's 'A' still reads the same texels from the old atlas, and the new layout's 'A'
    // finds them in the new one.
    auto texels = [](const Texture& t, const GlyphQuad& q) {
        // Multiplying uv by the texture size gives the texel position; lround removes float error,
        // which plain truncation could turn into one texel less.
        return t.image().Crop({static_cast<int>(std::lround(q.uv.x * t.width())),
                               static_cast<int>(std::lround(q.uv.y * t.height())),
                               static_cast<int>(q.rect.width), static_cast<int>(q.rect.height)});
    };
    const GlyphQuad& a1 = first.quads[0];
    const GlyphQuad& a2 = many.quads[0];
    ASSERT_EQ(a1.rect.size(), a2.rect.size());
    const Image old = texels(*tex1, a1);
    EXPECT_EQ(old, before.Crop({static_cast<int>(std::lround(a1.uv.x * before.width())),
                                static_cast<int>(std::lround(a1.uv.y * before.height())),
                                static_cast<int>(a1.rect.width), static_cast<int>(a1.rect.height)}));
    EXPECT_EQ(old, texels(*many.texture, a2));
    const int w = old.width(), h = old.height();
    // Two empty crops would also be equal, so more than an eighth of the box must hold ink for the
    // comparisons above to mean anything.
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ink += old.GetPixel(x, y).a > 128;
    EXPECT_GT(ink, w * h / 8);
}

TEST_F(FontTest, BadUtf8IsLaidOutAsReplacementGlyphs) {
    const TextLayout l = font_->LayoutText("a\xC0z", kSize, {0, 0, 200, 50}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(l.quads.size(), 3u);
    EXPECT_EQ(l.quads[1].codepoint, kReplacementChar);
}

// Shaping: the glyphs each line is drawn with, left to right, named by the characters whose own glyphs
// they are (ligatures and Arabic joining forms have code points of their own in DejaVu Sans), and the
// index of the first character each stands for.
TEST_F(FontTest, LinesAreShapedAndReorderedIntoTheRightGlyphs) {
    struct Case {
        const char* name;
        const char* text;
        std::u32string glyphs;
        std::vector<std::size_t> clusters;
        bool marks;  // marks sit on their base instead of advancing
    };
    // Clusters are indices into the decoded text, where spaces take an index but get no quad. In
    // "office" the ligature stands for characters 1 to 3 and reports 1, so c is 4. In the Arabic
    // word lam and alef, 1 and 2, share one glyph, and the order is reversed: 3, 1, 0. In the last
    // case the Hebrew is 0 to 3, the digits 5 to 7 and ab 9 to 10; the line runs right to left, so
    // ab is leftmost, while the digits keep their own order.
    const Case cases[] = {
        {"ligature", "office", U"o\uFB03ce", {0, 1, 4, 5}, false},
        {"combining mark", "q\xCC\x83", U"q\u0303", {0, 0}, true},
        {"two marks, below and above", "x\xCC\xA3\xCC\x81", U"x\u0323\u0301", {0, 0, 0}, true},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", U"\u05DD\u05D5\u05DC\u05E9", {3, 2, 1, 0}, false},
        // Seen takes its initial form and lam with alef their final ligature; meem stands alone.
        {"Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", U"\u0645\uFEFC\uFEB3", {3, 1, 0}, false},
        {"Hebrew inside a left-to-right line",
         "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd",
         U"ab\u05DD\u05D5\u05DC\u05E9cd",
         {0, 1, 6, 5, 4, 3, 8, 9},
         false},
        // The digits follow Hebrew, so they stay a run of their own; the Latin word is another.
        {"digits and Latin inside a right-to-left line",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 ab",
         U"ab123\u05DD\u05D5\u05DC\u05E9",
         {9, 10, 5, 6, 7, 3, 2, 1, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout l = font_->LayoutText(c.text, kSize, {0, 0, 400, 40}, TextAnchor::UpperLeft, false);
        std::vector<std::uint32_t> expected, glyphs;
        for (char32_t ch : c.glyphs) {
            ASSERT_TRUE(font_->HasGlyph(ch)) << static_cast<std::uint32_t>(ch);
            expected.push_back(font_->GlyphIndex(ch));
        }
        std::vector<std::size_t> clusters;
        for (const GlyphQuad& q : l.quads) {
            glyphs.push_back(q.glyph);
            clusters.push_back(q.cluster);
        }
        EXPECT_EQ(glyphs, expected);
        EXPECT_EQ(clusters, c.clusters);
        // A mark lies over its base, so its centre need not be further right.
        if (!c.marks) {
            for (std::size_t i = 1; i < l.quads.size(); ++i)
                EXPECT_LT(l.quads[i - 1].rect.center().x, l.quads[i].rect.center().x)
                    << "quads run left to right";
        }
    }

    // Kerning pulls pairs together; a ligature measures as its one glyph.
    EXPECT_LT(W("To"), font_->Advance(U'T', kSize) + font_->Advance(U'o', kSize) - 1);
    EXPECT_LT(W("VA"), font_->Advance(U'V', kSize) + font_->Advance(U'A', kSize) - 0.5f);
    EXPECT_FLOAT_EQ(W("fi"), font_->Advance(U'\uFB01', kSize));
    EXPECT_FLOAT_EQ(W("q\xCC\x83"), font_->Advance(U'q', kSize)) << "a mark takes no room of its own";

    // Marks are placed over and under their base by the font's anchors.
    const TextLayout q = font_->LayoutText("q\xCC\x83", kSize, {0, 0, 100, 40}, TextAnchor::UpperLeft, false);
    // The base comes first, then its marks. y grows downward, so above means a smaller y.
    ASSERT_EQ(q.quads.size(), 2u);
    EXPECT_LE(q.quads[1].rect.yMax(), q.quads[0].rect.y + 1) << "the tilde sits above the q";
    EXPECT_GT(q.quads[1].rect.center().x, q.quads[0].rect.x);
    EXPECT_LT(q.quads[1].rect.center().x, q.quads[0].rect.xMax());
    const TextLayout x =
        font_->LayoutText("x\xCC\xA3\xCC\x81", kSize, {0, 0, 100, 40}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(x.quads.size(), 3u);
    EXPECT_GE(x.quads[1].rect.y, x.quads[0].rect.yMax() - 1) << "the dot sits below the x";
    EXPECT_LE(x.quads[2].rect.yMax(), x.quads[0].rect.y + 1) << "the acute sits above the x";
}

TEST_F(FontTest, RightToLeftTextIsAlignedAndMeasuredAsShaped) {
    const char* text = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85";
    const Vector2 size = font_->MeasureText(text, kSize);
    // The right edge of the box is 10 + 300 = 310. Quads are stored left to right while the text
    // runs the other way, so the last quad holds the first character, cluster 0.
    const TextLayout l = font_->LayoutText(text, kSize, {10, 0, 300, 40}, TextAnchor::UpperRight, false);
    EXPECT_NEAR(l.bounds.xMax(), 310, 1e-3);
    EXPECT_NEAR(l.bounds.width, size.x, 1e-3);
    ASSERT_FALSE(l.quads.empty());
    EXPECT_GE(l.quads.front().rect.x, l.bounds.x - 2);
    EXPECT_LE(l.quads.back().rect.xMax(), l.bounds.xMax() + 2);
    EXPECT_EQ(l.quads.back().cluster, 0u) << "the first word ends up on the right";
}

TEST_F(FontTest, ShapedSampleMatchesTheGoldenImage) {
    DrawList list;
    fwtest::AddShapedSample(list, *font_);
    Image frame(fwtest::kShapedSampleWidth, fwtest::kShapedSampleHeight, Rgba8{0, 0, 0, 255});
    RenderDrawList(list, frame);
    const std::string golden = fwtest::ShapedSampleGoldenPath();
    // With the variable set, the run stores its own picture and reports itself as skipped, so a
    // refresh cannot be mistaken for a passed comparison.
    if (std::getenv("FW_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SavePng(frame, golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    const Image expected = LoadImageFile(golden);
    ASSERT_EQ(expected.width(), frame.width()) << "missing golden image; write it with FW_UPDATE_GOLDEN=1";
    ASSERT_EQ(expected.height(), frame.height());
    int worst = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const Rgba8 a = frame.GetPixel(x, y), b = expected.GetPixel(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    // Up to 2 of 255 levels per colour channel are tolerated; alpha is not compared. A larger
    // difference fails the test and saves this run's picture in the temp directory for comparing
    // by eye.
    if (worst > 2) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / "shaped_text_actual.png").string();
        SavePng(frame, actual);
        ADD_FAILURE() << "the shaped sample differs from " << golden << " by up to " << worst
                      << " levels; this run's picture is " << actual;
    }
}

// --- fonts from untrusted files ---

std::vector<std::uint8_t> ReadDefaultFont() {
    // A file that cannot be opened yields an empty vector, which the callers take as the sign to
    // skip.
    std::ifstream in(kDefaultFontPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites two bytes in place, where Append16 would lengthen the buffer; at + 1 must lie inside
// b.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
using fwtest::Append16;
using fwtest::Append32;
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The upper bytes are widened to 32 unsigned bits first: a plain byte is promoted to int,
    // where 0x80 or more shifted by 24 would not fit.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The tables of a real font, by tag.
std::map<std::string, std::vector<std::uint8_t>> TablesOf(const std::vector<std::uint8_t>& font) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    // Bytes 4 and 5 hold the table count. The directory starts at byte 12 with 16 bytes per table:
    // tag at 0, checksum at 4, offset at 8 and length at 12. No range is checked, so the input has
    // to be an intact font.
    const std::size_t n = (std::size_t{font[4]} << 8) | font[5];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t rec = 12 + i * 16;
        const std::uint32_t off = Get32(font, rec + 8), len = Get32(font, rec + 12);
        out[std::string(font.begin() + static_cast<long>(rec), font.begin() + static_cast<long>(rec) + 4)] = {
            font.begin() + off, font.begin() + off + len};
    }
    return out;
}

// A TrueType font of a few hundred bytes: the header tables of DejaVu Sans with two glyphs of its own
// (an empty missing glyph and a triangle for 'A'), put together with a correct table directory.
struct TinyFont {
    // Sorted by tag, which gives the ascending order a table directory needs. Tests change or
    // remove entries here before calling Bytes.
    std::map<std::string, std::vector<std::uint8_t>> tables;

    // Copies three header tables and changes in them only the counts and the format that the new
    // glyphs make untrue; em size and line metrics stay those of the real font.
    explicit TinyFont(const std::vector<std::uint8_t>& real) {
        auto t = TablesOf(real);
        tables["head"] = t["head"];
        Put16(tables["head"], 50, 0);  // short glyph locations
        tables["hhea"] = t["hhea"];
        Put16(tables["hhea"], 34, 2);  // two horizontal metrics
        tables["maxp"] = t["maxp"];
        Put16(tables["maxp"], 4, 2);  // two glyphs
        std::vector<std::uint8_t>& hmtx = tables["hmtx"];
        // Pairs of advance and left side bearing: 1229 and 0 for the missing glyph, 1400 and 100
        // for the triangle.
        for (std::uint32_t v : {1229u, 0u, 1400u, 100u}) Append16(hmtx, v);
        // Glyph 1: one contour of three on-curve points.
        std::vector<std::uint8_t>& glyf = tables["glyf"];
        // The glyph header: one contour with bounds from (100, 0) to (1300, 1400), then 2 as the
        // index of the last point and no instructions.
        for (std::uint32_t v : {1u, 100u, 0u, 1300u, 1400u, 2u, 0u}) Append16(glyf, v);
        // Flag 1 marks a point on the curve and leaves the short-coordinate bits clear, so each
        // delta below takes 16 bits.
        glyf.insert(glyf.end(), {1, 1, 1});
        // Three x deltas, then three y deltas: x runs 100, 1300, 700 and y runs 0, 0, 1400.
        // 0x10000 - 600 is -600 in 16-bit two's complement.
        for (std::uint32_t v : {100u, 1200u, 0x10000u - 600u, 0u, 0u, 1400u}) Append16(glyf, v);
        glyf.push_back(0);  // even length, as short locations need
        std::vector<std::uint8_t>& loca = tables["loca"];
        // Short locations are byte offsets divided by two. glyf has 14 + 3 + 12 + 1 = 30 bytes, so
        // the entries are 0, 0, 15: glyph 0 is empty and glyph 1 spans all 30 bytes.
        for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(glyf.size() / 2)}) Append16(loca, v);
        // A format 4 character map with 'A' -> glyph 1 and the closing segment.
        std::vector<std::uint8_t>& cmap = tables["cmap"];
        for (std::uint32_t v : {0u, 1u, 3u, 1u}) Append16(cmap, v);
        // The subtable begins at byte 12, right after 4 bytes of header and one 8-byte record.
        Append32(cmap, 12);
        // Sixteen values make the 32 bytes stated as the length. Twice the segment count is 4, so
        // there are two segments: 0x41 alone and the closing 0xFFFF. A segment's delta is added
        // modulo 0x10000: 0x41 + (1 - 0x41) = 1 for 'A', and 0xFFFF + 1 = 0, the missing glyph.
        for (std::uint32_t v : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0x41u, 0xFFFFu, 0u, 0x41u, 0xFFFFu,
                                (1u - 0x41u) & 0xFFFFu, 1u, 0u, 0u})
            Append16(cmap, v);
    }

    // Works out offsets and lengths anew from the current tables, so the directory still matches
    // the file after a test has damaged a table, and the loader gets as far as that damage.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out;
        Append32(out, 0x00010000);
        Append16(out, static_cast<std::uint32_t>(tables.size()));
        out.insert(out.end(), 6, 0);  // search hints, unused by readers
        // Data starts after the 12-byte header and one 16-byte record per table: 12 + 7 * 16 = 124
        // for the full set.
        std::size_t at = 12 + tables.size() * 16;
        for (const auto& [tag, data] : tables) {
            out.insert(out.end(), tag.begin(), tag.end());
            Append32(out, 0);  // checksum, not verified
            Append32(out, static_cast<std::uint32_t>(at));
            Append32(out, static_cast<std::uint32_t>(data.size()));
            // The record holds the true length, while the next offset is rounded up to a multiple
            // of 4, from 30 to 32 for glyf. The loop below has to pad in the same way and visit
            // the tables in the same order, or the offsets would point at the wrong data.
            at += (data.size() + 3) & ~std::size_t{3};
        }
        for (const auto& [tag, data] : tables) {
            out.insert(out.end(), data.begin(), data.end());
            out.resize((out.size() + 3) & ~std::size_t{3}, 0);
        }
        return out;
    }
};

TEST(FontLoad, ACraftedTinyFontLoadsAndDraws) {
    const std::vector<std::uint8_t> real = ReadDefaultFont();
    if (real.empty()) GTEST_SKIP() << "default font not installed";
    const std::vector<std::uint8_t> bytes = TinyFont(real).Bytes();
    EXPECT_LT(bytes.size(), 400u);
    LogCapture log;
    auto font = Font::LoadFromBytes(bytes, "tiny.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(log.errors + log.warnings, 0);
    EXPECT_EQ(font->GlyphIndex(U'A'), 1u);
    EXPECT_FALSE(font->HasGlyph(U'B'));
    // The em of 2048 units comes from the copied head table, so 1400 units are 1400 * 20 / 2048,
    // about 13.67 pixels.
    const float px = 20, scale = px / 2048;
    EXPECT_FLOAT_EQ(font->Advance(U'A', px), 1400 * scale);
    EXPECT_FLOAT_EQ(font->MeasureText("AB", px).x, (1400 + 1229) * scale) << "B is the missing glyph";
    const TextLayout l = font->LayoutText("AB", px, {0, 0, 100, 40}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(l.quads.size(), 1u) << "the missing glyph of this font is empty";
    EXPECT_EQ(l.quads[0].glyph, 1u);
    EXPECT_NEAR(l.quads[0].rect.width, 1200 * scale, 1.5);
    EXPECT_NEAR(l.quads[0].rect.height, 1400 * scale, 1.5);
}

// Damage of the kinds that made the previous reader run off the end of its data: each is now refused
// as a whole with one error naming the file and what is wrong.
TEST(FontLoad, DamagedFontsAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> real = ReadDefaultFont();
    if (real.empty()) GTEST_SKIP() << "default font not installed";
    using Tables = std::map<std::string, std::vector<std::uint8_t>>;
    struct Case {
        const char* name;
        std::function<void(Tables&)> damage;
        // Text the error has to contain, so that a refusal for another cause does not pass.
        const char* reason;
    };
    // In cmap, byte 10 is the low half of the subtable offset, and byte 18, at 12 + 6, is twice
    // the segment count. Cutting hmtx to 4 bytes leaves one metric where hhea says two. The last
    // location, 0x7FFF, means byte 65534 in an outline table of 30 bytes. Thirty glyphs need 31
    // locations, and loca has three.
    const Case cases[] = {
        {"character map subtable past its table", [](Tables& t) { Put16(t["cmap"], 10, 0x7FF0); },
         "no usable character map"},
        {"character map segments past the subtable", [](Tables& t) { Put16(t["cmap"], 18, 0x4000); },
         "no usable character map"},
        {"fewer horizontal metrics than the header says", [](Tables& t) { t["hmtx"].resize(4); }, "'hmtx'"},
        {"glyph location past the outlines", [](Tables& t) { Put16(t["loca"], 4, 0x7FFF); }, "'loca'"},
        {"fewer glyph locations than glyphs", [](Tables& t) { Put16(t["maxp"], 4, 30); }, "'loca'"},
        {"no horizontal metrics at all", [](Tables& t) { Put16(t["hhea"], 34, 0); }, "'hhea'"},
        {"missing glyph with a damaged outline",
         [](Tables& t) {
             Put16(t["loca"], 2, 15);  // glyph 0 takes glyph 1's data, with an absurd point count
             // Offset 10, just past the glyph header, holds the index of the contour's last point:
             // 0xFFFE claims 65535 points.
             Put16(t["glyf"], 10, 0xFFFE);
         },
         "glyph 0"},
        {"no glyph table", [](Tables& t) { t.erase("glyf"); }, "no glyph outlines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyFont tiny(real);
        c.damage(tiny.tables);
        LogCapture log;
        EXPECT_EQ(Font::LoadFromBytes(tiny.Bytes(), "crafted.ttf"), nullptr);
        // Fatal, because messages.back() below needs at least one message.
        ASSERT_EQ(log.errors, 1);
        EXPECT_NE(log.messages.back().find("'crafted.ttf'"), std::string::npos) << log.messages.back();
        EXPECT_NE(log.messages.back().find(c.reason), std::string::npos) << log.messages.back();
    }

    // Cut short anywhere, the file is refused before any table is read.
    const std::vector<std::uint8_t> tiny = TinyFont(real).Bytes();
    // The cuts fall inside the 12-byte header, inside the 124-byte directory and one byte before
    // the end.
    for (std::size_t cut : {std::size_t{10}, std::size_t{100}, tiny.size() - 1}) {
        LogCapture log;
        EXPECT_EQ(Font::LoadFromBytes({tiny.begin(), tiny.begin() + static_cast<long>(cut)}, "cut.ttf"),
                  nullptr)
            << cut;
        ASSERT_EQ(log.errors, 1);
        EXPECT_NE(log.messages.back().find("'cut.ttf'"), std::string::npos);
    }
    // The first 364 bytes of the real font hold its whole table directory and nothing else.
    LogCapture log;
    // 12 + 22 * 16 = 364: the header and 22 table records, which point past the end of this data.
    EXPECT_EQ(Font::LoadFromBytes({real.begin(), real.begin() + 364}, "prefix.ttf"), nullptr);
    ASSERT_EQ(log.errors, 1);
    EXPECT_NE(log.messages.back().find("cut short"), std::string::npos) << log.messages.back();
}

TEST(FontLoad, AGlyphFarLargerThanItsEmIsDrawnEmpty) {
    const std::vector<std::uint8_t> real = ReadDefaultFont();
    if (real.empty()) GTEST_SKIP() << "default font not installed";
    TinyFont tiny(real);
    // A 16-unit em: the 1400-unit triangle is almost 90 em tall, tens of thousands of pixels at 512 px.
    Put16(tiny.tables["head"], 18, 16);
    // Ascent 14 and descent -4 replace values meant for 2048 units, so that lines keep a normal
    // height and the glyph alone is oversized.
    Put16(tiny.tables["hhea"], 4, 14);
    Put16(tiny.tables["hhea"], 6, 0x10000 - 4);
    LogCapture log;
    auto font = Font::LoadFromBytes(tiny.Bytes(), "huge.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->LayoutText("AAA", 512, {0, 0, 100, 100}, TextAnchor::UpperLeft, false).quads.empty());
    EXPECT_EQ(log.warnings, 1) << "reported once per font";
    // At 20 pixels the triangle would still be 1400 / 16 * 20 = 1750 pixels tall, so it stays
    // empty at this size too.
    EXPECT_EQ(font->LayoutText("A", 20, {0, 0, 100, 100}, TextAnchor::UpperLeft, false).quads.size(), 0u);
}

TEST(FontLoad, BrokenFontDataIsRejected) {
    std::ifstream in(kDefaultFontPath, std::ios::binary);
    if (!in) GTEST_SKIP() << "default font not installed";
    const std::vector<std::uint8_t> good{std::istreambuf_iterator<char>(in), {}};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The real font's directory ends at byte 364, so 100 bytes cut it among its records, while
    // half the file keeps the directory whole but loses tables it points to.
    const Case cases[] = {
        {"nothing", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!', '!'}},
        {"directory cut short", {good.begin(), good.begin() + 100}},
        {"tables cut off", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Font::LoadFromBytes(c.bytes), nullptr) << c.name;
        EXPECT_EQ(log.errors, 1) << c.name;
    }
    LogCapture log;
    EXPECT_EQ(Font::LoadFromFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(log.errors, 1);
    // The uncut bytes load, so the two shortened copies above were refused for what they lack.
    EXPECT_NE(Font::LoadFromBytes(good), nullptr);
}

}  // namespace
}  // namespace engine
