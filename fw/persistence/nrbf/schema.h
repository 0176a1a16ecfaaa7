// The record shapes the binary save codec knows: each record class by its simple name, with its
// members in declaration order and their .NET types. The codec writes and reads nothing else.
//
// A schema is built once by the code that binds the save records, for example
//
//     nrbf::Schema schema;
//     schema.AddClass("ScriptData", {{"objectID", nrbf::TypeRef::Int()},
//                                    {"data", nrbf::TypeRef::String()}});
//     schema.AddClass("SingleLevelData",
//                     {{"allScriptData", nrbf::TypeRef::ListOf(nrbf::TypeRef::Class("ScriptData"))},
//                      {"sceneNumber", nrbf::TypeRef::Int()}});
//     schema.AddEnum("TeleportPlayerStartMethod");
//     std::string problem = schema.Validate();   // "" when every named type is declared
//
// .NET types: Bool = System.Boolean, Int = System.Int32, Float = System.Single, Double =
// System.Double, String = System.String, Enum = an enumeration over Int32 (boxed with `value__`),
// Struct = a value type written inline, Class = a reference type (may be null), List =
// System.Collections.Generic.List`1, Array = a one-dimensional zero-based array.
// A schema must outlive every value and every read or write that uses it; it is not changed while
// in use, so it may be shared between threads once built.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw::nrbf {

enum class TypeKind : unsigned char { Bool, Int, Float, Double, String, Enum, Struct, Class, List, Array };

// The declared type of a member, a list element or a stream's root.
class TypeRef {
  public:
    static TypeRef Bool() { return TypeRef(TypeKind::Bool); }
    static TypeRef Int() { return TypeRef(TypeKind::Int); }
    static TypeRef Float() { return TypeRef(TypeKind::Float); }
    static TypeRef Double() { return TypeRef(TypeKind::Double); }
    static TypeRef String() { return TypeRef(TypeKind::String); }
    static TypeRef Enum(std::string name) { return TypeRef(TypeKind::Enum, std::move(name)); }
    static TypeRef Struct(std::string name) { return TypeRef(TypeKind::Struct, std::move(name)); }
    static TypeRef Class(std::string name) { return TypeRef(TypeKind::Class, std::move(name)); }
    static TypeRef ListOf(TypeRef element);
    static TypeRef ArrayOf(TypeRef element);

    TypeKind Kind() const { return kind_; }
    // Simple name of the record or enumeration (Enum, Struct, Class); empty otherwise.
    const std::string& Name() const { return name_; }
    // Element type of a List or Array; only valid for those kinds.
    const TypeRef& Element() const { return *element_; }

    bool IsPrimitive() const { return kind_ <= TypeKind::Double; }
    // Written inline in its container rather than as a separate object.
    bool IsValueType() const { return IsPrimitive() || kind_ == TypeKind::Enum || kind_ == TypeKind::Struct; }
    // Readable description for error messages: "int", "List<ScriptData>", "PlayerData[]".
    std::string Describe() const;

    friend bool operator==(const TypeRef& a, const TypeRef& b);

  private:
    explicit TypeRef(TypeKind kind, std::string name = {}) : kind_(kind), name_(std::move(name)) {}

    TypeKind kind_;
    std::string name_;
    std::shared_ptr<const TypeRef> element_;
};

struct MemberSchema {
    std::string name;
    TypeRef type;
};

// A record class, a struct or an enumeration (Enum has no members: its one stream member is
// `value__`).
class ClassSchema {
  public:
    ClassSchema(TypeKind kind, std::string name, std::vector<MemberSchema> members);

    TypeKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    const std::vector<MemberSchema>& Members() const { return members_; }
    // Index of the member with this name, or -1.
    int MemberIndex(std::string_view name) const;

  private:
    TypeKind kind_;
    std::string name_;
    std::vector<MemberSchema> members_;
    std::map<std::string, int, std::less<>> index_;
};

class Schema {
  public:
    Schema() = default;
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    // Declare a reference-type record, a struct or an enumeration. A second declaration of a name
    // is reported by Validate.
    const ClassSchema& AddClass(std::string name, std::vector<MemberSchema> members);
    const ClassSchema& AddStruct(std::string name, std::vector<MemberSchema> members);
    const ClassSchema& AddEnum(std::string name);

    // The declaration with this simple name, or null.
    const ClassSchema* Find(std::string_view simpleName) const;
    // The declaration a named type refers to when its kind matches, else null.
    const ClassSchema* Resolve(const TypeRef& type) const;

    // "" when the schema is usable; otherwise what is wrong: a duplicate class or member name, a
    // member naming an undeclared type or one of another kind, an enumeration inside a list or array.
    std::string Validate() const;
    // Validate for one type used as a stream's root.
    std::string ValidateRoot(const TypeRef& root) const;

  private:
    const ClassSchema& Add(TypeKind kind, std::string name, std::vector<MemberSchema> members);
    std::string CheckType(const TypeRef& type, bool inContainer) const;

    std::vector<std::unique_ptr<ClassSchema>> classes_;
    std::map<std::string, const ClassSchema*, std::less<>> byName_;
    std::vector<std::string> duplicates_;
};

}  // namespace fw::nrbf
