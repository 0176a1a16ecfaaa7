// Record and type codes of the binary serialisation stream, shared by the writer and the reader.
// Internal to the codec.
#pragma once

#include <cstdint>
#include <string_view>

#include "fw/persistence/nrbf/schema.h"

namespace fw::nrbf::wire {

enum Record : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

enum Primitive : std::uint8_t {
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
    kNullPrimitive = 17,
    kStringPrimitive = 18,
};

// Size in bytes of a fixed-size primitive; 0 for Char and Decimal (variable) and invalid codes.
constexpr int FixedSize(std::uint8_t p) {
    switch (p) {
        case kBoolean:
        case kByte:
        case kSByte:
            return 1;
        case kInt16:
        case kUInt16:
            return 2;
        case kInt32:
        case kUInt32:
        case kSingle:
            return 4;
        case kDouble:
        case kInt64:
        case kUInt64:
        case kTimeSpan:
        case kDateTime:
            return 8;
        default:
            return 0;
    }
}

// The header written by .NET's formatter: root object 1, header id -1, version 1.0.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kCoreLibrary =
    ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

}  // namespace fw::nrbf::wire

namespace fw::nrbf {

// The primitive type code of a primitive kind; 0 for a kind the stream carries as an object.
inline std::uint8_t PrimitiveCode(TypeKind k) {
    switch (k) {
        case TypeKind::Bool:
            return wire::kBoolean;
        case TypeKind::Int:
            return wire::kInt32;
        case TypeKind::Float:
            return wire::kSingle;
        case TypeKind::Double:
            return wire::kDouble;
        default:
            return 0;
    }
}

}  // namespace fw::nrbf
