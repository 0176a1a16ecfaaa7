/*
 * Converts bytes to Base64 text and back through lookup tables computed at compile time. Encoding
 * turns three bytes at a time into two character pairs, then pads the tail. Decoding has a fast
 * loop for whole groups and a slower one that takes over at the first group with a character
 * outside the alphabet, or for the last few characters, and reads the rest one character at a
 * time.
 */
#include "fw/persistence/nrbf/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace fw::nrbf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The three markers lie above 63, the largest sextet, so one table gives both the values and the
// character classes.
constexpr std::uint8_t kSpace = 0xFE;
constexpr std::uint8_t kPad = 0xFD;
constexpr std::uint8_t kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kBad;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) t[c] = kSpace;
    t['='] = kPad;
    return t;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

// The table again, shifted into place for each of the four characters of a group; an invalid
// character sets bit 24.
constexpr std::array<std::uint32_t, 256> MakeShifted(int shift) {
    std::array<std::uint32_t, 256> t{};
    // Valid sextets stay below bit 24 even at the largest shift, 63 << 18 being 0xFC0000, so a
    // single test on the four combined values finds an invalid character.
    for (int i = 0; i < 256; ++i) t[i] = kTable[i] < 64 ? std::uint32_t{kTable[i]} << shift : 0x01000000u;
    return t;
}

constexpr std::array<std::uint32_t, 256> kShift18 = MakeShifted(18);
constexpr std::array<std::uint32_t, 256> kShift12 = MakeShifted(12);
constexpr std::array<std::uint32_t, 256> kShift6 = MakeShifted(6);
constexpr std::array<std::uint32_t, 256> kShift0 = MakeShifted(0);

// Two output characters per twelve input bits.
struct PairTable {
    char chars[4096][2];
    constexpr PairTable() : chars{} {
        for (int i = 0; i < 4096; ++i) {
            chars[i][0] = kAlphabet[i >> 6];
            chars[i][1] = kAlphabet[i & 63];
        }
    }
};

constexpr PairTable kPairs;

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 1 to 3 bytes give 4 characters, 4 bytes give 8.
    out.resize((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(o, kPairs.chars[v >> 12], 2);
        std::memcpy(o + 2, kPairs.chars[v & 4095], 2);
        o += 4;
    }
    // One leftover byte gives two characters and two pads, two bytes give three and one. The byte
    // 0x4D makes v 0x4D0000, hence the sextets 19 and 16 and the text TQ==.
    if (i < n) {
        std::uint32_t v = std::uint32_t{in[i]} << 16;
        if (i + 1 < n) v |= std::uint32_t{in[i + 1]} << 8;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

Result<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    std::string problem = DecodeBase64Into(text, out);
    if (!problem.empty()) return Result<std::string>::Failure(std::move(problem));
    return Result<std::string>::Success(std::move(out));
}

std::string DecodeBase64Into(std::string_view text, std::string& out) {
    // An upper bound for the writes below, cut to the real length at the end. An error return
    // skips the cut, so `out` then holds nothing usable.
    out.resize(text.size() / 4 * 3 + 3);
    char* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Whole groups of four alphabet characters, the common case.
    while (i + 4 <= n) {
        std::uint32_t v = kShift18[in[i]] | kShift12[in[i + 1]] | kShift6[in[i + 2]] | kShift0[in[i + 3]];
        // The group is not consumed: i still points at its first character, and the slow loop
        // reads it again.
        if (v & 0x01000000u) break;
        *o++ = static_cast<char>(v >> 16);
        *o++ = static_cast<char>(v >> 8);
        *o++ = static_cast<char>(v);
        i += 4;
    }
    // The rest: white space, padding, the final group.
    std::uint32_t acc = 0;
    int have = 0;  // sextets in acc
    // Pads are counted here and judged together with `have` at the end: TQ and TQ== are accepted,
    // TQ= is not.
    int pads = 0;
    for (; i < n; ++i) {
        std::uint8_t v = kTable[in[i]];
        if (v == kSpace) continue;
        if (v == kBad) return "Base64 text holds an invalid character at " + std::to_string(i);
        if (v == kPad) {
            ++pads;
            continue;
        }
        if (pads > 0) return "Base64 text continues after its padding";
        acc = (acc << 6) | v;
        if (++have == 4) {
            *o++ = static_cast<char>(acc >> 16);
            *o++ = static_cast<char>(acc >> 8);
            *o++ = static_cast<char>(acc);
            acc = 0;
            have = 0;
        }
    }
    // have: 0 (complete), 2 (one byte), 3 (two bytes); 1 cannot occur in Base64.
    if (have == 1 || (have == 0 && pads > 0) || pads > 2 || (have != 0 && pads != 0 && have + pads != 4))
        return "Base64 text has an invalid length or padding";
    // Two sextets are 12 bits, the low 4 of them filler; three are 18 bits with 2 of filler.
    if (have == 2) *o++ = static_cast<char>(acc >> 4);
    if (have == 3) {
        *o++ = static_cast<char>(acc >> 10);
        *o++ = static_cast<char>(acc >> 2);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return "";
}

}  // namespace fw::nrbf
