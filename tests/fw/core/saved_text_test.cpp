/*
 * Checks the text format in which values are saved: escaping, splitting and joining, booleans,
 * numbers and arrays. Many cases are round trips, where a value is turned into text and must read
 * back equal. Escaping comes before joining and unescaping after splitting, so that separators
 * inside a field cannot cut it apart. Parsers given bad text return the caller's fallback, while
 * bad int elements of an array become 0.
 */
#include "fw/core/saved_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace st = fw::SavedText;

TEST(SavedTextTest, EscapingReplacesPipesBeforeColonsAndUndoesInReverse) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"a|b:c", "a*PIPE*b*COLON*c"},
        {"||", "*PIPE**PIPE*"},
        {"::|", "*COLON**COLON**PIPE*"},
        {"no marks", "no marks"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(st::EscapeText(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(st::UnescapeText(c.escaped), c.plain) << c.escaped;
    }
    // An escaped field can be split at the separators without breaking apart.
    std::string record = st::Join({st::EscapeText("key:1|2"), "7"}, ":");
    // The escaped key reads key*COLON*1*PIPE*2, so the colon before 7 is the only one left to
    // split at.
    auto fields = st::Split(record, ":");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(st::UnescapeText(fields[0]), "key:1|2");
}

TEST(SavedTextTest, DoublePipeMarksAndSplitting) {
    std::string part = "a||b|c";
    std::string merged = st::EscapeDoublePipe(part) + "||" + st::EscapeDoublePipe("level");
    // The merged text is a*DOUBLEPIPE*b|c||level: the single pipe stays as it is, and one double
    // pipe remains as the separator.
    auto parts = st::Split(merged, "||");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], "a*DOUBLEPIPE*b|c");
    EXPECT_EQ(st::UnescapeDoublePipe(parts[0]), part);

    EXPECT_EQ(st::Split("a||b", "|"), (std::vector<std::string>{"a", "", "b"}));
    // Empty text splits into one empty field, not into none; the array readers further down give
    // an empty list for it instead.
    EXPECT_EQ(st::Split("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(st::Join({"a", "", "b"}, "|"), "a||b");
}

TEST(SavedTextTest, Booleans) {
    EXPECT_EQ(st::BoolToText(true), "True");
    EXPECT_EQ(st::BoolToText(false), "False");
    EXPECT_EQ(st::BoolToDigit(true), "1");
    EXPECT_EQ(st::BoolToDigit(false), "0");
    struct Case {
        const char* text;
        bool fallback;
        bool expected;
    };
    // The unknown word yes is tried with both fallbacks, which shows that the answer comes from
    // the fallback and not from the word.
    const Case cases[] = {{"True", false, true}, {"false", true, false}, {"1", false, true},
                          {"0", true, false},    {"yes", true, true},    {"yes", false, false},
                          {"", true, true}};
    for (const auto& c : cases) EXPECT_EQ(st::ParseBool(c.text, c.fallback), c.expected) << c.text;
}

TEST(SavedTextTest, NumbersRoundTripExactlyInShortestForm) {
    EXPECT_EQ(st::ToText(0.1f), "0.1");
    EXPECT_EQ(st::ToText(1.0f), "1");
    EXPECT_EQ(st::ToText(-0.0f), "-0");
    EXPECT_EQ(st::ToText(12345), "12345");
    // The extremes stand beside values that are awkward in decimal; 16777217 is 2^24 + 1, which a
    // float rounds to 16777216.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -2.5e-8f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            16777217.0f};
    for (float f : floats) {
        float back = 0;
        ASSERT_TRUE(st::TryParseFloat(st::ToText(f), back)) << st::ToText(f);
        EXPECT_EQ(back, f);
    }
    // As a double this sum is 0.30000000000000004, so shortening it to 0.3 would not read back
    // equal.
    const double d = 0.1 + 0.2;
    EXPECT_EQ(st::ParseDouble(st::ToText(d)), d);
    EXPECT_TRUE(std::isinf(st::ParseFloat(st::ToText(std::numeric_limits<float>::infinity()))));
}

TEST(SavedTextTest, ParsingIsLenientAndFallsBack) {
    struct Case {
        const char* text;
        int expected;
    };
    // No text here spells -1, so that result always means the fallback. Blanks around a number are
    // allowed; trailing letters are not.
    const Case ints[] = {{"42", 42}, {" 42 ", 42}, {"+7", 7},   {"-3", -3},         {"", -1},
                         {"4x", -1}, {"x", -1},    {"1.5", -1}, {"99999999999", -1}};
    for (const auto& c : ints) EXPECT_EQ(st::ParseInt(c.text, -1), c.expected) << "'" << c.text << "'";
    EXPECT_FLOAT_EQ(st::ParseFloat(" 2.5 ", 0), 2.5f);
    EXPECT_FLOAT_EQ(st::ParseFloat("2,5", -1), -1.0f);   // never the locale's decimal comma
    EXPECT_FLOAT_EQ(st::ParseFloat("1e99", -1), -1.0f);  // out of range for a float
}

TEST(SavedTextTest, ArraysSplitOnPipesAndKeepTheTextsOfTheirElements) {
    EXPECT_TRUE(st::StringToIntArray("").empty());
    EXPECT_TRUE(st::StringToStringArray("").empty());
    // A bad element becomes 0 instead of vanishing, and the trailing pipe adds an empty fourth
    // one, so positions are kept.
    EXPECT_EQ(st::StringToIntArray("3|x|-2|"), (std::vector<int>{3, 0, -2, 0}));
    EXPECT_EQ(st::StringToBoolArray("True|False|1|"), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(st::StringToFloatArray("0.5|2"), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(st::ArrayToString(std::vector<bool>{true, false}), "True|False");
    EXPECT_EQ(st::ArrayToString(std::vector<int>{1, -7}), "1|-7");
    EXPECT_EQ(st::ArrayToString(std::vector<float>{0.1f}), "0.1");

    // Free texts (labels a player may type or a translation may hold) cannot break the list.
    const std::vector<std::string> labels = {"Ask about the key|door", "Time: noon", ""};
    const std::string joined = st::ArrayToString(labels);
    // Three fields mean two bare pipes: the one inside the first label must be escaped, and the
    // empty last label still counts.
    EXPECT_EQ(st::Split(joined, "|").size(), labels.size());
    EXPECT_EQ(joined.find(':'), std::string::npos);
    EXPECT_EQ(st::StringToStringArray(joined), labels);
}
