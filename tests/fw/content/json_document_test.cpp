// Parsing authored JSON within the limits: syntax errors, comments, nesting, sizes, duplicates.
#include <gtest/gtest.h>

#include "content_test_util.h"

namespace contenttest {
namespace {

// Runs one parse on a fresh error list and document, and checks on each call that the returned
// flag and the list agree: success must leave no errors, failure at least one. An empty result
// therefore means the text was accepted.
std::vector<std::string> Parse(std::string_view text, fw::ContentLimits limits = {}) {
    fw::ContentErrors errors;
    nlohmann::json doc;
    bool ok = fw::ParseContentJson(text, "t.json", limits, errors, doc);
    EXPECT_EQ(ok, errors.empty());
    if (!ok) {
        EXPECT_TRUE(doc.is_null());  // nothing half-parsed is handed out
    }
    return Lines(errors);
}

TEST(JsonDocumentTest, CommentsAreAllowed) {
    fw::ContentErrors errors;
    nlohmann::json doc;
    // The newline after "two" ends the line comment, so the closing brace is still read as part of
    // the document.
    ASSERT_TRUE(fw::ParseContentJson("// a game\n{\"a\": /* one */ 1, \"b\": [2] // two\n}", "t.json", {},
                                     errors, doc));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"a":1,"b":[2]})"));
}

TEST(JsonDocumentTest, EachBadDocumentGivesItsExactError) {
    // Limits low enough to pass with a few brackets. In {"a": [[[1]]]} the object is level 1, /a
    // level 2, /a/0 level 3, so /a/0/0 is the first value too deep; in the last case only the
    // inner array, with four elements, exceeds three.
    fw::ContentLimits small;
    small.maxDepth = 3;
    small.maxArrayLength = 3;
    struct Case {
        std::string text;
        fw::ContentLimits limits;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n}",
         {},
         {"t.json: expected valid JSON, found a syntax error at line 3, column 1 (while parsing object key - "
          "unexpected '}'; expected string literal)"}},
        {"",
         {},
         {"t.json: expected valid JSON, found a syntax error at line 1, column 1 (while parsing value - "
          "unexpected "
          "end of input; expected '[', '{', or a literal)"}},
        {"{} {}",
         {},
         {"t.json: expected valid JSON, found a syntax error at line 1, column 4 (while parsing value - "
          "unexpected "
          "'{'; expected end of input)"}},
        {"\"\xff\"",
         {},
         {"t.json: expected valid JSON, found a syntax error at line 1, column 2 (while parsing value - "
          "invalid "
          "string: ill-formed UTF-8 byte; last read: '\"\xff')"}},
        {R"({"a": 1, "b": {"c": 2, "c": 3}})",
         {},
         {R"(t.json:/b/c: expected each member name once in an object, found "c" again)"}},
        {R"({"a": [[[1]]]})",
         small,
         {"t.json:/a/0/0: expected at most 3 levels of nesting, found deeper nesting"}},
        {R"([[1], [2, 3, 4, 5]])", small, {"t.json:/1: expected at most 3 elements in an array, found more"}},
    };
    // Whole lists are compared, so a second, follow-on error would fail the case too.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text, c.limits), c.errors) << c.text;
}

TEST(JsonDocumentTest, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    // The brackets are never closed, so a nesting error rather than an unexpected end of input
    // shows that the limit took effect first.
    std::string deep(2'000'000, '[');
    auto errors = Parse(deep);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected at most 64 levels of nesting, found deeper nesting"),
              std::string::npos);
}

}  // namespace
}  // namespace contenttest
