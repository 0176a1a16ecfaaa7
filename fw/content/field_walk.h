// Walking the values held in authored objects: every value of one kind, wherever it sits in
// nested structs, lists and owned objects. Shared assets are not entered (each is walked on its own).
#pragma once

#include <functional>
#include <string>

#include "fw/content/fields.h"

namespace fw {

using ValueFunction = std::function<void(const std::string& pointer, void* value, const TypeInfo& type)>;

// Calls `fn` for each value of `kind` in `value` (the value itself included), with its JSON pointer
// below `pointer`.
void ForEachValueOfKind(void* value, const TypeInfo& type, ValueKind kind, const std::string& pointer,
                        const ValueFunction& fn);
// The same over the fields of an object.
void ForEachFieldValueOfKind(Authored& object, ValueKind kind, const std::string& pointer,
                             const ValueFunction& fn);

}  // namespace fw
