// Writes a value tree as a binary serialisation stream laid out as .NET's BinaryFormatter lays it
// out (member type information always included), so that a .NET program with classes of the same
// names and fields reads it back with BinaryFormatter.
//
// Layout: the header, one library record for the record assembly, then the root object and every
// object it refers to in the order they are first referred to. Record classes are written with
// their members by name; a second object of a class reuses the first one's description. A short
// string (up to 64 bytes) is written once and referred to afterwards. Structs and enumerations (boxed with
// `value__`) are written inline where they are used. A List<T> is written as .NET's own (`_items`, `_size`,
// `_version`, with `_items` an array of exactly `_size` elements). Runs of nulls in arrays use the
// multiple-null records.
#pragma once

#include <string>
#include <string_view>

#include "fw/persistence/nrbf/result.h"
#include "fw/persistence/nrbf/schema.h"
#include "fw/persistence/nrbf/value.h"

namespace fw::nrbf {

// The .NET names a stream gives the record types. A record "PlayerData" is written as the type
// `typeNamespace + "." + "PlayerData"` of the library `assemblyName`; an empty namespace writes
// the bare name.
struct TypeNames {
    std::string typeNamespace = "FW";
    std::string assemblyName = "Fablewick, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
};

// The stream's bytes, or an error when the value does not fit the schema (a member holding the
// wrong alternative, an object of another type than declared, a wrong member count) or the schema
// does not validate. Deterministic: the same value gives the same bytes.
Result<std::string> WriteStream(const Schema& schema, const TypeRef& rootType, const Value& root,
                                const TypeNames& names = {});

// WriteStream, then Base64 (standard alphabet, "=" padding, no line breaks): the save text form.
// The intermediate stream's memory (up to 4 MiB) is kept per thread for the next call.
Result<std::string> WriteText(const Schema& schema, const TypeRef& rootType, const Value& root,
                              const TypeNames& names = {});

}  // namespace fw::nrbf
