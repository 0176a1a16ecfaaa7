// Lists of texts kept in one text variable, items separated by "," (the game's own list steps,
// ActionAccessList and ActionListCheck).
//
// An empty text is the empty list, so adding to it gives a one-item list rather than one with an
// empty first item. Items themselves may be empty ("a,,b" has three items).
#pragma once

#include <string>
#include <vector>

namespace fw {

class ActionList;
class Action;
class GVar;

namespace TextList {

std::vector<std::string> Split(const std::string& text);
std::string Join(const std::vector<std::string>& items);

// Reads a position: a whole number (surrounding spaces and a leading "+" allowed) within the list.
// Otherwise warns through `step` and gives false, leaving `pos` alone.
bool ReadPosition(const std::string& text, std::size_t count, const Action& step, int& pos);

// A global variable (downloaded first) or a local one of the scene `list` runs in; null when none.
GVar* FindVariable(int id, bool global, const ActionList* list);

}  // namespace TextList
}  // namespace fw
