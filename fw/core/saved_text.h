// The text conventions shared by every saved record.
//
// Records are joined with "|" and their fields with ":"; free text inside a field is escaped so that
// it cannot break that structure: "|" becomes "*PIPE*", then ":" becomes "*COLON*" (undone in the
// reverse order). The main record and the level records are joined with "||", after "||" inside each
// part has become "*DOUBLEPIPE*". Numbers are written locale-independently in the shortest form that
// reads back exactly; reading is lenient: text that is not a number gives the fallback, never a crash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw::SavedText {

inline constexpr std::string_view kPipe = "*PIPE*";
inline constexpr std::string_view kColon = "*COLON*";
inline constexpr std::string_view kDoublePipe = "*DOUBLEPIPE*";

// Every occurrence of `from` replaced by `to`, scanning left to right without rescanning output.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// "|" → "*PIPE*", then ":" → "*COLON*".
std::string EscapeText(std::string_view text);
// "*COLON*" → ":", then "*PIPE*" → "|".
std::string UnescapeText(std::string_view text);

std::string EscapeDoublePipe(std::string_view text);
std::string UnescapeDoublePipe(std::string_view text);

// Splits at every separator, keeping empty pieces: "a||b" split at "|" is {"a", "", "b"}; "" is {""}.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// "True" / "False".
std::string_view BoolToText(bool value);
// "1" / "0".
std::string_view BoolToDigit(bool value);
// Accepts "True"/"False" in any letter case and "1"/"0"; anything else gives the fallback.
bool ParseBool(std::string_view text, bool fallback = false);

// Shortest round-trip form ("0.1", "1e+20", "-0", "inf", "nan").
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
std::string ToText(long long value);

// Leading and trailing spaces and a leading "+" are allowed; anything else that is not wholly a
// number (or is out of range) gives the fallback.
float ParseFloat(std::string_view text, float fallback = 0.0f);
double ParseDouble(std::string_view text, double fallback = 0.0);
int ParseInt(std::string_view text, int fallback = 0);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseInt(std::string_view text, int& out);

// ---- Arrays: the elements' texts joined with "|" (the remembered components' list fields) ----
// An empty text gives an empty array. Booleans are true unless the element is "False"; integers and
// floats that do not read wholly as numbers are 0. Strings are unescaped with EscapeText's rules.
std::vector<bool> StringToBoolArray(std::string_view text);
std::vector<int> StringToIntArray(std::string_view text);
std::vector<float> StringToFloatArray(std::string_view text);
std::vector<std::string> StringToStringArray(std::string_view text);
std::string ArrayToString(const std::vector<bool>& array);
std::string ArrayToString(const std::vector<int>& array);
std::string ArrayToString(const std::vector<float>& array);
// Each element is escaped (EscapeText), so a "|" or ":" inside one cannot break the list.
std::string ArrayToString(const std::vector<std::string>& array);

}  // namespace fw::SavedText
