// The XML save format: the document .NET's XmlSerializer writes for a record type (members as child
// elements in declaration order, lists as one element per item named after the item type, enums by
// name, floats in XmlConvert's form), and a bounded reader over pugixml that takes documents written
// that way, by us or by XmlSerializer.
#include <pugixml.hpp>

#include "fw/core/saved_text.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/format_text.h"

namespace fw {
namespace {

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
// Starts with a space because XmlDocument appends it directly after the root's name, inside the
// start tag.
constexpr std::string_view kNamespaces =
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")";

// ---------------------------------------------------------------------------------------------
// Writing

void AppendXmlText(std::string& out, std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up belong to multi-byte UTF-8 sequences and are decoded as a whole. When
        // decoding fails (n is 0) the loop steps over a single byte, so it moves forward on bad
        // input and writes one U+FFFD for that byte.
        if (c >= 0x80) {
            std::uint32_t cp;
            std::size_t n = format_text::DecodeUtf8(s, i, cp);
            if (n == 0 || cp == 0xFFFE || cp == 0xFFFF) {
                out += "\xEF\xBF\xBD";  // not a character XML can carry
                i += n == 0 ? 1 : n;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        // A bar or asterisk that begins a reserved run is written as a character reference. The
        // run then does not appear literally in the document, yet a parser gives back the same
        // character.
        if ((c == '|' || c == '*') && format_text::StartsReservedRun(s, i)) {
            out += c == '*' ? "&#x2A;" : "&#x7C;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '\r' || (c < 0x20 && c != '\n' && c != '\t')) {
            // A literal carriage return would be read back as a line feed; other control
            // characters cannot appear literally at all.
            out += "&#x";
            // The high digit is left out for codes below 16: a carriage return (13) becomes &#xD;
            // while 0x1F becomes &#x1F; with both digits.
            if (c >= 16) out += hex[c >> 4];
            out += hex[c & 15];
            out += ';';
        } else {
            // Quotation marks pass through unchanged, which is correct only because this text is
            // placed in element content and not in an attribute value.
            out += static_cast<char>(c);
        }
        ++i;
    }
}

// Appends one element per visited member to the caller's string, in the order in which the record
// visits its members. The values arrive by non-const reference because reader and writer share
// RecordVisitor; the writer changes none of them. It keeps a reference to the string, which must
// outlive it.
class XmlWriter final : public RecordVisitor {
  public:
    explicit XmlWriter(std::string& out) : out_(out) {}

    void Bool(std::string_view name, bool& value) override { Simple(name, value ? "true" : "false"); }
    void Int(std::string_view name, int& value) override { Simple(name, SavedText::ToText(value)); }
    void Float(std::string_view name, float& value) override { Simple(name, format_text::FloatToXml(value)); }
    void String(std::string_view name, std::string& value) override {
        // An empty string is written as a self-closing element rather than left out, so reading it
        // back replaces the field's earlier value with an empty one.
        if (value.empty()) {
            Empty(name);
            return;
        }
        if (value.find_first_not_of(" \t\r\n") == std::string::npos) {
            // A reader drops white space that is an element's whole content unless told to keep it.
            out_ += '<';
            out_ += name;
            out_ += R"( xml:space="preserve">)";
        } else {
            Open(name);
        }
        AppendXmlText(out_, value);
        Close(name);
    }
    void Enum(std::string_view name, const EnumRef& value) override {
        // A value with no entry in the table is written as its number, which XmlReader::Enum
        // accepts when the text is not a known name.
        const EnumEntry* e = value.table->FindValue(value.Get());
        Simple(name, e ? std::string(e->name) : SavedText::ToText(value.Get()));
    }
    void Record(std::string_view name, const RecordRef& value) override {
        Open(name);
        value.Visit(*this);
        Close(name);
    }
    void List(std::string_view name, const ListRef& value) override {
        std::size_t n = value.Size();
        // An empty list still gets its element. On reading, that sets the list to zero items,
        // whereas an absent element would leave the list as it was.
        if (n == 0) {
            Empty(name);
            return;
        }
        Open(name);
        for (std::size_t i = 0; i < n; ++i) Record(value.elementType->name, value.At(i));
        Close(name);
    }

    void Open(std::string_view name) {
        out_ += '<';
        out_ += name;
        out_ += '>';
    }
    void Close(std::string_view name) {
        out_ += "</";
        out_ += name;
        out_ += '>';
    }

  private:
    // Puts the text in without escaping, so it is meant for true or false, numbers and enum names.
    // Free text has to go through AppendXmlText, as String does.
    void Simple(std::string_view name, std::string_view text) {
        Open(name);
        out_ += text;
        Close(name);
    }
    void Empty(std::string_view name) {
        out_ += '<';
        out_ += name;
        out_ += " />";
    }

    std::string& out_;
};

// The document for a root element: the declaration, the root with the schema namespaces, then
// whatever `body` writes.
template <class Body>
std::string XmlDocument(std::string_view rootName, Body&& body) {
    std::string out;
    out += kDeclaration;
    out += '<';
    out += rootName;
    out += kNamespaces;
    out += '>';
    // The writer appends to the same string, so whatever the body writes lands between the root's
    // start tag and the closing tag below.
    XmlWriter writer(out);
    body(writer);
    writer.Close(rootName);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reading

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The element's character data (text and CDATA children joined).
std::string ElementText(const pugi::xml_node& node) {
    std::string out;
    // Looks at direct children only: for a<b>c</b>d the result is "ad".
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
    return out;
}

// Element names may carry a prefix ("q1:mainData" is not ours, but "mainData" is); members are
// matched by their local name without a prefix, as the serializer writes them.
pugi::xml_node ChildElement(const pugi::xml_node& parent, std::string_view name) {
    pugi::xml_node found;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name()) found = child;  // the last wins
    }
    return found;
}

// Nil is treated in two ways: Member takes a nil element as absent, so the field keeps its value,
// while ReadItems still gives a nil list item its own slot.
bool IsNil(const pugi::xml_node& node) {
    pugi::xml_attribute nil = node.attribute("xsi:nil");
    return nil && std::string_view(nil.value()) == "true";
}

// Fills a record from the children of one element, looking each member up by name, so the order of
// the elements does not matter. A member that is absent or nil leaves its field alone, which makes
// the values the record held before the read its defaults.
class XmlReader final : public RecordVisitor {
  public:
    explicit XmlReader(pugi::xml_node element) : element_(element) {}

    void Bool(std::string_view name, bool& value) override {
        if (pugi::xml_node n = Member(name)) value = SavedText::ParseBool(Trimmed(ElementText(n)), value);
    }
    void Int(std::string_view name, int& value) override {
        if (pugi::xml_node n = Member(name)) value = SavedText::ParseInt(ElementText(n), value);
    }
    void Float(std::string_view name, float& value) override {
        if (pugi::xml_node n = Member(name)) {
            // Parsed into a local first, so that text which is not a number cannot disturb the
            // field.
            float f;
            if (format_text::ParseXmlFloat(ElementText(n), f)) value = f;
        }
    }
    void String(std::string_view name, std::string& value) override {
        // Not trimmed, unlike booleans and enums, because white space at either end is part of a
        // string's value.
        if (pugi::xml_node n = Member(name)) value = ElementText(n);
    }
    void Enum(std::string_view name, const EnumRef& value) override {
        pugi::xml_node n = Member(name);
        if (!n) return;
        std::string text(Trimmed(ElementText(n)));
        // Names are tried before numbers. With no entry for 7, the writer produced "7", and the
        // second branch restores it; text that is neither a name nor a number leaves the value
        // unchanged.
        if (const EnumEntry* e = value.table->FindName(text)) {
            value.Set(e->value);
        } else {
            int number;
            if (SavedText::TryParseInt(text, number)) value.Set(number);
        }
    }
    void Record(std::string_view name, const RecordRef& value) override {
        if (pugi::xml_node n = Member(name)) {
            XmlReader nested(n);
            value.Visit(nested);
        }
    }
    void List(std::string_view name, const ListRef& value) override {
        pugi::xml_node n = Member(name);
        if (!n) return;
        ReadItems(n, value);
    }

    // Counts the matching items first, so that the list is resized once, before At(i) refers to
    // its elements. Children with another name are ignored. The index advances for nil items too:
    // for A, nil, B the count is 3, slot 1 stays as the resize left it and B goes to slot 2.
    static void ReadItems(const pugi::xml_node& list, const ListRef& value) {
        std::size_t count = 0;
        for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling())
            if (IsItem(item, value)) ++count;
        value.resize(value.list, count);
        std::size_t i = 0;
        for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
            if (!IsItem(item, value)) continue;
            if (!IsNil(item)) {
                XmlReader nested(item);
                value.At(i).Visit(nested);
            }
            ++i;
        }
    }

  private:
    static bool IsItem(const pugi::xml_node& item, const ListRef& value) {
        return item.type() == pugi::node_element && value.elementType->name == item.name();
    }
    pugi::xml_node Member(std::string_view name) const {
        pugi::xml_node n = ChildElement(element_, name);
        return n && !IsNil(n) ? n : pugi::xml_node();
    }

    pugi::xml_node element_;
};

// Parses a whole document within the bounds; the root element, or null.
pugi::xml_node ParseBounded(std::string_view text, pugi::xml_document& doc) {
    // The size is checked before the parser sees the text, and a byte order mark counts towards
    // it.
    if (text.size() > kMaxSaveTextBytes) return {};
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // parse_doctype keeps a document type declaration in the tree, so that it can be refused; no
    // entity beyond the predefined ones is ever expanded. Whitespace-only text is kept when it is an
    // element's only content, so a string of spaces survives.
    unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    // The nodes are handles into `doc`, which keeps its own copy of the text. The caller must
    // therefore keep `doc` alive for as long as it uses the returned root.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result) return {};
    pugi::xml_node root;
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_doctype) return {};
        // The parser itself accepts several top-level elements, so a second one is refused here.
        if (child.type() == pugi::node_element) {
            if (root) return {};
            root = child;
        }
    }
    if (!root) return {};
    // Depth bound, walked without recursion.
    pugi::xml_node node = root;
    // The root is at depth 1 and text nodes count as a level: <a><b>t</b></a> reaches 3. Stepping
    // to a first child adds one, moving to a sibling changes nothing and climbing to a parent
    // takes one off.
    int depth = 1;
    for (;;) {
        if (pugi::xml_node child = node.first_child()) {
            if (++depth > kMaxSaveTextDepth) return {};
            node = child;
            continue;
        }
        // Climbs out of finished subtrees until a node has a sibling left to visit. Coming back to
        // the root means the whole tree has been walked.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root) break;
        node = node.next_sibling();
    }
    return root;
}

// The root must be named after the record's type. On false the record has not been touched; true
// means that the document was accepted, not that each member was found in it.
bool ReadXmlRecord(std::string_view text, const RecordRef& record) {
    pugi::xml_document doc;
    pugi::xml_node root = ParseBounded(text, doc);
    if (!root || record.type->name != root.name()) return false;
    XmlReader reader(root);
    record.Visit(reader);
    return true;
}

}  // namespace

std::string FileFormatHandler_Xml::SerializeRecord(const RecordRef& dataObject) {
    return XmlDocument(dataObject.type->name, [&](XmlWriter& writer) { dataObject.Visit(writer); });
}

bool FileFormatHandler_Xml::DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) {
    return ReadXmlRecord(dataString, dataObject);
}

std::string FileFormatHandler_Xml::SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) {
    ListRef list = ListOf(dataObjects);
    // XmlSerializer names the root of a list this way. DeserializeAllRoomData compares against the
    // same literal, so the two must change together.
    return XmlDocument("ArrayOfSingleLevelData", [&](XmlWriter& writer) {
        for (std::size_t i = 0; i < list.Size(); ++i) writer.Record(list.elementType->name, list.At(i));
    });
}

// An unusable document gives nullopt, while a valid root without items gives an empty vector, so
// callers can tell the two apart.
std::optional<std::vector<SingleLevelData>> FileFormatHandler_Xml::DeserializeAllRoomData(
    std::string_view dataString) {
    pugi::xml_document doc;
    pugi::xml_node root = ParseBounded(dataString, doc);
    if (!root || std::string_view(root.name()) != "ArrayOfSingleLevelData") return std::nullopt;
    std::vector<SingleLevelData> levels;
    XmlReader::ReadItems(root, ListOf(levels));
    return levels;
}

bool FileFormatHandler_Xml::LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) {
    return ReadXmlRecord(dataString, dataObject);
}

// Judges by the first characters only, without parsing. A leading "XML" marker is skipped, with
// any white space around it, so "XML <Save>" is accepted and "{" is not. The view is a copy, so
// trimming it does not affect the caller.
bool LooksLikeXml(std::string_view text) {
    auto skip = [&] {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        while (!text.empty() &&
               (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
            text.remove_prefix(1);
    };
    skip();
    if (text.starts_with("XML")) {
        text.remove_prefix(3);
        skip();
    }
    return text.starts_with("<");
}

}  // namespace fw
