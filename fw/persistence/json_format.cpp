// The JSON save format: a small writer driven by the record description, and a bounded parser into
// a light tree that the reading visitor looks members up in. Numbers keep their source text, so a
// float is read straight from its shortest form and comes back bit for bit.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <span>
#include <utility>

#include "fw/core/saved_text.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/format_text.h"

namespace fw {
namespace {

// ---------------------------------------------------------------------------------------------
// Writing

void AppendJsonString(std::string& out, std::string_view s) {
    // Walks the text by whole UTF-8 sequences, so the output is valid UTF-8 even when the input is
    // not.
    static const char* hex = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up are handled apart and skip the escape tests below, which therefore
        // see only ASCII.
        if (c >= 0x80) {
            std::uint32_t cp;
            std::size_t n = format_text::DecodeUtf8(s, i, cp);
            if (n == 0) {
                out += "\xEF\xBF\xBD";  // a byte that is not UTF-8 becomes U+FFFD
                // Moves on by one byte only, so that valid text right after a broken sequence is
                // kept: a stray C3 followed by "a" gives U+FFFD and then "a".
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        if ((c == '|' || c == '*') && format_text::StartsReservedRun(s, i)) {
            out += c == '*' ? "\\u002a" : "\\u007c";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

void AppendJsonFloat(std::string& out, float value) {
    if (std::isfinite(value)) {
        out += SavedText::ToText(value);
    } else {
        // JSON has no non-finite numbers; the reader takes these strings back.
        out += std::isnan(value) ? "\"NaN\"" : (value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    }
}

// Appends a record to a string as the record visits its members: each callback writes the name and
// then the value, and nested records come back through Write. The values arrive as non-const
// references, but are only read.
class JsonWriter final : public RecordVisitor {
  public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void Write(const RecordRef& record) {
        out_ += '{';
        // A nested record needs its own comma state. For {"a":{"b":1},"c":2} the inner object
        // starts with first_ true, so "b" gets no comma; restoring the outer false afterwards
        // makes "c" get one.
        bool saved = first_;
        first_ = true;
        record.Visit(*this);
        first_ = saved;
        out_ += '}';
    }

    void Bool(std::string_view name, bool& value) override {
        Name(name);
        out_ += value ? "true" : "false";
    }
    void Int(std::string_view name, int& value) override {
        Name(name);
        out_ += SavedText::ToText(value);
    }
    void Float(std::string_view name, float& value) override {
        Name(name);
        AppendJsonFloat(out_, value);
    }
    void String(std::string_view name, std::string& value) override {
        Name(name);
        AppendJsonString(out_, value);
    }
    void Enum(std::string_view name, const EnumRef& value) override {
        Name(name);
        // Enums are written as their number, not their name; the reader takes either.
        out_ += SavedText::ToText(value.Get());
    }
    void Record(std::string_view name, const RecordRef& value) override {
        Name(name);
        Write(value);
    }
    void List(std::string_view name, const ListRef& value) override {
        Name(name);
        out_ += '[';
        for (std::size_t i = 0, n = value.Size(); i < n; ++i) {
            // Elements have no names, so Name never runs for them and the comma has to come from
            // the index.
            if (i) out_ += ',';
            Write(value.At(i));
        }
        out_ += ']';
    }

  private:
    void Name(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        // Member names are the records' own identifiers: nothing in them needs escaping.
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }

    // Borrowed from the caller, and must outlive the writer.
    std::string& out_;
    // True until the object being written has its first member.
    bool first_ = true;
};

// ---------------------------------------------------------------------------------------------
// Reading

struct JsonMember;

// One node of the parsed tree. The kind tells which of the other fields holds the value; the rest
// keep their defaults.
struct JsonValue {
    enum class Kind : unsigned char { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's value, or a number's source text
    std::vector<JsonValue> elements;
    // JsonMember is still incomplete here, which std::vector allows as long as the type is
    // complete before the vector's members are used. That is why Find is defined below JsonMember.
    std::vector<JsonMember> members;

    // Searches this object's own members, not nested ones. The result points into the tree, so it
    // is valid only while the tree lives unchanged; null means there is no such member.
    const JsonValue* Find(std::string_view name) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

const JsonValue* JsonValue::Find(std::string_view name) const {
    // The last of repeated names wins, as most readers do.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->name == name) return &it->value;
    return nullptr;
}

// A recursive descent parser with one cursor, pos_, that moves only forward. Every method returns
// false at the first error and the callers pass that up, which leaves the tree half filled, so a
// tree may be used only after ParseDocument returned true. The text is viewed, not copied, but the
// tree owns its strings and does not depend on it.
class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : s_(text) {}

    bool ParseDocument(JsonValue& out) {
        SkipSpace();
        if (!ParseValue(out, 0)) return false;
        SkipSpace();
        // Anything but white space after the value refuses the document, so "{} x" is no record.
        return pos_ == s_.size();
    }

  private:
    void SkipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Consume(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a cut word such as "tru" just compares unequal.
        // What follows the word is left to the caller: in "truex" the "x" fails as neither a
        // separator nor the end.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // The depth is the number of objects and arrays already open around this value. The first
    // character alone decides the kind, and the cursor must already be past any white space.
    bool ParseValue(JsonValue& out, int depth) {
        if (pos_ >= s_.size()) return false;
        char c = s_[pos_];
        switch (c) {
            case '{':
                return ParseObject(out, depth + 1);
            case '[':
                return ParseArray(out, depth + 1);
            case '"':
                out.kind = JsonValue::Kind::String;
                return ParseString(out.text);
            case 't':
                out.kind = JsonValue::Kind::Bool;
                out.boolean = true;
                return Literal("true");
            case 'f':
                out.kind = JsonValue::Kind::Bool;
                out.boolean = false;
                return Literal("false");
            case 'n':
                out.kind = JsonValue::Kind::Null;
                return Literal("null");
            default:
                // Every other character is tried as a number, and fails there unless it is a minus
                // sign or a digit.
                return ParseNumber(out);
        }
    }

    bool ParseObject(JsonValue& out, int depth) {
        // Bounds the recursion, so that deeply nested text cannot exhaust the stack. The outermost
        // object has depth 1, so 64 levels are accepted and the 65th is refused.
        if (depth > kMaxSaveTextDepth) return false;
        out.kind = JsonValue::Kind::Object;
        ++pos_;
        SkipSpace();
        if (Consume('}')) return true;
        while (true) {
            SkipSpace();
            std::string name;
            // A name must follow each comma, so a trailing one as in {"a":1,} is refused.
            if (pos_ >= s_.size() || s_[pos_] != '"' || !ParseString(name)) return false;
            SkipSpace();
            if (!Consume(':')) return false;
            SkipSpace();
            // The member is added first and its value parsed in place, which avoids moving a whole
            // subtree. The reference stays valid because the nested call grows only the vectors
            // inside that value. Repeated names are all kept, and Find chooses among them.
            out.members.push_back(JsonMember{std::move(name), JsonValue{}});
            if (!ParseValue(out.members.back().value, depth)) return false;
            SkipSpace();
            if (Consume('}')) return true;
            if (!Consume(',')) return false;
        }
    }

    bool ParseArray(JsonValue& out, int depth) {
        if (depth > kMaxSaveTextDepth) return false;
        out.kind = JsonValue::Kind::Array;
        ++pos_;
        SkipSpace();
        if (Consume(']')) return true;
        while (true) {
            SkipSpace();
            // The element exists before its value is parsed. After a trailing comma, as in [1,],
            // the value parse meets "]" and fails, so the whole document is refused with it.
            out.elements.emplace_back();
            if (!ParseValue(out.elements.back(), depth)) return false;
            SkipSpace();
            if (Consume(']')) return true;
            if (!Consume(',')) return false;
        }
    }

    // Takes exactly four digits in either case and shifts each one in from the right: "00e9" gives
    // 0xE9. The cursor has moved even when it fails, which does no harm because failure ends the
    // parse.
    bool Hex4(std::uint32_t& v) {
        if (pos_ + 4 > s_.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Appends to out, so the caller passes an empty string. The cursor must stand on the opening
    // quote, and ends up just after the closing one.
    bool ParseString(std::string& out) {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw control characters are refused, as JSON demands; the writer escapes them. Bytes
            // from 0x80 up are copied as they are, without a check that they form UTF-8.
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                ++pos_;
                continue;
            }
            // A backslash as the last character has nothing to escape, and reading on would run
            // past the end.
            if (++pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // The second half of a pair stands for no character by itself, and
                        // AppendUtf8 would encode it as invalid UTF-8.
                        return false;
                    }
                    format_text::AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // Checks the shape and keeps the source text; the conversion waits until the reader knows
    // whether the member is an int, a float or an enum. Digits are required before the point,
    // after it and in an exponent, so ".5", "1." and "1e" are refused. Leading zeros pass.
    bool ParseNumber(JsonValue& out) {
        std::size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        std::size_t digits = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            std::size_t frac = ++pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            if (pos_ == frac) return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            std::size_t exp = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            if (pos_ == exp) return false;
        }
        out.kind = JsonValue::Kind::Number;
        out.text.assign(s_.substr(start, pos_ - start));
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// A whole-number reading of a JSON number: integers as they are, others truncated when in range.
bool NumberToInt(const std::string& text, int& out) {
    if (SavedText::TryParseInt(text, out)) return true;
    // Fractions and exponents come through here: 2.7 becomes 2, -2.7 becomes -2, and 1e3 becomes
    // 1000.
    double d;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 3e9 is refused, and out keeps what it had.
    if (r.ec != std::errc() || !std::isfinite(d) || d < INT_MIN || d > INT_MAX) return false;
    out = static_cast<int>(d);
    return true;
}

// Fills a record from one parsed object. The record drives the walk: each callback looks its own
// name up, so the order of members in the text does not matter and unknown members are passed
// over. A value is assigned only once it has been converted.
class JsonReader final : public RecordVisitor {
  public:
    explicit JsonReader(const JsonValue* object) : object_(object) {}

    void Bool(std::string_view name, bool& value) override {
        const JsonValue* v = Member(name);
        if (!v) return;
        if (v->kind == JsonValue::Kind::Bool)
            value = v->boolean;
        else if (v->kind == JsonValue::Kind::Number || v->kind == JsonValue::Kind::String)
            value = SavedText::ParseBool(v->text, value);
    }
    void Int(std::string_view name, int& value) override {
        const JsonValue* v = Member(name);
        if (!v) return;
        if (v->kind == JsonValue::Kind::Number || v->kind == JsonValue::Kind::String) {
            // Parsed into a local first, so that a failed conversion leaves the record's value
            // alone.
            int n;
            if (NumberToInt(v->text, n)) value = n;
        }
    }
    void Float(std::string_view name, float& value) override {
        const JsonValue* v = Member(name);
        if (!v) return;
        // Strings are taken as well because the writer puts "NaN", "Infinity" and "-Infinity" in
        // quotes, and ParseXmlFloat knows those words.
        if (v->kind == JsonValue::Kind::Number || v->kind == JsonValue::Kind::String) {
            float f;
            if (format_text::ParseXmlFloat(v->text, f)) value = f;
        }
    }
    void String(std::string_view name, std::string& value) override {
        const JsonValue* v = Member(name);
        if (v && v->kind == JsonValue::Kind::String) value = v->text;
    }
    void Enum(std::string_view name, const EnumRef& value) override {
        const JsonValue* v = Member(name);
        if (!v) return;
        int n;
        // A number is handed to Set as it is; a string has to be a name in the enum's table,
        // otherwise the value stays.
        if (v->kind == JsonValue::Kind::Number && NumberToInt(v->text, n)) {
            value.Set(n);
        } else if (v->kind == JsonValue::Kind::String) {
            if (const EnumEntry* e = value.table->FindName(v->text)) value.Set(e->value);
        }
    }
    void Record(std::string_view name, const RecordRef& value) override {
        const JsonValue* v = Member(name);
        if (v && v->kind == JsonValue::Kind::Object) {
            // The nested reader counts its own matches, so the members of an inner record do not
            // add to the outer count.
            JsonReader nested(v);
            value.Visit(nested);
        }
    }
    void List(std::string_view name, const ListRef& value) override {
        const JsonValue* v = Member(name);
        if (!v || v->kind != JsonValue::Kind::Array) return;
        // The list takes the array's length before any element is read, so element i always lands
        // at index i. Skipping a bad element, such as the null in [{...},null,{...}], leaves a gap
        // with defaults instead of shifting the later ones.
        value.resize(value.list, v->elements.size());
        for (std::size_t i = 0; i < v->elements.size(); ++i) {
            if (v->elements[i].kind != JsonValue::Kind::Object) continue;  // a default element
            JsonReader nested(&v->elements[i]);
            value.At(i).Visit(nested);
        }
    }

    // How many of the record's members the object had.
    int matched() const { return matched_; }

  private:
    // All lookups go through here so that the count is right. It counts presence, not success: a
    // member of the wrong kind is still counted, though its value is not taken.
    const JsonValue* Member(std::string_view name) {
        const JsonValue* v = object_->Find(name);
        if (v) ++matched_;
        return v;
    }
    // Points into the caller's tree, which must outlive the reader; never null, since Member
    // follows it unchecked.
    const JsonValue* object_;
    int matched_ = 0;
};

// JSON carries no type name: an object that names none of the record's members is not a form of
// it (another record's text), and neither is one that lacks a member `required` names.
bool ReadJsonRecord(std::string_view text, const RecordRef& record,
                    std::span<const std::string_view> required = {}) {
    // Comes before the parse because the tree is built in memory and can take far more room than
    // the text.
    if (text.size() > kMaxSaveTextBytes) return false;
    JsonValue root;
    JsonParser parser(text);
    if (!parser.ParseDocument(root) || root.kind != JsonValue::Kind::Object) return false;
    // Tested before the visit, so a text refused here has not touched the record.
    for (std::string_view name : required)
        if (!root.Find(name)) return false;
    JsonReader reader(&root);
    record.Visit(reader);
    // An object such as {} has no match and gives false, and in that case no member of the record
    // was changed.
    return reader.matched() > 0;
}

}  // namespace

std::string FileFormatHandler_Json::SerializeRecord(const RecordRef& dataObject) {
    std::string out;
    JsonWriter writer(out);
    writer.Write(dataObject);
    return out;
}

bool FileFormatHandler_Json::DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) {
    return ReadJsonRecord(dataString, dataObject);
}

std::string FileFormatHandler_Json::SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) {
    std::string out;
    for (std::size_t i = 0; i < dataObjects.size(); ++i) {
        // The delimiter cannot occur inside a record, since the string writer escapes its first
        // pipe. Records end in "}" and start with "{", so joining them makes no "||" either.
        if (i) out += kRoomDelimiter;
        out += SerializeObject(dataObjects[i]);
    }
    return out;
}

std::optional<std::vector<SingleLevelData>> FileFormatHandler_Json::DeserializeAllRoomData(
    std::string_view dataString) {
    // Limits the whole text before it is split into copies; ReadJsonRecord then tests each piece
    // again by itself.
    if (dataString.size() > kMaxSaveTextBytes) return std::nullopt;
    std::vector<SingleLevelData> levels;
    for (const std::string& piece : SavedText::Split(dataString, kRoomDelimiter)) {
        // An empty piece (a save made with no level records) holds no record.
        if (piece.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        std::optional<SingleLevelData> level = DeserializeObject<SingleLevelData>(piece);
        // One unreadable piece refuses the whole list, so the caller never gets some scenes with
        // others silently left out.
        if (!level) return std::nullopt;
        levels.push_back(std::move(*level));
    }
    return levels;
}

namespace {

// The names of a record type's members.
class MemberNames final : public RecordVisitor {
  public:
    // Holds views, not copies, so the visited names must outlive this list.
    std::vector<std::string_view> names;
    void Bool(std::string_view name, bool&) override { names.push_back(name); }
    void Int(std::string_view name, int&) override { names.push_back(name); }
    void Float(std::string_view name, float&) override { names.push_back(name); }
    void String(std::string_view name, std::string&) override { names.push_back(name); }
    void Enum(std::string_view name, const EnumRef&) override { names.push_back(name); }
    void Record(std::string_view name, const RecordRef&) override { names.push_back(name); }
    void List(std::string_view name, const ListRef&) override { names.push_back(name); }
};

// Whether every member of the JSON object is one of the record type's: the components of one
// object share its constant ID, and several records share a member name ("isOn"), so one
// component's record must not pass for another's.
bool HasOnlyMembersOf(std::string_view text, const RecordType& type) {
    // Parses the text a second time, because ReadJsonRecord keeps its tree to itself.
    JsonValue root;
    JsonParser parser(text);
    if (!parser.ParseDocument(root) || root.kind != JsonValue::Kind::Object) return false;
    MemberNames own;
    // The names come from the type alone, so the caller's record is not involved.
    type.visitDefault(own);
    // Compares the outermost members only; names inside nested objects and lists are not looked
    // at.
    for (const JsonMember& member : root.members)
        if (std::find(own.names.begin(), own.names.end(), member.name) == own.names.end()) return false;
    return true;
}

}  // namespace

// The first check already fills dataObject, so when the second one fails the record holds values
// from a refused text. The caller must drop it on false, as LoadScriptData does by returning
// nothing.
bool FileFormatHandler_Json::LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) {
    return ReadJsonRecord(dataString, dataObject, dataObject.type->identifyingFields) &&
           HasOnlyMembersOf(dataString, *dataObject.type);
}

}  // namespace fw
