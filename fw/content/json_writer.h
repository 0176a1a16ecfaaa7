// Writing authored values to JSON through their field descriptions: the inverse of json_reader.h.
// Used for the defaults in the schema, for tools that write content, and to check that every class
// reads back what it writes.
#pragma once

#include <nlohmann/json.hpp>

#include "fw/content/class_registry.h"
#include "fw/content/fields.h"

namespace fw {

// Writing never changes the value; the pointer is non-const only because field descriptions are
// written once for reading and writing alike.
nlohmann::json WriteValue(const void* value, const TypeInfo& type, const ClassRegistry& classes);

template <class T>
nlohmann::json WriteJson(const T& value, const ClassRegistry& classes = ClassRegistry::Global()) {
    return WriteValue(&value, TypeOf<T>(), classes);
}

// {"class": info.name, ...fields} for an instance of a registered class.
nlohmann::json WriteAuthored(Authored& object, const ClassInfo& info, const ClassRegistry& classes);

}  // namespace fw
