// The formula parser of the variable steps. Beyond not crashing: a result is either a value or a
// reason; any finite value, written as saved text writes numbers, reads back as exactly that value;
// a formula in parentheses has the same value; and nesting past the depth limit is refused.
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "fw/core/saved_text.h"
#include "fw/variables/formula.h"

namespace {

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string text(fuzz::Text(data, size));
    fw::FormulaResult r = fw::EvaluateFormula(text);
    FUZZ_CHECK(r.ok == r.error.empty(), "ok=" + std::to_string(r.ok) + " error '" + r.error + "'");
    if (!r.ok) return 0;

    if (std::isfinite(r.value)) {
        std::string written = fw::SavedText::ToText(r.value);
        fw::FormulaResult back = fw::EvaluateFormula(written);
        FUZZ_CHECK(
            back.ok && Same(back.value, r.value),
            "'" + written + "' reads back as " + (back.ok ? fw::SavedText::ToText(back.value) : back.error));
    }

    fw::FormulaResult wrapped = fw::EvaluateFormula("(" + text + ")");
    if (wrapped.ok) FUZZ_CHECK(Same(wrapped.value, r.value), "parentheses change the value");

    std::string deep =
        std::string(fw::kMaxFormulaDepth + 1, '(') + text + std::string(fw::kMaxFormulaDepth + 1, ')');
    FUZZ_CHECK(!fw::EvaluateFormula(deep).ok, "nesting past the limit accepted");
    return 0;
}
