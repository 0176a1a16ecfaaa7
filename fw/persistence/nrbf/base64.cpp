#include "fw/persistence/nrbf/base64.h"

#include <array>
#include <cstdint>

namespace fw::nrbf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    out.resize((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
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
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int have = 0;  // sextets in acc
    int pads = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t v = kTable[static_cast<unsigned char>(text[i])];
        if (v == kSpace) continue;
        if (v == kBad)
            return Result<std::string>::Failure("Base64 text holds an invalid character at " +
                                                std::to_string(i));
        if (v == kPad) {
            ++pads;
            continue;
        }
        if (pads > 0) return Result<std::string>::Failure("Base64 text continues after its padding");
        acc = (acc << 6) | v;
        if (++have == 4) {
            out.push_back(static_cast<char>(acc >> 16));
            out.push_back(static_cast<char>(acc >> 8));
            out.push_back(static_cast<char>(acc));
            acc = 0;
            have = 0;
        }
    }
    // have: 0 (complete), 2 (one byte), 3 (two bytes); 1 cannot occur in Base64.
    if (have == 1 || (have == 0 && pads > 0) || pads > 2 || (have != 0 && pads != 0 && have + pads != 4))
        return Result<std::string>::Failure("Base64 text has an invalid length or padding");
    if (have == 2) out.push_back(static_cast<char>(acc >> 4));
    if (have == 3) {
        out.push_back(static_cast<char>(acc >> 10));
        out.push_back(static_cast<char>(acc >> 2));
    }
    return Result<std::string>::Success(std::move(out));
}

}  // namespace fw::nrbf
