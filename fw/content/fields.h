// The field description of authored classes: one visitor over a class's fields drives loading,
// validation, writing and the content schema, so no class has parsing code of its own.
//
// A class describes its fields once, next to its declaration, in authored names and order:
//
//     void ActionVarSet::VisitFields(fw::FieldVisitor& v) {
//         Action::VisitFields(v);              // the base class's fields first
//         v.Field("variableID", variableID);
//         v.Field("location", location);       // an enum with an FW_ENUM table
//         v.Field("steps", steps);             // std::vector<std::unique_ptr<Action>>
//     }
//
// Supported field types: bool, int, float, double, std::string, engine::Vector2 / Vector3 / Color /
// Rect, enums with an FW_ENUM table, std::vector of any supported type, plain structs with their own
// VisitFields (or an ExternalFields specialisation), std::unique_ptr<Base> of a registered class
// family (written as {"class": "Name", ...fields}), AssetRef<T> (a path inside the game folder) and
// SceneRef<T> (a constant ID in the same scene). Anything else fails to compile.
//
// Reading rules: members missing from a file keep the value the constructor gave (unless the field
// is marked required); members the class does not describe are errors; every error is collected.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "fw/content/asset_ref.h"
#include "fw/content/enum_table.h"
#include "fw/content/scene_ref.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace fw {

class FieldVisitor;

// Implemented by every class created by name from content: components, steps, menu elements.
class Authored {
  public:
    virtual ~Authored() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

// For plain types that cannot have a VisitFields member (engine structs): specialise with
//     static void Visit(fw::FieldVisitor& v, T& value);
// A plain struct is named in messages and the schema by its C++ name, unless it (or its
// ExternalFields) declares `static constexpr std::string_view kContentName = "...";`.
template <class T>
struct ExternalFields;

enum class ValueKind : unsigned char {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Color,
    Rect,
    Enum,
    List,
    Struct,
    Object,
    Asset,
    SceneObject
};

// How the field mechanism handles one C++ type. Built once per type by TypeOf<T>(); only the
// members of its kind are set.
struct TypeInfo {
    ValueKind kind = ValueKind::Bool;
    const std::type_info* cppType = nullptr;

    // Enum
    const EnumTable* (*enumTable)() = nullptr;
    long long (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, long long) = nullptr;

    // List (std::vector)
    const TypeInfo& (*element)() = nullptr;
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;

    // Struct: visits the fields of an instance, or of a default-constructed one.
    void (*visit)(void*, FieldVisitor&) = nullptr;
    void (*visitDefault)(FieldVisitor&) = nullptr;
    std::string_view contentName;  // the struct's name in content, when it differs from the C++ name
    std::shared_ptr<void> (*makeShared)() = nullptr;

    // Object (std::unique_ptr<Base>): the slot holds a Base*.
    const std::type_info* baseType = nullptr;
    void* (*getObject)(const void* slot) = nullptr;
    void (*setObject)(void* slot, void* base) = nullptr;  // takes ownership; null empties the slot
    const std::type_info* (*dynamicType)(const void* slot) = nullptr;  // of the held object, or null
    Authored* (*authoredObject)(void* slot) = nullptr;                 // the held object's fields, or null

    // Asset (AssetRef<T>): JSON assets have a struct description, other files need a loader.
    const std::type_info* assetType = nullptr;
    const TypeInfo* (*assetFields)() = nullptr;
    std::string& (*assetPath)(void*) = nullptr;
    void (*setAsset)(void*, std::shared_ptr<void>) = nullptr;
    const void* (*getAsset)(const void*) = nullptr;

    // SceneObject (SceneRef<T>)
    const std::type_info* targetType = nullptr;
    int (*getSceneID)(const void*) = nullptr;
    void (*setSceneID)(void*, int) = nullptr;
    bool (*isTargetComponent)(const engine::Component&) = nullptr;
    bool (*bindScene)(void*, engine::Object*) = nullptr;
};

// The name shown for a type in messages and the schema: "integer", "Vector3", "ActionVarSet",
// "list of InvItem", ...
std::string TypeDisplayName(const TypeInfo& type);

// Per-field extras.
struct FieldOptions {
    // A file that leaves the member out is an error instead of keeping the default.
    bool required = false;
    // A further test of a read value; `expected` says in words what it accepts.
    bool (*accepts)(const void* value) = nullptr;
    const std::type_info* acceptsType = nullptr;
    std::string_view expected;
};

template <class F>
struct PredicateArgument;
template <class T>
struct PredicateArgument<bool (*)(const T&)> {
    using type = T;
};

// FieldOptions with a value test: v.Field("layer", layer, fw::Accepting<&IsLayer>("a layer 0-31"));
template <auto Predicate>
FieldOptions Accepting(std::string_view expected, bool required = false) {
    using T = typename PredicateArgument<decltype(Predicate)>::type;
    FieldOptions o;
    o.required = required;
    o.accepts = [](const void* value) { return Predicate(*static_cast<const T*>(value)); };
    o.acceptsType = &typeid(T);
    o.expected = expected;
    return o;
}
inline FieldOptions Required() {
    FieldOptions o;
    o.required = true;
    return o;
}

template <class T>
const TypeInfo& TypeOf();

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    template <class T>
    void Field(std::string_view name, T& value, const FieldOptions& options = {}) {
        VisitField(name, &value, TypeOf<T>(), options);
    }

    // The type-erased form that each kind of pass implements.
    virtual void VisitField(std::string_view name, void* value, const TypeInfo& type,
                            const FieldOptions& options) = 0;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using element = T;
};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {
    using element = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsSceneRef : std::false_type {};
template <class T>
struct IsSceneRef<SceneRef<T>> : std::true_type {};

template <class T>
concept MemberFields = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};
template <class T>
concept ExternalFieldsOf = requires(T& t, FieldVisitor& v) {
    ExternalFields<T>::Visit(v, t);
};
template <class T>
concept Described = (MemberFields<T> || ExternalFieldsOf<T>)&&std::is_default_constructible_v<T>;

template <class T>
void VisitStruct(T& t, FieldVisitor& v) {
    if constexpr (MemberFields<T>) {
        t.VisitFields(v);
    } else {
        ExternalFields<T>::Visit(v, t);
    }
}

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
TypeInfo MakeTypeInfo() {
    TypeInfo t;
    t.cppType = &typeid(T);
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = ValueKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        t.kind = ValueKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = ValueKind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        t.kind = ValueKind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = ValueKind::String;
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
        t.kind = ValueKind::Vector2;
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
        t.kind = ValueKind::Vector3;
    } else if constexpr (std::is_same_v<T, engine::Color>) {
        t.kind = ValueKind::Color;
    } else if constexpr (std::is_same_v<T, engine::Rect>) {
        t.kind = ValueKind::Rect;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare the enum's names with FW_ENUM next to the enum");
        t.kind = ValueKind::Enum;
        t.enumTable = [] { return &EnumTableOf<T>(); };
        t.getEnum = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
        t.setEnum = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements");
        t.kind = ValueKind::List;
        t.element = []() -> const TypeInfo& { return TypeOf<E>(); };
        t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t.resize = [](void* p, std::size_t n) {
            auto& v = *static_cast<T*>(p);
            v.clear();
            v.resize(n);
        };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (IsUniquePtr<T>::value) {
        using B = typename IsUniquePtr<T>::element;
        static_assert(std::is_polymorphic_v<B>,
                      "owned objects are created by class name: the base must be polymorphic");
        t.kind = ValueKind::Object;
        t.baseType = &typeid(B);
        t.getObject = [](const void* p) -> void* { return static_cast<const T*>(p)->get(); };
        t.setObject = [](void* p, void* b) { static_cast<T*>(p)->reset(static_cast<B*>(b)); };
        t.dynamicType = [](const void* p) -> const std::type_info* {
            const B* b = static_cast<const T*>(p)->get();
            return b ? &typeid(*b) : nullptr;
        };
        t.authoredObject = [](void* p) -> Authored* {
            return dynamic_cast<Authored*>(static_cast<T*>(p)->get());
        };
    } else if constexpr (IsAssetRef<T>::value) {
        using A = typename T::AssetType;
        t.kind = ValueKind::Asset;
        t.assetType = &typeid(A);
        if constexpr (Described<A>) t.assetFields = []() -> const TypeInfo* { return &TypeOf<A>(); };
        t.assetPath = [](void* p) -> std::string& { return AssetRefAccess<A>::Path(*static_cast<T*>(p)); };
        t.setAsset = [](void* p, std::shared_ptr<void> a) {
            AssetRefAccess<A>::Assign(*static_cast<T*>(p), std::move(a));
        };
        t.getAsset = [](const void* p) { return AssetRefAccess<A>::Get(*static_cast<const T*>(p)); };
    } else if constexpr (IsSceneRef<T>::value) {
        using R = typename T::TargetType;
        t.kind = ValueKind::SceneObject;
        t.targetType = &typeid(R);
        t.getSceneID = [](const void* p) { return static_cast<const T*>(p)->constantID(); };
        t.setSceneID = [](void* p, int id) { static_cast<T*>(p)->SetConstantID(id); };
        t.isTargetComponent = [](const engine::Component& c) { return T::IsTargetComponent(c); };
        t.bindScene = [](void* p, engine::Object* o) { return static_cast<T*>(p)->Bind(o); };
    } else if constexpr (Described<T>) {
        t.kind = ValueKind::Struct;
        t.visit = [](void* p, FieldVisitor& v) { VisitStruct(*static_cast<T*>(p), v); };
        t.visitDefault = [](FieldVisitor& v) {
            T value{};
            VisitStruct(value, v);
        };
        t.makeShared = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        if constexpr (requires { std::string_view(T::kContentName); }) {
            t.contentName = T::kContentName;
        } else if constexpr (requires { std::string_view(ExternalFields<T>::kContentName); }) {
            t.contentName = ExternalFields<T>::kContentName;
        }
    } else {
        static_assert(kUnsupported<T>, "this field type is not supported by the field mechanism");
    }
    return t;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = detail::MakeTypeInfo<T>();
    return info;
}

}  // namespace fw
