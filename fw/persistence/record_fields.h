// The member description of saved records: each record lists its members once, in saved order, and
// every save format (JSON, XML, binary) walks that one list to write or read it.
//
//     struct ScriptData {
//         static constexpr std::string_view kRecordName = "ScriptData";  // the type's saved name
//         static constexpr bool kValueType = true;                      // a value type, not a class
//         int objectID = 0;
//         std::string data;
//         void VisitFields(fw::RecordVisitor& v) {
//             v.Field("objectID", objectID);
//             v.Field("data", data);
//         }
//     };
//
// Member types: bool, int, float, std::string, enums with an FW_ENUM table (saved as their number
// or their name, as the format says), nested records, and std::vector of records. That is all the
// saved records use; anything else fails to compile. A record may also declare
//     static constexpr std::array kIdentifyingFields = {std::string_view("bringBack")};
// naming members whose presence in a JSON text marks the text as this type's (see
// FileFormatHandler_Json::LoadScriptData).
//
// A visitor that reads sets the members it finds and leaves the others as constructed; one that
// writes only reads them. Visitors see a type-erased view (RecordRef, ListRef, EnumRef), so a format
// is one class, not a template per record.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fw/content/enum_table.h"

namespace fw {

class RecordVisitor;

// What a format needs to know about a record type.
struct RecordType {
    std::string_view name;     // the saved type name ("MainData")
    bool isValueType = false;  // a value type (struct) rather than a reference type (class)
    std::span<const std::string_view> identifyingFields;
    void (*visit)(void* record, RecordVisitor& visitor) = nullptr;
    // Walks a default-constructed record of this type: lets a format learn a type's members (those
    // of list elements too) without an instance to hand.
    void (*visitDefault)(RecordVisitor& visitor) = nullptr;
};

// A record of some type, by address.
struct RecordRef {
    const RecordType* type = nullptr;
    void* object = nullptr;
    void Visit(RecordVisitor& visitor) const { type->visit(object, visitor); }
};

// A std::vector of records of one type.
struct ListRef {
    const RecordType* elementType = nullptr;
    void* list = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;  // clears, then default-constructs
    void* (*at)(void* list, std::size_t index) = nullptr;

    std::size_t Size() const { return size(list); }
    RecordRef At(std::size_t index) const { return RecordRef{elementType, at(list, index)}; }
};

// An enum member: its table (names and numbers) and its value as a number.
struct EnumRef {
    const EnumTable* table = nullptr;
    void* value = nullptr;
    long long (*get)(const void* value) = nullptr;
    void (*set)(void* value, long long number) = nullptr;

    long long Get() const { return get(value); }
    void Set(long long number) const { set(value, number); }
};

template <class T>
concept SavedRecord = requires(T& t, RecordVisitor& v) {
    { T::kRecordName } -> std::convertible_to<std::string_view>;
    t.VisitFields(v);
}
&&std::is_default_constructible_v<T>;

namespace detail {

template <class T>
constexpr std::span<const std::string_view> IdentifyingFieldsOf() {
    if constexpr (requires { T::kIdentifyingFields; }) {
        return std::span<const std::string_view>(T::kIdentifyingFields);
    } else {
        return {};
    }
}

template <class T>
constexpr bool ValueTypeOf() {
    if constexpr (requires { T::kValueType; }) {
        return T::kValueType;
    } else {
        return false;
    }
}

}  // namespace detail

template <SavedRecord T>
const RecordType& RecordTypeOf() {
    static const RecordType type{T::kRecordName, detail::ValueTypeOf<T>(), detail::IdentifyingFieldsOf<T>(),
                                 [](void* p, RecordVisitor& v) { static_cast<T*>(p)->VisitFields(v); },
                                 [](RecordVisitor& v) {
                                     T record{};
                                     record.VisitFields(v);
                                 }};
    return type;
}

template <SavedRecord T>
RecordRef RefOf(T& record) {
    return RecordRef{&RecordTypeOf<T>(), &record};
}
// Writers take records by const reference; they only read through the ref.
template <SavedRecord T>
RecordRef RefOf(const T& record) {
    return RecordRef{&RecordTypeOf<T>(), const_cast<T*>(&record)};
}

template <SavedRecord T>
ListRef ListOf(std::vector<T>& list) {
    ListRef l;
    l.elementType = &RecordTypeOf<T>();
    l.list = &list;
    l.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
    l.resize = [](void* p, std::size_t n) {
        auto& v = *static_cast<std::vector<T>*>(p);
        v.clear();
        v.resize(n);
    };
    l.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
    return l;
}
template <SavedRecord T>
ListRef ListOf(const std::vector<T>& list) {
    return ListOf(const_cast<std::vector<T>&>(list));
}

class RecordVisitor {
  public:
    virtual ~RecordVisitor() = default;

    // One call per member, in the record's order.
    virtual void Bool(std::string_view name, bool& value) = 0;
    virtual void Int(std::string_view name, int& value) = 0;
    virtual void Float(std::string_view name, float& value) = 0;
    virtual void String(std::string_view name, std::string& value) = 0;
    virtual void Enum(std::string_view name, const EnumRef& value) = 0;
    virtual void Record(std::string_view name, const RecordRef& value) = 0;
    virtual void List(std::string_view name, const ListRef& value) = 0;

    // The typed front door used by VisitFields.
    void Field(std::string_view name, bool& value) { Bool(name, value); }
    void Field(std::string_view name, int& value) { Int(name, value); }
    void Field(std::string_view name, float& value) { Float(name, value); }
    void Field(std::string_view name, std::string& value) { String(name, value); }
    template <class E>
    requires NamedEnum<E>
    void Field(std::string_view name, E& value) {
        EnumRef e;
        e.table = &EnumTableOf<E>();
        e.value = &value;
        e.get = [](const void* p) { return static_cast<long long>(*static_cast<const E*>(p)); };
        e.set = [](void* p, long long n) { *static_cast<E*>(p) = static_cast<E>(n); };
        Enum(name, e);
    }
    template <SavedRecord T>
    void Field(std::string_view name, T& value) {
        Record(name, RefOf(value));
    }
    template <SavedRecord T>
    void Field(std::string_view name, std::vector<T>& value) {
        List(name, ListOf(value));
    }
};

}  // namespace fw
