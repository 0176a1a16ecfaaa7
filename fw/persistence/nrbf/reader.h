// Reads a binary serialisation stream, as .NET's BinaryFormatter writes it, into a value tree of
// the records a schema declares.
//
// Matching: a class in the stream is matched to a declared record by its simple name (the part
// after the last "." or "+" of its full name), whatever namespace and assembly it names; members
// are matched by name in whatever order the stream gives them. Members the record declares but the
// stream lacks read as Null (the field keeps its default). Members the stream carries but the
// record does not declare are read past and dropped when the stream gives their type; without
// member type information they cannot be read past and the stream is rejected.
//
// The reader is closed: it builds only the declared records, lists of them, strings, the four
// primitive types and enumerations, and rejects anything else with a message — an undeclared
// type name, a value of the wrong type, a system class other than List`1, multi-dimensional
// arrays, remoting records, references to objects the stream never defines, objects that contain
// themselves. Every length, count and nesting depth is checked against ReadLimits and against the
// bytes actually present before anything is allocated. Nothing a stream names is ever executed,
// loaded or instantiated: type names are only compared with the schema's.
//
// Any thread may read. Each thread keeps its working tables (up to 4 MiB of each) between reads, so
// that reading save after save reuses their memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fw/persistence/nrbf/result.h"
#include "fw/persistence/nrbf/schema.h"
#include "fw/persistence/nrbf/value.h"

namespace fw::nrbf {

struct ReadLimits {
    std::size_t maxStreamBytes = std::size_t{64} << 20;
    std::size_t maxStringBytes = std::size_t{16} << 20;   // one string
    std::size_t maxNameBytes = 4096;                      // one type, member or library name
    std::int32_t maxMembers = 4096;                       // members of one class
    std::int32_t maxArrayLength = std::int32_t{1} << 24;  // elements of one array
    int maxDepth = 64;                                    // records nested inside each other
    std::size_t maxSlots = std::size_t{1} << 23;          // member values and array elements read
    std::size_t maxValues = std::size_t{1} << 23;         // values built
    // String bytes built, counting every use of a string the stream refers to more than once.
    std::size_t maxTextBytes = std::size_t{256} << 20;
};

// The root value (an Object for a class root, a ValueList for a list or array root), or an error
// that says what is wrong and where ("at byte 312: ..." while reading records, or the member path,
// "SaveData.playerData[1].playerScriptData: ...", while matching them to the schema). Strings that
// are not valid UTF-8 are read with U+FFFD in place of each byte that does not belong to a valid
// sequence (.NET, too, reads them with replacement characters rather than failing).
Result<Value> ReadStream(const Schema& schema, const TypeRef& rootType, std::string_view bytes,
                         const ReadLimits& limits = {});

// DecodeBase64, then ReadStream: the save text form.
Result<Value> ReadText(const Schema& schema, const TypeRef& rootType, std::string_view text,
                       const ReadLimits& limits = {});

}  // namespace fw::nrbf
