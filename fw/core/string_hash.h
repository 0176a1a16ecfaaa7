// A fixed 32-bit string hash for identifiers that end up in save files.
//
// The standard library's hashes may differ between builds and runs, which would change saved IDs;
// this one is FNV-1a (32-bit, offset basis 2166136261, prime 16777619) over the UTF-8 bytes of the
// text, so the same text gives the same value on every platform, build and run.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

constexpr std::uint32_t StableHash32(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace fw
