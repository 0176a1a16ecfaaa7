// Text pieces shared by the save formats' writers and readers (internal to fw/persistence).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::format_text {

// Decodes one UTF-8 sequence at text[pos]. Returns its length and sets `codePoint`, or returns 0 for
// bytes that are not valid UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, std::uint32_t& codePoint);
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// Float text for JSON (finite values only) and for XML ("INF", "-INF", "NaN" for the others).
std::string FloatToXml(float value);
// Reads XML's float forms leniently; false when the text is no number.
bool ParseXmlFloat(std::string_view text, float& out);

// Where a text value holds a run that the save text's own joins use ("||", "*DOUBLEPIPE*", the room
// delimiter), the writers escape its first character, so that a serialised record never contains
// them: the "||" replacement of the whole save text then changes nothing, and no value can be cut
// or altered by joining and splitting. True when `text[pos]` starts such a run.
bool StartsReservedRun(std::string_view text, std::size_t pos);

}  // namespace fw::format_text
