// Readable names of C++ types, for messages and the content schema.
#pragma once

#include <string>
#include <typeinfo>

namespace fw {

// The type's name without namespaces: "ActionVarSet" for fw::ActionVarSet.
std::string ShortTypeName(const std::type_info& type);
// The full demangled name: "fw::ActionVarSet".
std::string FullTypeName(const std::type_info& type);

}  // namespace fw
