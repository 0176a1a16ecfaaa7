/*
 * Builds a JSON tree from nlohmann's SAX events, applying the content limits as each event
 * arrives. ParseContentJson runs the parser over a BoundedDomBuilder, whose stack holds the
 * containers still open: a start event places a container in its parent and pushes it, a key event
 * stores the name for the next value, and an end event pops. A handler that returns false stops
 * the parse, while failed_ also remembers errors after which parsing went on. QuotedText and
 * DescribeJson word the values shown in error messages.
 */
#include "fw/content/json_document.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace fw {

using nlohmann::json;

namespace {

// Builds the document from parse events with an explicit stack, so depth is checked before any
// recursion could happen anywhere.
class BoundedDomBuilder {
  public:
    BoundedDomBuilder(json& root, const std::string& file, const ContentLimits& limits, ContentErrors& errors)
        : root_(root), file_(file), limits_(limits), errors_(errors) {}

    bool failed() const { return failed_; }

    // A null from Place means the value was refused and already reported; the false it becomes
    // here ends the parse.
    bool null() { return Place(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Place(json(v)) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Place(json(v)) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Place(json(v)) != nullptr; }
    bool number_float(json::number_float_t v, const std::string&) { return Place(json(v)) != nullptr; }
    bool string(std::string& v) { return Place(json(std::move(v))) != nullptr; }
    bool binary(json::binary_t&) { return Fail("", "text JSON", "binary data"); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& k) {
        Frame& f = stack_.back();
        // A repeated name is reported but parsing continues, so later errors are found too. The
        // later value overwrites the earlier one, and failed_ makes ParseContentJson discard the
        // tree.
        if (f.node->contains(k)) {
            errors_.Add(file_, PointerAppend(f.pointer, k), "each member name once in an object",
                        QuotedText(k) + " again");
            failed_ = true;
        }
        f.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        failed_ = true;
        std::string what = ex.what();
        std::string found = what;
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error while ..."
        if (auto at = what.find("parse error at "); at != std::string::npos) {
            std::string rest = what.substr(at + 15);
            auto colon = rest.find(": ");
            std::string where = rest.substr(0, colon);
            std::string detail = colon == std::string::npos ? "" : rest.substr(colon + 2);
            if (detail.starts_with("syntax error ")) detail = detail.substr(13);
            found = "a syntax error at " + where + (detail.empty() ? "" : " (" + detail + ")");
        }
        errors_.Add(file_, "", "valid JSON", found);
        return false;
    }

  private:
    // An open container. node points into the tree under root_ and stays valid because a parent
    // gains no further child until this frame is popped. key is used only when node is an object.
    struct Frame {
        json* node;
        std::string pointer;
        std::string key;
    };

    bool Fail(const std::string& pointer, std::string expected, std::string found) {
        failed_ = true;
        errors_.Add(file_, pointer, std::move(expected), std::move(found));
        return false;
    }

    // Pointer of the value about to be placed. In an array that is the current size, so with three
    // elements present the next one is index 3; it has to be computed before Place appends.
    std::string ChildPointer() const {
        if (stack_.empty()) return "";
        const Frame& f = stack_.back();
        return f.node->is_array() ? PointerAppend(f.pointer, f.node->size())
                                  : PointerAppend(f.pointer, f.key);
    }

    json* Place(json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& f = stack_.back();
        if (f.node->is_array()) {
            // Checked before appending: with a limit of 3 the fourth element is refused, and the
            // error points at the array, not the element.
            if (f.node->size() >= limits_.maxArrayLength) {
                Fail(f.pointer, "at most " + std::to_string(limits_.maxArrayLength) + " elements in an array",
                     "more");
                return nullptr;
            }
            f.node->push_back(std::move(value));
            return &f.node->back();
        }
        json& slot = (*f.node)[f.key];
        slot = std::move(value);
        return &slot;
    }

    bool Open(json container) {
        std::string pointer = ChildPointer();
        // The stack size is the number of containers already open. With maxDepth 2, "[[1]]" passes
        // and the third "[" of "[[[" fails; plain values add no level.
        if (static_cast<int>(stack_.size()) >= limits_.maxDepth)
            return Fail(pointer, "at most " + std::to_string(limits_.maxDepth) + " levels of nesting",
                        "deeper nesting");
        json* node = Place(std::move(container));
        if (!node) return false;
        stack_.push_back({node, std::move(pointer), {}});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    json& root_;
    const std::string& file_;
    const ContentLimits& limits_;
    ContentErrors& errors_;
    std::vector<Frame> stack_;
    bool failed_ = false;
};

}  // namespace

bool ParseContentJson(std::string_view text, const std::string& file, const ContentLimits& limits,
                      ContentErrors& errors, json& out) {
    out = nullptr;
    BoundedDomBuilder builder(out, file, limits, errors);
    bool ok = false;
    try {
        // Strict mode makes anything but whitespace or comments after the first value an error.
        ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; this only guards against anything else it throws.
        errors.Add(file, "", "valid JSON", std::string("an unreadable document (") + e.what() + ")");
        ok = false;
    }
    // Both tests are needed: after a repeated member name the parser itself still finishes with
    // true.
    if (!ok || builder.failed()) {
        out = nullptr;
        return false;
    }
    return true;
}

std::string QuotedText(std::string_view s) {
    std::string shown(s);
    // Keep messages one short line whatever the file holds.
    if (s.size() > 60) {
        // 57 bytes plus "..." makes 60. s[cut] is the first byte dropped; if it continues a
        // character, the cut moves back to that character's start, so a two-byte character at 56
        // and 57 is dropped whole.
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;  // whole UTF-8 characters
        shown = std::string(s.substr(0, cut)) + "...";
    }
    // The unsigned cast keeps bytes from 0x80 up, parts of UTF-8 characters, from comparing as
    // negative and being blanked.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\"" + shown + "\"";
}

std::string DescribeJson(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return QuotedText(value.get_ref<const std::string&>());
        // Numbers end up here and are shown as JSON text.
        default:
            return value.dump();
    }
}

}  // namespace fw
