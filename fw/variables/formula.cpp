/*
 * Evaluates arithmetic text by recursive descent, computing the value while it reads, with no
 * syntax tree in between. EvaluateFormula runs a fresh parser over the text; ParseSum calls
 * ParseProduct, which calls ParseUnary and then ParsePrimary, so operators that bind tighter are
 * handled deeper down. The methods share one read position and one error slot: each returns false
 * on failure, and its callers pass that straight up to Run. CalculateFormula wraps this for
 * callers that want a plain number.
 */
#include "fw/variables/formula.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "fw/core/fw_debug.h"
#include "fw/variables/variables_core.h"

namespace fw {

namespace {

class FormulaParser {
  public:
    explicit FormulaParser(std::string_view text) : text_(text) {}

    FormulaResult Run() {
        FormulaResult result;
        double value = 0;
        if (ParseSum(value, 0)) {
            // Text left over after a complete sum is an error: "2 3" stops at the second number
            // and reports position 3.
            SkipSpace();
            if (pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
        }
        // error_ alone decides the outcome, so a parse method must not return false without going
        // through Fail.
        if (error_.empty()) {
            result.ok = true;
            result.value = value;
        } else {
            result.error = error_ + " at position " + std::to_string(errorPos_ + 1);
        }
        return result;
    }

  private:
    // Keeps the first error only and takes its place from pos_, so pos_ must point at the
    // offending character before the call. The constant false lets callers fail and return in one
    // statement.
    bool Fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            errorPos_ = pos_;
        }
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // Sum := Product (("+" | "-") Product)*
    bool ParseSum(double& out, int depth) {
        if (!ParseProduct(out, depth)) return false;
        while (true) {
            SkipSpace();
            if (pos_ >= text_.size() || (text_[pos_] != '+' && text_[pos_] != '-')) return true;
            char op = text_[pos_++];
            double rhs = 0;
            if (!ParseProduct(rhs, depth)) return false;
            // Folding each term into out as it is read groups from the left: 10-4-3 becomes 6-3,
            // giving 3.
            out = op == '+' ? out + rhs : out - rhs;
        }
    }

    // Product := Unary (("*" | "/" | "%") Unary)*
    bool ParseProduct(double& out, int depth) {
        if (!ParseUnary(out, depth)) return false;
        while (true) {
            SkipSpace();
            if (pos_ >= text_.size()) return true;
            char op = text_[pos_];
            if (op != '*' && op != '/' && op != '%') return true;
            ++pos_;
            double rhs = 0;
            if (!ParseUnary(rhs, depth)) return false;
            if (op == '*')
                out *= rhs;
            else if (op == '/')
                out /= rhs;
            else
                out = std::fmod(out, rhs);
        }
    }

    // Unary := "-" Unary | Primary
    bool ParseUnary(double& out, int depth) {
        SkipSpace();
        // The sign is taken before any operator, so -7%4 is (-7)%4 = -3, and since both operands
        // of a product are unary, 2*-3 works without parentheses.
        if (pos_ < text_.size() && text_[pos_] == '-') {
            // Each minus and each open parenthesis costs one level of recursion; terms side by
            // side cost none, as they share the same depth.
            if (depth >= kMaxFormulaDepth)
                return Fail("nesting deeper than " + std::to_string(kMaxFormulaDepth));
            ++pos_;
            if (!ParseUnary(out, depth + 1)) return false;
            out = -out;
            return true;
        }
        return ParsePrimary(out, depth);
    }

    // Primary := Number | "(" Sum ")"
    bool ParsePrimary(double& out, int depth) {
        SkipSpace();
        if (pos_ >= text_.size()) return Fail("a number or '(' expected, but the formula ends");
        char c = text_[pos_];
        if (c == '(') {
            if (depth >= kMaxFormulaDepth)
                return Fail("nesting deeper than " + std::to_string(kMaxFormulaDepth));
            ++pos_;
            if (!ParseSum(out, depth + 1)) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ')') return Fail("')' expected");
            ++pos_;
            return true;
        }
        if (IsDigit(c) || c == '.') return ParseNumber(out);
        return Fail("a number or '(' expected, not '" + std::string(1, c) + "'");
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Returns the index it was given when no digit stands there, which is how ParseNumber detects
    // an empty run.
    std::size_t Digits(std::size_t at) const {
        while (at < text_.size() && IsDigit(text_[at])) ++at;
        return at;
    }

    // Scans with local indexes and moves pos_ on success, or to the exponent letter when its
    // digits are missing, so "1.5e" reports position 4.
    bool ParseNumber(double& out) {
        std::size_t start = pos_;
        std::size_t end = Digits(pos_);
        bool hasDigits = end > start;
        if (end < text_.size() && text_[end] == '.') {
            std::size_t fractionEnd = Digits(end + 1);
            hasDigits = hasDigits || fractionEnd > end + 1;
            end = fractionEnd;
        }
        if (!hasDigits) return Fail("a number expected");
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t exponent = end + 1;
            if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
            std::size_t exponentEnd = Digits(exponent);
            if (exponentEnd == exponent) {
                pos_ = end;
                return Fail("digits expected after the exponent");
            }
            end = exponentEnd;
        }
        // from_chars does not take a leading "." or a trailing one, so give it a normalised copy.
        std::string number(text_.substr(start, end - start));
        // Turns ".5" into "0.5"; the step below turns "2." into "2.0" and "2.e3" into "2.0e3".
        if (number.front() == '.') number.insert(number.begin(), '0');
        std::size_t dot = number.find('.');
        if (dot != std::string::npos && (dot + 1 == number.size() || !IsDigit(number[dot + 1])))
            number.insert(dot + 1, "0");
        double value = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec == std::errc::result_out_of_range) {
            // Too large reads as infinity, too small as zero, as the double nearest to it would.
            bool negativeExponent =
                number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
            value = negativeExponent ? 0.0 : HUGE_VAL;
        } else if (ec != std::errc() || ptr != number.data() + number.size()) {
            return Fail("a number expected");
        }
        pos_ = end;
        out = value;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorPos_ = 0;
};

}  // namespace

FormulaResult EvaluateFormula(std::string_view text) {
    return FormulaParser(text).Run();
}

namespace AdvGame {

// For "2+" the warning says that a number or '(' was expected, but the formula ends at position 3.
// The 0 returned then looks like a real result of 0; EvaluateFormula tells the two apart through
// ok.
double CalculateFormula(const std::string& formula) {
    FormulaResult result = EvaluateFormula(formula);
    if (result.ok) return result.value;
    FWDebug::LogWarning("Cannot calculate the formula '" + formula + "': " + result.error +
                        ". Using 0 instead.");
    return 0;
}

}  // namespace AdvGame
}  // namespace fw
