#include "engine/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "media_test_util.h"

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
    void SetUp() override {
        font_ = Font::Default();
        if (!font_) GTEST_SKIP() << "default font not installed";
    }
    // Lines of the wrapped text as UTF-32 strings.
    std::vector<std::u32string> Lines(std::string_view utf8, float wrap) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
}

TEST_F(FontTest, WrappedLinesFitAndLoseNoCharacter) {
    const std::string text =
        "The lighthouse keeper counted seven gulls, then eight, and then gave up counting altogether "
        "because the fog had rolled in thicker than porridge.";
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
    const GlyphQuad& i = l.quads[0];
    EXPECT_NEAR(i.rect.center().x, 200, 2.0);
    EXPECT_LT(i.rect.yMax(), l.quads[1].rect.y + 1) << "the second line is below the first";
    EXPECT_NEAR((l.quads[1].rect.x + l.quads[6].rect.xMax()) / 2, 200, 2.0);
}

TEST_F(FontTest, AtlasGrowsIntoANewTextureAndLeavesTheOldOneIntact) {
    auto font = Font::LoadFromFile(kDefaultFontPath);  // a fresh font: fresh atlases
    ASSERT_TRUE(font);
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
    ASSERT_NE(many.texture->id(), tex1->id());
    EXPECT_GT(many.texture->width() * many.texture->height(), tex1->width() * tex1->height());
    EXPECT_EQ(font->Atlas(size), many.texture);

    // The first layout's 'A' still reads the same texels from the old atlas, and the new layout's 'A'
    // finds them in the new one.
    auto texels = [](const Texture& t, const GlyphQuad& q) {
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

TEST(FontLoad, BrokenFontDataIsRejected) {
    std::ifstream in(kDefaultFontPath, std::ios::binary);
    if (!in) GTEST_SKIP() << "default font not installed";
    const std::vector<std::uint8_t> good{std::istreambuf_iterator<char>(in), {}};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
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
    EXPECT_NE(Font::LoadFromBytes(good), nullptr);
}

}  // namespace
}  // namespace engine
