// Reading authored values from JSON through their field descriptions.
//
// Every problem is added to the context's error list with the file and JSON pointer; reading goes on
// past errors so that one pass reports all of them. Members a file leaves out keep their current
// values. Nothing here throws.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "fw/content/class_registry.h"
#include "fw/content/content_error.h"
#include "fw/content/fields.h"

namespace fw {

class AssetCache;

struct ReadContext {
    const ClassRegistry& classes;
    ContentErrors& errors;
    std::string file;              // as shown in errors, relative to the game folder
    AssetCache* assets = nullptr;  // null: asset references keep their path and load nothing
};

void ReadValue(const nlohmann::json& json, void* value, const TypeInfo& type, ReadContext& context,
               const std::string& pointer = "");

template <class T>
void ReadInto(const nlohmann::json& json, T& value, ReadContext& context, const std::string& pointer = "") {
    ReadValue(json, &value, TypeOf<T>(), context, pointer);
}

// Reads an object {"class": "Name", ...} of Base's category; null (with errors) when it cannot.
template <class Base>
std::unique_ptr<Base> ReadObject(const nlohmann::json& json, ReadContext& context,
                                 const std::string& pointer = "") {
    std::unique_ptr<Base> out;
    ReadInto(json, out, context, pointer);
    return out;
}

// Reads the fields of an existing instance of a registered class; the object's "class" member, if
// present, must name that class.
void ReadAuthored(const nlohmann::json& json, Authored& object, const ClassInfo& info, ReadContext& context,
                  const std::string& pointer = "");

}  // namespace fw
