/*
 * Converts arrays, path nodes and the two halves of a save to and from delimited text, leaving
 * number forms, splitting and escapes to SavedText. Writers put the separator before every element
 * but the first, so none trails; readers return early on empty text, which stands for no elements.
 * A whole save is built by MergeData and taken apart by MainPart and ScenePart, which both cut at
 * GetDivider's position.
 */
#include "fw/persistence/save_text.h"

#include "fw/core/saved_text.h"

namespace fw {

namespace AdvGame {
std::string PrepareStringForSaving(std::string_view text) {
    return SavedText::EscapeText(text);
}
std::string PrepareStringForLoading(std::string_view text) {
    return SavedText::UnescapeText(text);
}
}  // namespace AdvGame

namespace SaveText {

std::vector<bool> StringToBoolArray(std::string_view text) {
    std::vector<bool> out;
    if (text.empty()) return out;
    // The match is exact, so "false", "0" and an empty piece also read as true.
    for (const std::string& piece : SavedText::Split(text, kPipe)) out.push_back(piece != "False");
    return out;
}

std::vector<int> StringToIntArray(std::string_view text) {
    std::vector<int> out;
    if (text.empty()) return out;
    for (const std::string& piece : SavedText::Split(text, kPipe)) out.push_back(SavedText::ParseInt(piece));
    return out;
}

std::vector<float> StringToFloatArray(std::string_view text) {
    std::vector<float> out;
    if (text.empty()) return out;
    for (const std::string& piece : SavedText::Split(text, kPipe))
        out.push_back(SavedText::ParseFloat(piece));
    return out;
}

std::vector<std::string> StringToStringArray(std::string_view text) {
    if (text.empty()) return {};
    return SavedText::Split(text, kPipe);
}

std::string ArrayToString(const std::vector<bool>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += kPipe;
        out += SavedText::BoolToText(values[i]);
    }
    return out;
}

std::string ArrayToString(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += kPipe;
        out += SavedText::ToText(values[i]);
    }
    return out;
}

std::string ArrayToString(const std::vector<float>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += kPipe;
        out += SavedText::ToText(values[i]);
    }
    return out;
}

// Nothing is escaped here, so text that may hold "|" has to go through PrepareStringForSaving
// first, or it would read back as several elements.
std::string ArrayToString(const std::vector<std::string>& values) {
    return SavedText::Join(values, kPipe);
}

// Nodes (1.5, 2.5, 3.5) and (4.5, 5.5, 6.5) become "1.5:2.5:3.5|4.5:5.5:6.5".
std::string CreatePathData(const std::vector<engine::Vector3>& nodes) {
    std::string out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i) out += kPipe;
        out += SavedText::ToText(nodes[i].x);
        out += kColon;
        out += SavedText::ToText(nodes[i].y);
        out += kColon;
        out += SavedText::ToText(nodes[i].z);
    }
    return out;
}

std::vector<engine::Vector3> RestorePathData(std::string_view data) {
    std::vector<engine::Vector3> nodes;
    if (data.empty()) return nodes;
    for (const std::string& node : SavedText::Split(data, kPipe)) {
        std::vector<std::string> xyz = SavedText::Split(node, kColon);
        // The bounds check lets short nodes through: "4:5" reads as (4, 5, 0). Pieces after the
        // third are ignored.
        auto coordinate = [&](std::size_t i) {
            return i < xyz.size() ? SavedText::ParseFloat(xyz[i]) : 0.0f;
        };
        nodes.push_back({coordinate(0), coordinate(1), coordinate(2)});
    }
    return nodes;
}

std::size_t GetDivider(std::string_view contents) {
    return contents.find(kMainDataDivider);
}

std::string MergeData(std::string_view mainData, std::string_view levelData) {
    // Escaping comes before joining, so that a "||" inside the main text is not taken for the
    // divider: "a||b" and "c" give "a*DOUBLEPIPE*b||c".
    std::string out = SavedText::EscapeDoublePipe(mainData);
    out += kMainDataDivider;
    out += SavedText::EscapeDoublePipe(levelData);
    return out;
}

std::string MainPart(std::string_view contents) {
    std::size_t divider = GetDivider(contents);
    // Cut first, then unescape; the other way round, a restored "||" could be found as the
    // divider.
    return SavedText::UnescapeDoublePipe(divider == std::string_view::npos ? contents
                                                                           : contents.substr(0, divider));
}

std::string ScenePart(std::string_view contents) {
    std::size_t divider = GetDivider(contents);
    if (divider == std::string_view::npos) return {};
    // Skipping the divider's length may land exactly on the end of the text, which substr accepts
    // and returns as empty.
    return SavedText::UnescapeDoublePipe(contents.substr(divider + kMainDataDivider.size()));
}

}  // namespace SaveText
}  // namespace fw
