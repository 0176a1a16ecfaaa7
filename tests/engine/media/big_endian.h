// Big-endian integers appended to a byte buffer, as the font and image file formats store them.
#pragma once

#include <cstdint>
#include <vector>

namespace fwtest {

inline void Append16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void Append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Append16(b, v >> 16);
    Append16(b, v & 0xFFFF);
}

}  // namespace fwtest
