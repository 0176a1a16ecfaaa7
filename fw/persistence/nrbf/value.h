// The generic value model the binary save codec writes from and reads into: a tree of records
// whose members sit in the order their schema declares them.
//
//     kind of the member's TypeRef     alternative held
//     Bool / Int / Float / Double      bool / std::int32_t / float / double
//     Enum                             std::int32_t (the enumeration's number)
//     String                           std::string
//     Struct / Class                   Object (type = the record's schema, members in schema order)
//     List / Array                     ValueList
//     any                              Null: a null reference, or a member the stream did not carry
//
// Readers of a record treat Null as "keep the field's constructed default". The writer writes Null
// as a null reference for strings, classes, lists and arrays, and as the zero value for the value
// types.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fw/persistence/nrbf/schema.h"

namespace fw::nrbf {

struct Value;
using ValueList = std::vector<Value>;

struct Object {
    const ClassSchema* type = nullptr;
    std::vector<Value> members;
};

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

struct Value {
    using Storage = std::variant<Null, bool, std::int32_t, float, double, std::string, Object, ValueList>;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(std::int32_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(Object v) : data(std::move(v)) {}
    Value(ValueList v) : data(std::move(v)) {}
    // No other pointer may turn silently into a bool.
    template <class T>
    Value(const T*) = delete;

    bool IsNull() const { return std::holds_alternative<Null>(data); }
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&data);
    }
    template <class T>
    T* Get() {
        return std::get_if<T>(&data);
    }

    Storage data;
};

// An object of the given record type with every member Null, ready to be filled in by index.
inline Object MakeObject(const ClassSchema& type) {
    Object o;
    o.type = &type;
    o.members.resize(type.Members().size());
    return o;
}

// Deep comparison: same alternatives, same numbers bit for bit (so NaN equals itself), same
// record types and members.
bool Equal(const Value& a, const Value& b);

}  // namespace fw::nrbf
