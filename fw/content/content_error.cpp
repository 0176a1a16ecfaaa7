/*
 * Collects content errors up to a limit, turns them into printable lines, and builds the texts and
 * JSON pointers that go into them. Add counts an error before deciding whether to keep it, and
 * ToString relies on the difference between the two.
 */
#include "fw/content/content_error.h"

namespace fw {

std::string ContentError::ToString() const {
    std::string out = file;
    if (!pointer.empty()) out += ":" + pointer;
    out += ": expected " + expected + ", found " + found;
    return out;
}

void ContentErrors::Add(std::string file, std::string pointer, std::string expected, std::string found) {
    ++total_;
    // With a limit of 1000, the 1003rd error raises total_ to 1003 but is not stored, so ToString
    // ends with "... and 3 more errors".
    if (errors_.size() < limit_)
        errors_.push_back({std::move(file), std::move(pointer), std::move(expected), std::move(found)});
}

std::string ContentErrors::ToString() const {
    std::string out;
    for (const auto& e : errors_) out += e.ToString() + "\n";
    if (total_ > errors_.size())
        out += "... and " + std::to_string(total_ - errors_.size()) + " more errors\n";
    return out;
}

std::string WithArticle(std::string_view noun) {
    bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

std::string PointerAppend(const std::string& pointer, std::string_view member) {
    std::string out = pointer;
    out += '/';
    // Escaping in a single pass keeps the "~" of an inserted "~1" from being escaped again: "a/~b"
    // becomes "a~1~0b".
    for (char c : member) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string PointerAppend(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

}  // namespace fw
