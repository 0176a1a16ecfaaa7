/*
 * Fills C++ values from JSON by walking their TypeInfo. ReadValue switches on the kind; structs
 * and objects go through ReadStruct, which pushes a frame and lets the type's own description call
 * back VisitField, which in turn calls ReadValue for the member it finds. Problems go to the
 * shared error list and the walk continues, so a value whose JSON does not fit usually keeps what
 * it held. The free functions at the end start a fresh Reader for each call and turn standard
 * exceptions into content errors.
 */
#include "fw/content/json_reader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "fw/content/asset_cache.h"
#include "fw/content/json_document.h"
#include "fw/content/type_name.h"

namespace fw {

using nlohmann::json;

namespace {

// Levenshtein distance with a single row: row[j] is the cost of turning the first i characters of
// a into the first j of b. diag keeps the previous row's value at j - 1, which the loop has
// already overwritten. "colr" to "color" gives 1; two swapped letters count as 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// " (did you mean \"x\"?)" for a near miss among `candidates`, else "".
std::string Suggestion(std::string_view wrong, const std::vector<std::string>& candidates) {
    // The work grows with the product of both lengths, so long names, here and among the
    // candidates, are skipped.
    if (wrong.size() > 64) return "";
    const std::string* best = nullptr;
    // Short names are too easy to match by chance.
    std::size_t bestDistance = std::min<std::size_t>(3, wrong.size() / 2 + 1);
    for (const auto& c : candidates) {
        if (c.size() > 64) continue;
        std::size_t d = EditDistance(wrong, c);
        // Strictly less, so the starting value is an exclusive bound: a name of 2 or 3 characters
        // allows distance 1, one of 4 or more allows 2, and a single character gets no suggestion
        // unless it matches exactly. On a tie the earlier candidate wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    return best ? " (did you mean \"" + *best + "\"?)" : "";
}

// Holds the state of one walk. VisitField receives no JSON, so it takes its object from the last
// entry of frames_, the innermost struct being visited. Calling it with no frame pushed is
// therefore invalid.
class Reader final : public FieldVisitor {
  public:
    explicit Reader(ReadContext& context) : c_(context) {}

    void ReadValue(const json& j, void* value, const TypeInfo& type, const std::string& pointer);
    void ReadStruct(const json& j, const std::string& pointer, const std::string& typeName, bool allowClass,
                    const std::function<void(FieldVisitor&)>& visit);

    void VisitField(std::string_view name, void* value, const TypeInfo& type,
                    const FieldOptions& options) override {
        Frame& f = frames_.back();
        // Recorded even when the member is absent, because ReadStruct uses the list both to
        // recognise known members and to suggest names for unknown ones.
        f.visited.emplace_back(name);
        auto it = f.object->find(name);
        std::string pointer = PointerAppend(f.pointer, name);
        // An absent member leaves the value untouched. If it was required, the error points at the
        // enclosing object, since the member has no location of its own.
        if (it == f.object->end()) {
            if (options.required)
                Error(f.pointer, "a member \"" + std::string(name) + "\" (" + TypeDisplayName(type) + ")",
                      "none");
            return;
        }
        std::size_t before = c_.errors.count();
        const json& found = *it;
        ReadValue(found, value, type, pointer);  // may grow frames_: `f` is not used past here
        // The field's own test runs only if reading added no error anywhere below it, so a value
        // that was not read is not reported a second time.
        if (options.accepts && c_.errors.count() == before) {
            // accepts takes an untyped pointer, so a test written for another type would misread
            // the memory. The types are compared before it is called.
            if (!options.acceptsType || *options.acceptsType != *type.cppType) {
                Error(pointer, "a field whose test matches its type",
                      "a test for another type (a bug in " + frames_.back().typeName + ")");
            } else if (!options.accepts(value)) {
                Error(pointer, std::string(options.expected), DescribeJson(found));
            }
        }
    }

  private:
    // One struct being read. object points into the caller's JSON, which must stay alive and
    // unchanged during the visit.
    struct Frame {
        const json* object;
        std::string pointer;
        std::string typeName;
        std::vector<std::string> visited;
    };

    void Error(const std::string& pointer, std::string expected, std::string found) {
        c_.errors.Add(c_.file, pointer, std::move(expected), std::move(found));
    }
    void Mismatch(const std::string& pointer, const std::string& expected, const json& j) {
        Error(pointer, expected, DescribeJson(j));
    }

    bool ReadFloat(const json& j, float& out, const std::string& pointer) {
        if (!j.is_number()) {
            Mismatch(pointer, "a number", j);
            return false;
        }
        // The range is checked as a double because converting an out-of-range double to float is
        // undefined. 1e39 is refused, FLT_MAX being about 3.4e38, and out keeps its old value.
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            Mismatch(pointer, "a number within the range of a float", j);
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    // Vectors, colours and rectangles: an array of `count` numbers (at least `minCount`), or an
    // object with the component names as members.
    void ReadTuple(const json& j, float* const* parts, const char* const* names, std::size_t count,
                   std::size_t minCount, const std::string& typeName, const std::string& pointer) {
        std::string expected =
            "a " + typeName + " as an array of " +
            (minCount == count ? std::to_string(count)
                               : std::to_string(minCount) + " or " + std::to_string(count)) +
            " numbers or an object";
        if (j.is_array()) {
            // This check also keeps the loop below within parts, which has exactly count entries.
            if (j.size() < minCount || j.size() > count) {
                Error(pointer, expected,
                      "an array of " + std::to_string(j.size()) + (j.size() == 1 ? " value" : " values"));
                return;
            }
            // A shorter array that is still allowed leaves the remaining parts alone: [1, 0, 0]
            // for a Color sets r, g and b and keeps a. One bad element does not stop the others.
            for (std::size_t i = 0; i < j.size(); ++i) ReadFloat(j[i], *parts[i], PointerAppend(pointer, i));
            return;
        }
        if (!j.is_object()) {
            Mismatch(pointer, expected, j);
            return;
        }
        // The object form has no minimum: {"y": 2} changes y only. names and parts run in
        // parallel, so a name's position in known selects the float to write.
        std::vector<std::string> known(names, names + count);
        for (const auto& [key, value] : j.items()) {
            auto at = std::find(known.begin(), known.end(), key);
            if (at == known.end()) {
                Error(PointerAppend(pointer, key), "a member of " + typeName + Suggestion(key, known),
                      QuotedText(key));
                continue;
            }
            ReadFloat(value, *parts[at - known.begin()], PointerAppend(pointer, key));
        }
    }

    void ReadObject(const json& j, void* slot, const TypeInfo& type, const std::string& pointer);
    void ReadAsset(const json& j, void* slot, const TypeInfo& type, const std::string& pointer);

    ReadContext& c_;
    std::vector<Frame> frames_;
};

// Reads one JSON object through visit, then reports the members nobody asked for. The unknown
// members can only be judged after the visit, when the list of visited names is complete.
void Reader::ReadStruct(const json& j, const std::string& pointer, const std::string& typeName,
                        bool allowClass, const std::function<void(FieldVisitor&)>& visit) {
    if (!j.is_object()) {
        Mismatch(pointer, "an object (" + typeName + ")", j);
        return;
    }
    frames_.push_back({&j, pointer, typeName, {}});
    visit(*this);
    // Moved out before the pop because the visited names are still needed below.
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    for (const auto& [key, value] : j.items()) {
        // "class" was already handled by ReadObject or ReadAuthored, so it is not an unknown
        // member there. In a plain struct it is reported like any other name unless the struct has
        // such a field.
        if (allowClass && key == "class") continue;
        if (std::find(f.visited.begin(), f.visited.end(), key) != f.visited.end()) continue;
        Error(PointerAppend(pointer, key), "a field of " + typeName + Suggestion(key, f.visited),
              QuotedText(key));
    }
}

// Creates the object named by "class" and reads its fields. JSON null clears the slot, while input
// that names no usable class adds an error and leaves the slot as it was.
void Reader::ReadObject(const json& j, void* slot, const TypeInfo& type, const std::string& pointer) {
    std::string category = ShortTypeName(*type.baseType);
    if (j.is_null()) {
        type.setObject(slot, nullptr);
        return;
    }
    std::string expected = "an object with a \"class\" member naming " + WithArticle(category) + " class";
    if (!j.is_object()) {
        Mismatch(pointer, expected, j);
        return;
    }
    auto cls = j.find("class");
    if (cls == j.end()) {
        Error(pointer, expected, "an object without one");
        return;
    }
    if (!cls->is_string()) {
        Mismatch(PointerAppend(pointer, "class"), "the name of " + WithArticle(category) + " class", *cls);
        return;
    }
    const std::string& name = cls->get_ref<const std::string&>();
    const ClassInfo* info = c_.classes.Find(*type.baseType, name);
    if (!info) {
        std::string found = QuotedText(name);
        // A class registered under another category gets that category named in the message, as
        // the name is spelled correctly but used in the wrong place. Only a name found nowhere
        // gets a spelling suggestion, drawn from this category's classes.
        auto elsewhere = c_.classes.FindAnyCategory(name);
        if (!elsewhere.empty()) {
            found += " (" + WithArticle(elsewhere.front()->categoryName) + " class)";
        } else {
            std::vector<std::string> names;
            for (const ClassInfo* ci : c_.classes.ClassesOf(*type.baseType)) names.push_back(ci->name);
            found += Suggestion(name, names);
        }
        Error(PointerAppend(pointer, "class"), WithArticle(category) + " class", found);
        return;
    }
    void* object = info->create();
    // The object is handed to the slot before its fields are read, so errors in the fields do not
    // take it away again: the slot then holds a partly read object, and callers must look at the
    // error list to notice.
    type.setObject(slot, object);
    Authored* authored = info->authored(object);
    ReadStruct(j, pointer, info->name, true, [authored](FieldVisitor& v) { authored->VisitFields(v); });
}

void Reader::ReadAsset(const json& j, void* slot, const TypeInfo& type, const std::string& pointer) {
    std::string& path = type.assetPath(slot);
    // null and "" both mean no asset, and both clear the path as well as the asset.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        path.clear();
        type.setAsset(slot, nullptr);
        return;
    }
    if (!j.is_string()) {
        Mismatch(pointer, "the path of " + WithArticle(ShortTypeName(*type.assetType)) + " asset, or null",
                 j);
        return;
    }
    path = j.get<std::string>();
    // Cleared first so that an asset from an earlier path does not remain beside the new one when
    // there is no cache to ask. The path is kept in either case.
    type.setAsset(slot, nullptr);
    // The file and pointer go along with the request, together with the same error list this walk
    // uses.
    if (c_.assets) type.setAsset(slot, c_.assets->Request(path, type, {c_.file, pointer}, c_.errors));
}

// value must point at an object of exactly the type that type describes, because the casts below
// rely on type.kind alone.
void Reader::ReadValue(const json& j, void* value, const TypeInfo& type, const std::string& pointer) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (j.is_boolean())
                *static_cast<bool*>(value) = j.get<bool>();
            else
                Mismatch(pointer, "true or false", j);
            break;
        case ValueKind::Int:
            if (j.is_number_integer()) {
                // The library stores unsigned and signed integers separately, and each is compared
                // in its own type. Reading 18446744073709551615 as int64_t first would give -1 and
                // seem to fit. A number written as 3.0 is a float to the parser and is refused as
                // an integer.
                bool fits = j.is_number_unsigned()
                                ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
                if (fits)
                    *static_cast<int*>(value) = static_cast<int>(j.get<std::int64_t>());
                else
                    Mismatch(pointer, "an integer from -2147483648 to 2147483647", j);
            } else {
                Mismatch(pointer, "an integer", j);
            }
            break;
        case ValueKind::Float:
            ReadFloat(j, *static_cast<float*>(value), pointer);
            break;
        case ValueKind::Double:
            // Integers are accepted too, so 3 and 3.0 both work.
            if (j.is_number())
                *static_cast<double*>(value) = j.get<double>();
            else
                Mismatch(pointer, "a number", j);
            break;
        case ValueKind::String:
            if (j.is_string())
                *static_cast<std::string*>(value) = j.get<std::string>();
            else
                Mismatch(pointer, "a string", j);
            break;
        case ValueKind::Vector2: {
            auto& v = *static_cast<engine::Vector2*>(value);
            float* parts[] = {&v.x, &v.y};
            const char* names[] = {"x", "y"};
            ReadTuple(j, parts, names, 2, 2, "Vector2", pointer);
            break;
        }
        case ValueKind::Vector3: {
            auto& v = *static_cast<engine::Vector3*>(value);
            float* parts[] = {&v.x, &v.y, &v.z};
            const char* names[] = {"x", "y", "z"};
            ReadTuple(j, parts, names, 3, 3, "Vector3", pointer);
            break;
        }
        case ValueKind::Color: {
            auto& v = *static_cast<engine::Color*>(value);
            float* parts[] = {&v.r, &v.g, &v.b, &v.a};
            const char* names[] = {"r", "g", "b", "a"};
            // The minimum of 3 lets an array leave out the last part, a.
            ReadTuple(j, parts, names, 4, 3, "Color", pointer);
            break;
        }
        case ValueKind::Rect: {
            auto& v = *static_cast<engine::Rect*>(value);
            float* parts[] = {&v.x, &v.y, &v.width, &v.height};
            const char* names[] = {"x", "y", "width", "height"};
            ReadTuple(j, parts, names, 4, 4, "Rect", pointer);
            break;
        }
        case ValueKind::Enum: {
            const EnumTable& table = *type.enumTable();
            std::string expected =
                "one of the " + std::string(table.typeName) + " names or numbers: " + table.Describe();
            // Stays null for a string or number without an entry, for any other JSON type, and for
            // an unsigned number above LLONG_MAX, which would not fit FindValue's argument. All of
            // these end in the one mismatch below.
            const EnumEntry* entry = nullptr;
            if (j.is_string())
                entry = table.FindName(j.get_ref<const std::string&>());
            else if (j.is_number_integer() && !j.is_number_unsigned())
                entry = table.FindValue(j.get<std::int64_t>());
            else if (j.is_number_unsigned() &&
                     j.get<std::uint64_t>() <= static_cast<std::uint64_t>(LLONG_MAX))
                entry = table.FindValue(static_cast<long long>(j.get<std::uint64_t>()));
            if (entry)
                type.setEnum(value, entry->value);
            else
                Mismatch(pointer, expected, j);
            break;
        }
        case ValueKind::List: {
            const TypeInfo& element = type.element();
            if (!j.is_array()) {
                Mismatch(pointer, "an array (list of " + TypeDisplayName(element) + ")", j);
                break;
            }
            // The list gets its full length before the elements are read, so each index in the
            // file matches the index in the list, and a bad element is reported without shifting
            // those after it.
            type.resize(value, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                ReadValue(j[i], type.at(value, i), element, PointerAppend(pointer, i));
            break;
        }
        case ValueKind::Struct:
            ReadStruct(j, pointer, TypeDisplayName(type), false,
                       [&](FieldVisitor& v) { type.visit(value, v); });
            break;
        case ValueKind::Object:
            ReadObject(j, value, type, pointer);
            break;
        case ValueKind::Asset:
            ReadAsset(j, value, type, pointer);
            break;
        case ValueKind::SceneObject:
            // Signed and unsigned are split as for Int. Any int is taken, negative ones included;
            // whether an object with that ID exists is not checked here.
            if (j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() >= INT_MIN &&
                j.get<std::int64_t>() <= INT_MAX) {
                type.setSceneID(value, static_cast<int>(j.get<std::int64_t>()));
            } else if (j.is_number_unsigned() &&
                       j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
                type.setSceneID(value, static_cast<int>(j.get<std::uint64_t>()));
            } else {
                Mismatch(pointer, "the constant ID of a scene object (an integer, 0 for none)", j);
            }
            break;
    }
}

}  // namespace

// Constructors and field descriptions of other subsystems run while reading; whatever they throw
// stops here and becomes a content error.
template <class F>
static void Guarded(ReadContext& context, const std::string& pointer, F&& read) {
    // Errors added and values written before the exception stay. The rest of this read is skipped,
    // and the error carries the pointer the caller passed in, not that of the nested field that
    // threw.
    try {
        read();
    } catch (const std::exception& e) {
        context.errors.Add(context.file, pointer, "content that can be read",
                           std::string("an error while reading it (") + e.what() + ")");
    }
}

void ReadValue(const json& j, void* value, const TypeInfo& type, ReadContext& context,
               const std::string& pointer) {
    // A new Reader for each call starts with no frames, so an exception that skips a pop cannot
    // affect a later read.
    Guarded(context, pointer, [&] { Reader(context).ReadValue(j, value, type, pointer); });
}

void ReadAuthored(const json& j, Authored& object, const ClassInfo& info, ReadContext& context,
                  const std::string& pointer) {
    // Anything but an object falls through to ReadStruct, which reports the mismatch.
    if (j.is_object()) {
        auto cls = j.find("class");
        // A missing "class" is fine, but a different one stops before any field is read, as the
        // members would belong to another type. {"class": "Door"} read into a "Chest" gives one
        // error, expected "Chest", found "Door", and the object stays unchanged.
        if (cls != j.end() && !(cls->is_string() && cls->get_ref<const std::string&>() == info.name)) {
            context.errors.Add(context.file, PointerAppend(pointer, "class"), "\"" + info.name + "\"",
                               DescribeJson(*cls));
            return;
        }
    }
    Guarded(context, pointer, [&] {
        Reader(context).ReadStruct(j, pointer, info.name, true,
                                   [&object](FieldVisitor& v) { object.VisitFields(v); });
    });
}

}  // namespace fw
