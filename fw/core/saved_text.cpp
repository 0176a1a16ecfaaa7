/*
 * Turns values into the text of saved records and reads them back, keeping no state between calls.
 * Escaping is one left-to-right replacement run with different markers, numbers share two
 * templates over to_chars and from_chars, and the array functions combine these element
 * conversions with a split or join at "|". Texts are escaped before joining and unescaped after
 * splitting, or a "|" inside one would count as a separator.
 */
#include "fw/core/saved_text.h"

#include <charconv>
#include <system_error>

namespace fw::SavedText {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position and would leave pos where it is, so the loop
    // would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string EscapeText(std::string_view text) {
    // Neither marker contains "|" or ":", so the second pass leaves the first one's markers whole:
    // "a|b:c" becomes "a*PIPE*b*COLON*c".
    return ReplaceAll(ReplaceAll(text, "|", kPipe), ":", kColon);
}

std::string UnescapeText(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, kColon, ":"), kPipe, "|");
}

std::string EscapeDoublePipe(std::string_view text) {
    return ReplaceAll(text, "||", kDoublePipe);
}

std::string UnescapeDoublePipe(std::string_view text) {
    return ReplaceAll(text, kDoublePipe, "||");
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        out.emplace_back(text);
        return out;
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos) break;
        out.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    // pos is at most text.size(), where substr still gives an empty view, so a closing separator
    // yields a last empty piece: "a|" split at "|" is {"a", ""}.
    out.emplace_back(text.substr(pos));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The index decides, not whether out is empty, so an empty first part keeps its place:
        // {"", "a"} with "|" gives "|a".
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string_view BoolToText(bool value) {
    return value ? "True" : "False";
}
std::string_view BoolToDigit(bool value) {
    return value ? "1" : "0";
}

namespace {

// Folds only A to Z, by hand, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Trimmed, with one leading "+" dropped (from_chars does not take it).
std::string_view NumberText(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

template <class T>
std::string Shortest(T value) {
    // 64 characters exceed the longest result for the types used here, 24 for a double such as
    // -2.2250738585072014e-308, so the error code needs no test.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
bool ParseWhole(std::string_view text, T& out) {
    text = NumberText(text);
    if (text.empty()) return false;
    T value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "12x" reads as 12 but stops before the end, and "3000000000" is
    // consumed whole but is out of range for a 32-bit int. out is written only on success, so a
    // failed read leaves the caller's value as it was.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseBool(std::string_view text, bool fallback) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true") || text == "1") return true;
    if (EqualsIgnoreCase(text, "false") || text == "0") return false;
    return fallback;
}

std::string ToText(float value) {
    return Shortest(value);
}
std::string ToText(double value) {
    return Shortest(value);
}
std::string ToText(int value) {
    return Shortest(value);
}
std::string ToText(long long value) {
    return Shortest(value);
}

bool TryParseFloat(std::string_view text, float& out) {
    return ParseWhole(text, out);
}
bool TryParseInt(std::string_view text, int& out) {
    return ParseWhole(text, out);
}

float ParseFloat(std::string_view text, float fallback) {
    float v;
    // v has no value until ParseWhole succeeds, and it is read only then.
    return ParseWhole(text, v) ? v : fallback;
}

double ParseDouble(std::string_view text, double fallback) {
    double v;
    return ParseWhole(text, v) ? v : fallback;
}

int ParseInt(std::string_view text, int fallback) {
    int v;
    return ParseWhole(text, v) ? v : fallback;
}

// ---- Arrays ----

namespace {

template <class T, class Parse>
std::vector<T> SplitArray(std::string_view text, Parse parse) {
    std::vector<T> out;
    // Split turns "" into one empty piece, which would read as an array of one element, so empty
    // text is answered first.
    if (text.empty()) return out;
    for (const std::string& piece : Split(text, "|")) out.push_back(parse(piece));
    return out;
}

template <class T, class Format>
std::string JoinArray(const std::vector<T>& array, Format format) {
    std::string out;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += '|';
        out += format(array[i]);
    }
    return out;
}

}  // namespace

std::vector<bool> StringToBoolArray(std::string_view text) {
    // An exact comparison, unlike ParseBool: "false", "0" and an empty piece all count as true.
    return SplitArray<bool>(text, [](const std::string& s) { return s != "False"; });
}

std::vector<int> StringToIntArray(std::string_view text) {
    // Unreadable pieces keep their place as 0, so later indexes do not shift: "1|x|3" gives {1, 0,
    // 3}.
    return SplitArray<int>(text, [](const std::string& s) { return ParseInt(s, 0); });
}

std::vector<float> StringToFloatArray(std::string_view text) {
    return SplitArray<float>(text, [](const std::string& s) { return ParseFloat(s, 0.0f); });
}

std::vector<std::string> StringToStringArray(std::string_view text) {
    return SplitArray<std::string>(text, [](const std::string& s) { return UnescapeText(s); });
}

std::string ArrayToString(const std::vector<bool>& array) {
    return JoinArray(array, [](bool b) { return std::string(BoolToText(b)); });
}

std::string ArrayToString(const std::vector<int>& array) {
    return JoinArray(array, [](int i) { return ToText(i); });
}

std::string ArrayToString(const std::vector<float>& array) {
    return JoinArray(array, [](float f) { return ToText(f); });
}

std::string ArrayToString(const std::vector<std::string>& array) {
    return JoinArray(array, [](const std::string& s) { return EscapeText(s); });
}

}  // namespace fw::SavedText
