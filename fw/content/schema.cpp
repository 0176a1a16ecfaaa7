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

using json = nlohmann::ordered_json;

namespace {

json Ref(const std::string& def) {
    return json{{"$ref", "#/$defs/" + def}};
}

json NumberTuple(const std::vector<std::string>& names, std::size_t minItems) {
    json props = json::object();
    for (const auto& n : names) props[n] = json{{"type", "number"}};
    return json{
        {"oneOf",
         json::array({json{{"type", "array"},
                           {"items", json{{"type", "number"}}},
                           {"minItems", minItems},
                           {"maxItems", names.size()}},
                      json{{"type", "object"}, {"properties", props}, {"additionalProperties", false}}})}};
}

class SchemaBuilder {
  public:
    SchemaBuilder(const ClassRegistry& classes, std::vector<std::string>* problems)
        : classes_(classes), problems_(problems) {}

    json defs = json::object();
    json assetFiles = json::object();

    json Of(const TypeInfo& type);
    std::string Struct(const TypeInfo& type);
    std::string Category(const std::type_info& base);
    std::string Class(const ClassInfo& info);

  private:
    // A $defs name for `type`, unique even when two C++ types share a short name.
    std::string DefName(const std::type_info& type, std::string preferred) {
        if (auto it = names_.find(&type); it != names_.end()) return it->second;
        std::string name = preferred;
        for (int n = 2; taken_.count(name); ++n) name = preferred + "_" + std::to_string(n);
        taken_.insert(name);
        names_.emplace(&type, name);
        return name;
    }

    json Properties(const std::string& owner, const std::function<void(FieldVisitor&)>& visit,
                    json& required);

    const ClassRegistry& classes_;
    std::vector<std::string>* problems_;
    std::map<const std::type_info*, std::string> names_;
    std::set<std::string> taken_;
    friend class PropertyVisitor;
};

class PropertyVisitor final : public FieldVisitor {
  public:
    PropertyVisitor(SchemaBuilder& b, const std::string& owner, json& props, json& required,
                    std::vector<std::string>* problems)
        : b_(b), owner_(owner), props_(props), required_(required), problems_(problems) {}

    void VisitField(std::string_view name, void* value, const TypeInfo& type,
                    const FieldOptions& options) override {
        std::string key(name);
        if (problems_ && key.empty()) problems_->push_back(owner_ + " has a field with an empty name");
        if (problems_ && props_.contains(key))
            problems_->push_back(owner_ + " describes field \"" + key + "\" twice");
        json p = b_.Of(type);
        p["default"] = json(WriteValue(value, type, b_.classes_));
        if (!options.expected.empty()) p["description"] = std::string(options.expected);
        props_[key] = std::move(p);
        if (options.required) required_.push_back(key);
    }

  private:
    SchemaBuilder& b_;
    const std::string& owner_;
    json& props_;
    json& required_;
    std::vector<std::string>* problems_;
};

json SchemaBuilder::Properties(const std::string& owner, const std::function<void(FieldVisitor&)>& visit,
                               json& required) {
    json props = json::object();
    PropertyVisitor v(*this, owner, props, required, problems_);
    visit(v);
    return props;
}

std::string SchemaBuilder::Struct(const TypeInfo& type) {
    bool known = names_.count(type.cppType);
    std::string name = DefName(*type.cppType, TypeDisplayName(type));
    if (known) return name;
    defs[name] = json::object();  // placeholder: a struct may contain itself
    json required = json::array();
    json props = Properties(
        name, [&](FieldVisitor& v) { type.visitDefault(v); }, required);
    json def{{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
    if (!required.empty()) def["required"] = required;
    defs[name] = std::move(def);
    return name;
}

std::string SchemaBuilder::Class(const ClassInfo& info) {
    bool known = names_.count(info.type);
    std::string name = DefName(*info.type, info.name);
    if (known) return name;
    defs[name] = json::object();
    json required = json::array({"class"});
    void* instance = info.create();
    json props = json::object();
    props["class"] = json{{"const", info.name}};
    json fields = Properties(
        info.name, [&](FieldVisitor& v) { info.authored(instance)->VisitFields(v); }, required);
    info.destroy(instance);
    if (fields.contains("class") && problems_)
        problems_->push_back(info.name + " has a field named \"class\"");
    props.update(fields);
    defs[name] = json{{"type", "object"},
                      {"description", info.categoryName + " class"},
                      {"properties", props},
                      {"required", required},
                      {"additionalProperties", false}};
    return name;
}

std::string SchemaBuilder::Category(const std::type_info& base) {
    bool known = names_.count(&base);
    std::string name = DefName(base, ShortTypeName(base));
    if (known) return name;
    defs[name] = json::object();
    json oneOf = json::array();
    for (const ClassInfo* info : classes_.ClassesOf(base)) oneOf.push_back(Ref(Class(*info)));
    defs[name] =
        json{{"description", "an object {\"class\": name, ...fields} of a registered " + name + " class"},
             {"oneOf", oneOf}};
    return name;
}

json SchemaBuilder::Of(const TypeInfo& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return json{{"type", "boolean"}};
        case ValueKind::Int:
            return json{{"type", "integer"}, {"minimum", INT_MIN}, {"maximum", INT_MAX}};
        case ValueKind::Float:
        case ValueKind::Double:
            return json{{"type", "number"}};
        case ValueKind::String:
            return json{{"type", "string"}};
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
            if (!defs.contains(name)) {
                json values = json::array(), numbers = json::object();
                for (const auto& e : table.entries) values.push_back(std::string(e.name));
                for (const auto& e : table.entries) values.push_back(e.value);
                for (const auto& e : table.entries) numbers[std::string(e.name)] = e.value;
                defs[name] = json{
                    {"description", "a name or number of " + name}, {"enum", values}, {"x-numbers", numbers}};
            }
            return Ref(name);
        }
        case ValueKind::List:
            return json{{"type", "array"}, {"items", Of(type.element())}};
        case ValueKind::Struct:
            return Ref(Struct(type));
        case ValueKind::Object:
            return json{{"anyOf", json::array({Ref(Category(*type.baseType)), json{{"type", "null"}}})}};
        case ValueKind::Asset: {
            std::string asset = ShortTypeName(*type.assetType);
            if (type.assetFields) assetFiles[asset] = Ref(Struct(*type.assetFields()));
            return json{{"type", json::array({"string", "null"})},
                        {"description", "path of " + asset + " asset inside the game folder"},
                        {"x-asset", asset}};
        }
        case ValueKind::SceneObject: {
            std::string target = ShortTypeName(*type.targetType);
            return json{
                {"type", "integer"},
                {"description", "constant ID of an object in the same scene (" + target + "), 0 for none"},
                {"x-sceneObject", target}};
        }
    }
    return json::object();
}

}  // namespace

json BuildContentSchema(const ClassRegistry& classes, std::vector<std::string>* problems) {
    SchemaBuilder b(classes, problems);
    json files = json::object();
    files["game.json"] = Ref(b.Struct(TypeOf<GameDefinition>()));
    files["scene"] = Ref(b.Struct(TypeOf<SceneFile>()));
    json managers = json::object();
    for (std::size_t i = 0; i < kManagerCount; ++i) {
        auto kind = static_cast<ManagerKind>(i);
        if (const TypeInfo* t = classes.ManagerType(kind))
            managers[std::string(ManagerFieldName(kind))] = Ref(b.Struct(*t));
    }
    // Every registered class, also those no field of a known file refers to yet.
    json categories = json::object();
    for (const ClassInfo* info : classes.Classes()) {
        std::string category = b.Category(*info->base);
        categories[category].push_back(info->name);
    }
    return json{{"title", "Fablewick content"},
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
