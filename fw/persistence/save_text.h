// Helpers for the small texts inside saved records: free-text escapes, "|"-joined arrays, movement
// path nodes, and the joining of the main record with the level records in one save text.
//
// Every reader here is lenient: a number that does not parse reads as 0 and nothing throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace fw {

namespace AdvGame {
// "|" becomes "*PIPE*", then ":" becomes "*COLON*".
std::string PrepareStringForSaving(std::string_view text);
// Undoes PrepareStringForSaving, in the reverse order ("*COLON*", then "*PIPE*"), so that every text
// the escape produced comes back exactly.
std::string PrepareStringForLoading(std::string_view text);
}  // namespace AdvGame

namespace SaveText {

inline constexpr std::string_view kPipe = "|";
inline constexpr std::string_view kColon = ":";
inline constexpr std::string_view kMainDataDivider = "||";
inline constexpr std::string_view kMainDataDividerReplacement = "*DOUBLEPIPE*";

// "|"-joined arrays. An empty text gives no elements. Booleans: every element other than "False" is
// true. Numbers that do not parse read as 0.
std::vector<bool> StringToBoolArray(std::string_view text);
std::vector<int> StringToIntArray(std::string_view text);
std::vector<float> StringToFloatArray(std::string_view text);
std::vector<std::string> StringToStringArray(std::string_view text);
std::string ArrayToString(const std::vector<bool>& values);  // "True"/"False"
std::string ArrayToString(const std::vector<int>& values);
std::string ArrayToString(const std::vector<float>& values);
std::string ArrayToString(const std::vector<std::string>& values);

// A movement path's nodes as text: each node's x, y and z joined with ":", the nodes with "|".
std::string CreatePathData(const std::vector<engine::Vector3>& nodes);
// Reads CreatePathData's text back; missing or unparsable coordinates read as 0, "" gives no nodes.
std::vector<engine::Vector3> RestorePathData(std::string_view data);

// The position of the first "||", or npos.
std::size_t GetDivider(std::string_view contents);
// Main text and level text, each with "||" replaced by "*DOUBLEPIPE*", joined with "||".
std::string MergeData(std::string_view mainData, std::string_view levelData);
// The main part (before the first "||", all of it when there is none) with "||" restored.
std::string MainPart(std::string_view contents);
// The level part (after the first "||", "" when there is none) with "||" restored.
std::string ScenePart(std::string_view contents);

}  // namespace SaveText
}  // namespace fw
