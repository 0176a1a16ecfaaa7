/*
 * Converts live values to JSON by switching on the kind held in their TypeInfo. WriteValue handles
 * one value and calls itself for list elements. For structs and registered objects it passes a
 * Writer to the field visit, and the Writer calls WriteValue for each field, so the two recurse
 * into each other until they reach plain values. The class registry travels along unchanged,
 * because an object at any depth needs it to find its class name.
 */
#include "fw/content/json_writer.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "fw/content/type_name.h"

namespace fw {

using nlohmann::json;

namespace {

class Writer final : public FieldVisitor {
  public:
    Writer(json& out, const ClassRegistry& classes) : out_(out), classes_(classes) {}

    void VisitField(std::string_view name, void* value, const TypeInfo& type, const FieldOptions&) override {
        out_[std::string(name)] = WriteValue(value, type, classes_);
    }

  private:
    json& out_;
    const ClassRegistry& classes_;
};

// Starts from json::array() so that the result is an array whatever the values are. Widening to
// double is exact, so 0.1f is written as 0.10000000149011612 and narrows back to the same float.
json Floats(std::initializer_list<float> values) {
    json a = json::array();
    for (float f : values) a.push_back(static_cast<double>(f));
    return a;
}

}  // namespace

json WriteValue(const void* cvalue, const TypeInfo& type, const ClassRegistry& classes) {
    void* value = const_cast<void*>(cvalue);
    switch (type.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(value);
        case ValueKind::Int:
            return *static_cast<const int*>(value);
        case ValueKind::Float:
            return static_cast<double>(*static_cast<const float*>(value));
        case ValueKind::Double:
            return *static_cast<const double*>(value);
        case ValueKind::String:
            return *static_cast<const std::string*>(value);
        case ValueKind::Vector2: {
            auto& v = *static_cast<const engine::Vector2*>(value);
            return Floats({v.x, v.y});
        }
        case ValueKind::Vector3: {
            auto& v = *static_cast<const engine::Vector3*>(value);
            return Floats({v.x, v.y, v.z});
        }
        case ValueKind::Color: {
            auto& v = *static_cast<const engine::Color*>(value);
            return Floats({v.r, v.g, v.b, v.a});
        }
        case ValueKind::Rect: {
            auto& v = *static_cast<const engine::Rect*>(value);
            return Floats({v.x, v.y, v.width, v.height});
        }
        case ValueKind::Enum: {
            long long n = type.getEnum(value);
            const EnumEntry* e = type.enumTable()->FindValue(n);
            // A value without an entry in the table is written as its number, so it is kept rather
            // than dropped.
            return e ? json(std::string(e->name)) : json(n);
        }
        case ValueKind::List: {
            json a = json::array();
            const TypeInfo& element = type.element();
            std::size_t n = type.size(value);
            for (std::size_t i = 0; i < n; ++i) a.push_back(WriteValue(type.at(value, i), element, classes));
            return a;
        }
        case ValueKind::Struct: {
            json o = json::object();
            Writer w(o, classes);
            type.visit(value, w);
            return o;
        }
        case ValueKind::Object: {
            void* base = type.getObject(value);
            if (!base) return nullptr;
            // The static type is only the base, so the class is looked up by the dynamic type of
            // the instance. An unregistered class has no name to write, so it is logged and
            // becomes null, as a null pointer does.
            const ClassInfo* info = classes.FindType(*type.baseType, *type.dynamicType(value));
            if (!info) {
                engine::LogError("Cannot write " + FullTypeName(*type.dynamicType(value)) +
                                 ": it is not a registered " + ShortTypeName(*type.baseType) + " class");
                return nullptr;
            }
            return WriteAuthored(*info->authored(base), *info, classes);
        }
        case ValueKind::Asset: {
            const std::string& path = type.assetPath(value);
            return path.empty() ? json(nullptr) : json(path);
        }
        case ValueKind::SceneObject:
            return type.getSceneID(value);
    }
    return nullptr;
}

json WriteAuthored(Authored& object, const ClassInfo& info, const ClassRegistry& classes) {
    json o = json::object();
    o["class"] = info.name;
    // The fields go into the same object as the class name, so a field called "class" would
    // replace it. The schema builder can report such a class as a problem.
    Writer w(o, classes);
    object.VisitFields(w);
    return o;
}

}  // namespace fw
