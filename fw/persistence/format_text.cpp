/*
 * Turns UTF-8 bytes into code points and back, gives floats their XML spelling and reads it again,
 * and finds text that would collide with the save text's separators. The functions share no state,
 * so a caller walks a string itself: it advances by the length DecodeUtf8 returns, and asks
 * StartsReservedRun about one position at a time.
 */
#include "fw/persistence/format_text.h"

#include <cmath>

#include "fw/core/saved_text.h"

namespace fw::format_text {

// Reads text[pos] unchecked, so pos must lie inside the text. The bytes C3 A9 give length 2 and cp
// 3, then (3 << 6) | 0x29 = 0xE9.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, std::uint32_t& codePoint) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length;
    std::uint32_t cp, minimum;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that needs two bytes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

// Encodes whatever it is given, surrogates included, so the caller must have ruled those out.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string FloatToXml(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return SavedText::ToText(value);
}

bool ParseXmlFloat(std::string_view text, float& out) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    // "Infinity" is accepted beside "INF" because the JSON writer spells it so and its reader
    // parses floats here too.
    if (text == "INF" || text == "Infinity") {
        out = INFINITY;
        return true;
    }
    if (text == "-INF" || text == "-Infinity") {
        out = -INFINITY;
        return true;
    }
    if (text == "NaN") {
        out = NAN;
        return true;
    }
    return SavedText::TryParseFloat(text, out);
}

// In "|||" both the first and the second position start a run; the last pipe alone does not.
bool StartsReservedRun(std::string_view text, std::size_t pos) {
    std::string_view rest = text.substr(pos);
    return rest.starts_with("||") || rest.starts_with("*DOUBLEPIPE*") || rest.starts_with("|ROOMDELIMITER|");
}

}  // namespace fw::format_text
