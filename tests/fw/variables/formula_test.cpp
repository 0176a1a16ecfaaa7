/*
 * Checks fw::EvaluateFormula, which turns arithmetic text into a double or an error, and
 * fw::AdvGame::CalculateFormula, which hands back a plain number. Tables of good and bad texts go
 * through the evaluator, then generated texts probe how deep nesting may go. The last test
 * captures the log, because CalculateFormula reports a bad formula as a warning and returns 0.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fw/variables/formula.h"
#include "log_capture.h"

namespace {

using fw::EvaluateFormula;

TEST(FormulaTest, Values) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"42", 42},        {"1 + 2 * 3", 7},      {"(1 + 2) * 3", 9},
        {"10 - 2 - 3", 5},                    // left to right
        {"8 / 2 / 2", 2},  {"7 / 2", 3.5},    // true division
        {"7 % 3", 1},      {"-7 % 3", -1},    // the remainder takes the dividend's sign
        {"7 % -3", 1},     {"5.5 % 2", 1.5},  // floating remainder
        {"-2 * 3", -6},    {"2 * -3", -6},        {"--2", 2},
        {"1 - -1", 2},     {"-(2 + 3) * 2", -10}, {" \t1.5e3\n", 1500},
        {".5 + 2.", 2.5},  {"2.5E-1 * 4", 1},     {"0.1 + 0.2", 0.1 + 0.2},  // double precision
        {"((((1))))", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fw::FormulaResult r = EvaluateFormula(c.text);
        // Ends the test at the first rejected formula, since comparing its value would say nothing
        // more.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_DOUBLE_EQ(r.value, c.value);
    }
}

TEST(FormulaTest, DivisionByZeroFollowsDoubleArithmetic) {
    EXPECT_EQ(EvaluateFormula("1 / 0").value, std::numeric_limits<double>::infinity());
    EXPECT_EQ(EvaluateFormula("-1 / 0").value, -std::numeric_limits<double>::infinity());
    // NaN compares unequal to everything, itself included, so these two results need isnan rather
    // than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(EvaluateFormula("0 / 0").value));
    EXPECT_TRUE(std::isnan(EvaluateFormula("5 % 0").value));
}

TEST(FormulaTest, TextThatIsNotAFormula) {
    const char* cases[] = {
        "",    "   ", "1 +", "* 2",     "2 ^ 3",       "abc", "(1 + 2", "1 + 2)",  "1 2",  "1e",    "1e+",
        "..5", ".",   "+3",  "2 div 3", "[var:1] + 1", "1,5", "1 + (2", "sqrt(4)", "0x10", "1_000", "\xff",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        fw::FormulaResult r = EvaluateFormula(text);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(FormulaTest, NestingIsBounded) {
    // Depth 2 gives "((1))" for '(' but "--1" for '-', which has nothing to close.
    auto nested = [](int depth, char open) {
        std::string s(static_cast<std::size_t>(depth), open);
        s += "1";
        if (open == '(') s += std::string(static_cast<std::size_t>(depth), ')');
        return s;
    };
    EXPECT_TRUE(EvaluateFormula(nested(fw::kMaxFormulaDepth, '(')).ok);
    EXPECT_FALSE(EvaluateFormula(nested(fw::kMaxFormulaDepth + 1, '(')).ok);
    // A run of minus signs nests as parentheses do and shares the same limit.
    EXPECT_TRUE(EvaluateFormula(nested(fw::kMaxFormulaDepth, '-')).ok);
    EXPECT_FALSE(EvaluateFormula(nested(fw::kMaxFormulaDepth + 1, '-')).ok);
    // Far past the bound: an error, not a crash.
    EXPECT_FALSE(EvaluateFormula(nested(1000000, '(')).ok);
    // Long flat formulas are fine: only nesting recurses.
    std::string sum = "1";
    // The starting 1 plus 100000 terms makes 100001, which a double holds exactly.
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_EQ(EvaluateFormula(sum).value, 100001);
}

TEST(FormulaTest, CalculateFormulaWarnsAndGivesZero) {
    fwtest::LogCapture logs;
    EXPECT_EQ(fw::AdvGame::CalculateFormula("3 * (2 + 1)"), 9);
    // Has to come before the bad formula below, because both calls write to the same capture.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(fw::AdvGame::CalculateFormula("3 * oops"), 0);
    EXPECT_TRUE(logs.Contains("'3 * oops'", engine::LogLevel::Warning));
}

}  // namespace
