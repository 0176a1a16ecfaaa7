// Text tokens: values embedded in shown texts, replaced before the text is shown.
//
// ConvertTokens works in three steps:
//  1. Text-event tokens, once: for each key K of RuntimeVariables' textEventTokenKeys, every
//     "[K:value]" becomes what OnRequestTextTokenReplacement returns for (K, value).
//  2. Passes, repeated while a pass changed the text. Each pass tries, in this order:
//       "[line:N]"       the current language's text of translation line N, when not empty
//       "[param:N]"      the value text of parameter N       (only when parameters are given)
//       "[paramval:N]"   the value of the variable parameter N refers to, else as "[param:N]"
//       "[paramlabel:N]" the label of parameter N
//       "[var:N]", "[Var:N]"  global variable N (refreshed from its link first)
//       "[localvar:N]"   local variable N of the given (or current) scene
//       "[compvar:C:N]"  variable N of the Variables component on the object with constant ID C
//     Every token of each kind is replaced; a token whose number does not parse or whose target
//     does not exist stays as written. A value containing tokens is expanded by the next pass.
//  3. Custom tokens: "[token:ID]" becomes RuntimeVariables' custom token text (not expanded further).
//
// Values may contain their own tokens (player-typed text can), so expansion is bounded: at most
// kMaxTokenPasses passes, and the text grows by at most kMaxTokenGrowth characters; a replacement
// beyond that is left out and a warning says so. A token whose value is the token itself ends the
// passes at once, as it changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

class ActionParameter;
class LocalVariables;

inline constexpr int kMaxTokenPasses = 16;
inline constexpr std::size_t kMaxTokenGrowth = 64 * 1024;

namespace AdvGame {

// In the current language, with the current scene's locals and no parameters.
std::string ConvertTokens(const std::string& text);
std::string ConvertTokens(const std::string& text, int languageNumber);
// `localVariables` null: the current scene's.
std::string ConvertTokens(const std::string& text, int languageNumber, LocalVariables* localVariables,
                          const std::vector<ActionParameter>* parameters = nullptr);

}  // namespace AdvGame
}  // namespace fw
