// Errors found in authored content, collected rather than thrown so that one pass reports them all.
//
// Each error names the file (relative to the game folder, with "/" separators), the JSON pointer of
// the offending value inside it (empty for the whole file), what was expected and what was found.
// Printed as one line:
//     scenes/Village.json:/objects/2/components/0/variableID: expected an integer, found "three"
// The same text is used by `fwtool validate` and by the player when a game cannot start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ContentError {
    std::string file;
    std::string pointer;
    std::string expected;
    std::string found;

    std::string ToString() const;
};

class ContentErrors {
  public:
    // At most `limit` errors are kept; the rest are only counted, so a hostile file cannot grow the
    // list without bound.
    explicit ContentErrors(std::size_t limit = 1000) : limit_(limit) {}

    void Add(std::string file, std::string pointer, std::string expected, std::string found);

    bool empty() const { return total_ == 0; }
    // Every error reported, including those past the limit.
    std::size_t count() const { return total_; }
    const std::vector<ContentError>& list() const { return errors_; }

    // One line per kept error, then "... and N more errors" when some were dropped.
    std::string ToString() const;

  private:
    std::size_t limit_;
    std::size_t total_ = 0;
    std::vector<ContentError> errors_;
};

// "a Door", "an Item": for messages built from type names.
std::string WithArticle(std::string_view noun);

// JSON pointer helpers: "/a~1b" addresses member "a/b".
std::string PointerAppend(const std::string& pointer, std::string_view member);
std::string PointerAppend(const std::string& pointer, std::size_t index);

}  // namespace fw
