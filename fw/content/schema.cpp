/*
 * Builds the schema by visiting sample values and turning each field's type into a JSON fragment.
 * Of maps a type to its fragment; Struct, Class and Category store larger definitions in defs and
 * return their names, which Ref turns into links. PropertyVisitor closes the loop by calling Of
 * for each field, which may start further definitions. The names already given are remembered, so
 * a repeated type is only linked and recursion ends. BuildContentSchema starts these walks from
 * the known files, the managers and the registered classes, and collects defs and assetFiles last.
 */
#include "fw/content/schema.h"

#include <climits>
#include <functional>
#include <map>
#include <set>

#include "fw/content/game.h"
#include "fw/content/json_writer.h"
#include "fw/content/scene_file.h"
#include "fw/content/type_name.h"

namespace fw {

using OrderedJson = nlohmann::ordered_json;

namespace {

// Ref("Vector2") gives {"$ref": "#/$defs/Vector2"}.
OrderedJson Ref(const std::string& def) {
    return OrderedJson{{"$ref", "#/$defs/" + def}};
}

// Accepts an array of minItems to names.size() numbers, or an object using those names. For Color,
// with four names and a minimum of 3, both [1, 0, 0] and [1, 0, 0, 1] fit. The object form lists
// no required members, so some may be left out.
OrderedJson NumberTuple(const std::vector<std::string>& names, std::size_t minItems) {
    OrderedJson props = OrderedJson::object();
    for (const auto& n : names) props[n] = OrderedJson{{"type", "number"}};
    return OrderedJson{{"oneOf", OrderedJson::array({OrderedJson{{"type", "array"},
                                                                 {"items", OrderedJson{{"type", "number"}}},
                                                                 {"minItems", minItems},
                                                                 {"maxItems", names.size()}},
                                                     OrderedJson{{"type", "object"},
                                                                 {"properties", props},
                                                                 {"additionalProperties", false}}})}};
}

// Holds the state shared by one schema build. Definitions refer to each other by name, so they all
// have to come from the same builder. The problem list may be null, in which case mistakes are not
// reported.
class SchemaBuilder {
  public:
    SchemaBuilder(const ClassRegistry& classes, std::vector<std::string>* problems)
        : classes_(classes), problems_(problems) {}

    OrderedJson defs = OrderedJson::object();
    OrderedJson assetFiles = OrderedJson::object();

    OrderedJson Of(const TypeInfo& type);
    std::string Struct(const TypeInfo& type);
    std::string Category(const std::type_info& base);
    std::string Class(const ClassInfo& info);

  private:
    // A $defs name for `type`, unique even when two C++ types share a short name.
    std::string DefName(const std::type_info& type, std::string preferred) {
        if (auto it = names_.find(&type); it != names_.end()) return it->second;
        std::string name = preferred;
        // Counting starts at 2, so types that all prefer "Entry" become "Entry", "Entry_2" and
        // "Entry_3" in the order they are met.
        for (int n = 2; taken_.count(name); ++n) name = preferred + "_" + std::to_string(n);
        taken_.insert(name);
        names_.emplace(&type, name);
        return name;
    }

    OrderedJson Properties(const std::string& owner, const std::function<void(FieldVisitor&)>& visit,
                           OrderedJson& required);

    const ClassRegistry& classes_;
    std::vector<std::string>* problems_;
    std::map<const std::type_info*, std::string> names_;
    std::set<std::string> taken_;
    friend class PropertyVisitor;
};

// Describes the fields of one struct or class as they are visited, adding to the caller's props
// and required. It holds references to these and to the owner's name, so it must not outlive the
// call that made it.
class PropertyVisitor final : public FieldVisitor {
  public:
    PropertyVisitor(SchemaBuilder& b, const std::string& owner, OrderedJson& props, OrderedJson& required,
                    std::vector<std::string>* problems)
        : b_(b), owner_(owner), props_(props), required_(required), problems_(problems) {}

    void VisitField(std::string_view name, void* value, const TypeInfo& type,
                    const FieldOptions& options) override {
        std::string key(name);
        if (problems_ && key.empty()) problems_->push_back(owner_ + " has a field with an empty name");
        // Has to come before the key is stored below, or every field would look like a duplicate.
        if (problems_ && props_.contains(key))
            problems_->push_back(owner_ + " describes field \"" + key + "\" twice");
        OrderedJson p = b_.Of(type);
        // The default is whatever the visited value holds now, written the way content is written.
        // It is placed beside the type, even when that is only a $ref.
        p["default"] = OrderedJson(WriteValue(value, type, b_.classes_));
        // This replaces a description that Of already gave, such as the one for asset paths.
        if (!options.expected.empty()) p["description"] = std::string(options.expected);
        props_[key] = std::move(p);
        if (options.required) required_.push_back(key);
    }

  private:
    SchemaBuilder& b_;
    const std::string& owner_;
    OrderedJson& props_;
    OrderedJson& required_;
    std::vector<std::string>* problems_;
};

// Returns the properties but appends to required, so entries the caller put there stay in front.
OrderedJson SchemaBuilder::Properties(const std::string& owner,
                                      const std::function<void(FieldVisitor&)>& visit,
                                      OrderedJson& required) {
    OrderedJson props = OrderedJson::object();
    PropertyVisitor v(*this, owner, props, required, problems_);
    visit(v);
    return props;
}

std::string SchemaBuilder::Struct(const TypeInfo& type) {
    // Must be looked up before DefName, which registers the type and would make it look known
    // every time.
    bool known = names_.count(type.cppType);
    std::string name = DefName(*type.cppType, TypeDisplayName(type));
    if (known) return name;
    defs[name] = OrderedJson::object();  // placeholder: a struct may contain itself
    OrderedJson required = OrderedJson::array();
    OrderedJson props = Properties(
        name, [&](FieldVisitor& v) { type.visitDefault(v); }, required);
    OrderedJson def{{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
    if (!required.empty()) def["required"] = required;
    // Built aside and stored by name at the end. Visiting the fields can add other definitions,
    // and ordered_json keeps members in a vector, so a reference to the placeholder taken earlier
    // could dangle.
    defs[name] = std::move(def);
    return name;
}

// Like Struct, but the fields come from a real instance, made for this and destroyed after the
// visit, and a "class" member with a fixed value is added.
std::string SchemaBuilder::Class(const ClassInfo& info) {
    bool known = names_.count(info.type);
    std::string name = DefName(*info.type, info.name);
    if (known) return name;
    defs[name] = OrderedJson::object();
    OrderedJson required = OrderedJson::array({"class"});
    void* instance = info.create();
    OrderedJson props = OrderedJson::object();
    props["class"] = OrderedJson{{"const", info.name}};
    OrderedJson fields = Properties(
        info.name, [&](FieldVisitor& v) { info.authored(instance)->VisitFields(v); }, required);
    info.destroy(instance);
    // Checked before update(), which would overwrite the "class" constant with the field's own
    // entry.
    if (fields.contains("class") && problems_)
        problems_->push_back(info.name + " has a field named \"class\"");
    props.update(fields);
    defs[name] = OrderedJson{{"type", "object"},
                             {"description", info.categoryName + " class"},
                             {"properties", props},
                             {"required", required},
                             {"additionalProperties", false}};
    return name;
}

// Lists the registered classes of a base as alternatives; the constant in their "class" member
// tells them apart. The placeholder lets one of these classes hold a field of the same base
// without endless recursion.
std::string SchemaBuilder::Category(const std::type_info& base) {
    bool known = names_.count(&base);
    std::string name = DefName(base, ShortTypeName(base));
    if (known) return name;
    defs[name] = OrderedJson::object();
    OrderedJson oneOf = OrderedJson::array();
    for (const ClassInfo* info : classes_.ClassesOf(base)) oneOf.push_back(Ref(Class(*info)));
    defs[name] = OrderedJson{
        {"description", "an object {\"class\": name, ...fields} of a registered " + name + " class"},
        {"oneOf", oneOf}};
    return name;
}

// Simple kinds are described in place, while shared shapes are stored once in defs and linked.
// Nested types are followed from here, so a call can add many definitions.
OrderedJson SchemaBuilder::Of(const TypeInfo& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return OrderedJson{{"type", "boolean"}};
        case ValueKind::Int:
            return OrderedJson{{"type", "integer"}, {"minimum", INT_MIN}, {"maximum", INT_MAX}};
        case ValueKind::Float:
        case ValueKind::Double:
            return OrderedJson{{"type", "number"}};
        case ValueKind::String:
            return OrderedJson{{"type", "string"}};
        case ValueKind::Vector2:
            if (!defs.contains("Vector2")) defs["Vector2"] = NumberTuple({"x", "y"}, 2);
            return Ref("Vector2");
        case ValueKind::Vector3:
            if (!defs.contains("Vector3")) defs["Vector3"] = NumberTuple({"x", "y", "z"}, 3);
            return Ref("Vector3");
        case ValueKind::Color:
            if (!defs.contains("Color")) defs["Color"] = NumberTuple({"r", "g", "b", "a"}, 3);
            return Ref("Color");
        case ValueKind::Rect:
            if (!defs.contains("Rect")) defs["Rect"] = NumberTuple({"x", "y", "width", "height"}, 4);
            return Ref("Rect");
        case ValueKind::Enum: {
            const EnumTable& table = *type.enumTable();
            std::string name = DefName(*type.cppType, std::string(table.typeName));
            // An enum refers to no other type, so it needs no placeholder, and testing defs is
            // enough.
            if (!defs.contains(name)) {
                OrderedJson values = OrderedJson::array(), numbers = OrderedJson::object();
                // Names and numbers are both allowed: entries A=0 and B=1 give ["A", "B", 0, 1].
                // The separate x-numbers map keeps which number belongs to which name.
                for (const auto& e : table.entries) values.push_back(std::string(e.name));
                for (const auto& e : table.entries) values.push_back(e.value);
                for (const auto& e : table.entries) numbers[std::string(e.name)] = e.value;
                defs[name] = OrderedJson{
                    {"description", "a name or number of " + name}, {"enum", values}, {"x-numbers", numbers}};
            }
            return Ref(name);
        }
        case ValueKind::List:
            return OrderedJson{{"type", "array"}, {"items", Of(type.element())}};
        case ValueKind::Struct:
            return Ref(Struct(type));
        case ValueKind::Object:
            // Null is allowed because an empty object pointer is written as null.
            return OrderedJson{{"anyOf", OrderedJson::array({Ref(Category(*type.baseType)),
                                                             OrderedJson{{"type", "null"}}})}};
        case ValueKind::Asset: {
            std::string asset = ShortTypeName(*type.assetType);
            // An asset type with described fields also gets a file entry. The right side runs
            // first, so nested assets that Struct adds to assetFiles cannot move the slot being
            // assigned.
            if (type.assetFields) assetFiles[asset] = Ref(Struct(*type.assetFields()));
            return OrderedJson{{"type", OrderedJson::array({"string", "null"})},
                               {"description", "path of " + asset + " asset inside the game folder"},
                               {"x-asset", asset}};
        }
        // The schema can only ask for an integer here. That the object exists and has the
        // component is checked when the scene is read.
        case ValueKind::SceneObject: {
            std::string target = ShortTypeName(*type.targetType);
            return OrderedJson{
                {"type", "integer"},
                {"description", "constant ID of an object in the same scene (" + target + "), 0 for none"},
                {"x-sceneObject", target}};
        }
    }
    return OrderedJson::object();
}

}  // namespace

OrderedJson BuildContentSchema(const ClassRegistry& classes, std::vector<std::string>* problems) {
    SchemaBuilder b(classes, problems);
    OrderedJson files = OrderedJson::object();
    files["game.json"] = Ref(b.Struct(TypeOf<GameDefinition>()));
    files["scene"] = Ref(b.Struct(TypeOf<SceneFile>()));
    OrderedJson managers = OrderedJson::object();
    for (std::size_t i = 0; i < kManagerCount; ++i) {
        auto kind = static_cast<ManagerKind>(i);
        // Manager kinds without a registered type are left out.
        if (const TypeInfo* t = classes.ManagerType(kind))
            managers[std::string(ManagerFieldName(kind))] = Ref(b.Struct(*t));
    }
    // Every registered class, also those no field of a known file refers to yet.
    OrderedJson categories = OrderedJson::object();
    for (const ClassInfo* info : classes.Classes()) {
        std::string category = b.Category(*info->base);
        // A new category starts as null, which push_back turns into an array.
        categories[category].push_back(info->name);
    }
    // Assembled last, because the calls above keep adding to assetFiles and defs.
    return OrderedJson{
        {"title", "Fablewick content"},
        {"description",
         "Authored files of a game folder. Paths are relative to the folder; members left out keep "
         "their defaults; unknown members are errors."},
        {"files", files},
        {"managers", managers},
        {"assets", b.assetFiles},
        {"categories", categories},
        {"$defs", b.defs}};
}

}  // namespace fw
