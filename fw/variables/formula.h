// Arithmetic formulas of the variable steps: a closed parser for numbers, parentheses and the
// operators + - * / %, evaluated in double precision with the semantics of XPath 1.0 numbers:
// "/" is true division (so 1/0 is infinity and 0/0 NaN), "%" the remainder of truncating division
// (fmod: its sign follows the dividend), and "-" may also negate. Unary minus binds tighter than
// * / %, which bind tighter than + and -; operators of one level group from the left.
//
// Numbers are decimal, with an optional fraction and exponent ("2", "2.", ".5", "1.5e3", "1e-7"),
// so that the text variables give for floats reads back. Whitespace between tokens is ignored.
// Nothing else is accepted: no names, functions or other operators ("^" included). Parentheses and
// negations nest at most kMaxFormulaDepth deep, so no text can exhaust the stack.
#pragma once

#include <string>
#include <string_view>

namespace fw {

inline constexpr int kMaxFormulaDepth = 64;

struct FormulaResult {
    bool ok = false;
    double value = 0;
    std::string error;  // why the text is not a formula, when !ok
};

// Parses and evaluates; never throws.
FormulaResult EvaluateFormula(std::string_view text);

namespace AdvGame {

// The formula's value; text that is not a formula logs a warning and gives 0. The value may be
// infinite or NaN (division by zero): callers that need a finite or whole number check it.
double CalculateFormula(const std::string& formula);

}  // namespace AdvGame
}  // namespace fw
