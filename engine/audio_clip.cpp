/*
 * Turns WAV or Ogg Vorbis bytes, or samples made in code, into immutable clips of interleaved
 * floats. LoadFile reads a file whole and hands it to LoadBytes, which picks DecodeWav or
 * DecodeVorbis from the leading bytes. Both return a Decoded, or an empty optional once the reason
 * has been logged through Fail. Layout and length are checked before a clip is built, so the
 * constructor can divide by the channel count and keep the frame count in an int. FromSamples
 * applies the same limits without a decoder. No state is kept between calls.
 */
#include "engine/audio_clip.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/finite.h"
#include "engine/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// Files bigger than this are refused before reading: no legal clip needs that much input.
constexpr std::uintmax_t kMaxClipFileBytes = std::uintmax_t{1} << 30;

// The empty results returned after this call carry no reason, so a new early return needs its own
// Fail or the load will fail without a trace in the log.
void Fail(std::string_view name, std::string_view why) {
    LogError("audio clip '" + std::string(name) + "': " + std::string(why));
}

// Combining single bytes gives the little-endian value on any host and needs no alignment of p.
// Bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more shifted by
// 24 as an int would run into the sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A decoded sample that is not a number plays as silence.
float Finite(float v) {
    return FiniteOr(v, 0.0f);
}

// What both decoders hand to LoadBytes: whole frames of interleaved samples, with a channel count
// and rate that have passed ValidLayout.
struct Decoded {
    std::vector<float> samples;
    int channels = 0;
    int frequency = 0;
};

// The rate is a long long so that an unsigned 32-bit header value arrives unchanged: 4294967295 is
// refused as too high instead of turning into -1. After a true result the rate fits an int, which
// the casts in both decoders rely on.
bool ValidLayout(std::string_view name, int channels, long long frequency) {
    if (channels < 1 || channels > 2) {
        Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo are supported");
        return false;
    }
    if (frequency < 1 || frequency > kMaxClipFrequency) {
        Fail(name, "has an invalid sample rate of " + std::to_string(frequency) + " Hz");
        return false;
    }
    return true;
}

// ---- WAV ----------------------------------------------------------------------------------------

enum class WavSampleKind { Int, Float };

// Once ParseWavFormat has returned one of these, blockAlign equals channels * bits / 8 and is at
// least 1, so DecodeWav may divide by it.
struct WavFormat {
    WavSampleKind kind = WavSampleKind::Int;
    int channels = 0;
    std::uint32_t frequency = 0;
    int bits = 0;  // container size of one sample
    int blockAlign = 0;
};

constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

// Reads the fields at their fixed offsets, settles the sample kind and width, then the layout, and
// compares the block alignment last. By then bits is a multiple of 8, so the division in that
// comparison is exact.
std::optional<WavFormat> ParseWavFormat(std::span<const std::uint8_t> fmt, std::string_view name) {
    if (fmt.size() < 16) {
        Fail(name, "WAV format chunk is too short");
        return std::nullopt;
    }
    std::uint16_t tag = ReadU16(&fmt[0]);
    WavFormat f;
    f.channels = ReadU16(&fmt[2]);
    f.frequency = ReadU32(&fmt[4]);
    f.blockAlign = ReadU16(&fmt[12]);
    f.bits = ReadU16(&fmt[14]);
    if (tag == kWaveExtensible) {
        // cbSize (2), valid bits (2), channel mask (4), then the sub-format GUID whose first two bytes
        // are the plain format tag.
        if (fmt.size() < 40 || ReadU16(&fmt[16]) < 22) {
            Fail(name, "WAV extensible format chunk is too short");
            return std::nullopt;
        }
        // From here on an extensible header is handled like a plain one, so one set of width
        // checks serves both. A sub-format that is neither PCM nor float falls through to the
        // refusal below.
        tag = ReadU16(&fmt[24]);
    }
    if (tag == kWavePcm) {
        f.kind = WavSampleKind::Int;
        if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) {
            Fail(name, "WAV integer samples of " + std::to_string(f.bits) + " bits are not supported");
            return std::nullopt;
        }
    } else if (tag == kWaveFloat) {
        f.kind = WavSampleKind::Float;
        if (f.bits != 32 && f.bits != 64) {
            Fail(name, "WAV float samples of " + std::to_string(f.bits) + " bits are not supported");
            return std::nullopt;
        }
    } else {
        Fail(name, "WAV sample format " + std::to_string(tag) + " is not supported (PCM or float only)");
        return std::nullopt;
    }
    if (!ValidLayout(name, f.channels, f.frequency)) return std::nullopt;
    // Frames are read with this stride, so it must be exactly one sample per channel.
    if (f.blockAlign != f.channels * f.bits / 8) {
        // For 16-bit stereo the alignment has to be 2 * 16 / 8 = 4 bytes; a header that declares 6
        // ends up here.
        Fail(name, "WAV block alignment " + std::to_string(f.blockAlign) + " does not match " +
                       std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");
        return std::nullopt;
    }
    return f;
}

// The caller guarantees bits / 8 readable bytes at p. Integers are divided by half their range, so
// 16-bit -32768 gives exactly -1 and 32767 about 0.99997. Float samples are passed on unscaled and
// may lie outside -1..1.
float DecodeWavSample(const std::uint8_t* p, const WavFormat& f) {
    if (f.kind == WavSampleKind::Float) {
        if (f.bits == 32) {
            std::uint32_t u = ReadU32(p);
            float v;
            // Copying the bits is the well-defined way to view an integer as a float; a pointer
            // cast would break the aliasing rules.
            std::memcpy(&v, &u, sizeof v);
            return Finite(v);
        }
        std::uint64_t u = ReadU32(p) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &u, sizeof v);
        return Finite(static_cast<float>(v));
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // Bytes FF FF FF form 0x00FFFFFF. Shifted up by 8 that is 0xFFFFFF00, or -256, and
            // shifting back down gives -1 rather than 16777215.
            std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16);
            std::int32_t s = static_cast<std::int32_t>(u << 8) >> 8;  // sign-extend bit 23
            return static_cast<float>(s) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(ReadU32(p))) /
                                      2147483648.0);
    }
}

// First walks the chunks to find 'fmt ' and 'data', in whichever order they come, and only then
// interprets them. Until the output is allocated it keeps just views into the caller's bytes.
std::optional<Decoded> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() < 12) {
        Fail(name, "WAV header is truncated");
        return std::nullopt;
    }
    // The RIFF size is often wrong in files written by streaming tools; the chunks themselves are
    // checked against the real end of the bytes instead.
    std::optional<std::span<const std::uint8_t>> fmtChunk, dataChunk;
    std::size_t pos = 12;
    // pos never passes bytes.size(), so the unsigned subtraction cannot wrap. Fewer than 8 bytes
    // left cannot hold a chunk header and end the walk.
    while (bytes.size() - pos >= 8) {
        const std::uint8_t* header = &bytes[pos];
        std::uint64_t size = ReadU32(header + 4);
        std::size_t body = pos + 8;
        bool isFmt = std::memcmp(header, "fmt ", 4) == 0;
        bool isData = std::memcmp(header, "data", 4) == 0;
        // The declared size is compared with what is left instead of being added to body, so a
        // huge value cannot overflow the sum.
        if (size > bytes.size() - body) {
            if (isFmt || isData) {
                Fail(name, std::string("WAV '") + (isFmt ? "fmt " : "data") + "' chunk runs past the end (" +
                               std::to_string(size) + " bytes declared, " +
                               std::to_string(bytes.size() - body) + " present)");
                return std::nullopt;
            }
            // A broken trailing metadata chunk does not spoil the sound before it.
            LogWarning("audio clip '" + std::string(name) +
                       "': WAV chunk runs past the end; ignoring the rest");
            break;
        }
        auto chunk = bytes.subspan(body, static_cast<std::size_t>(size));
        // The first chunk of each kind counts; later duplicates are skipped.
        if (isFmt && !fmtChunk) fmtChunk = chunk;
        if (isData && !dataChunk) dataChunk = chunk;
        // Chunks are padded to an even size; a missing final pad byte is tolerated.
        pos = body + static_cast<std::size_t>(size);
        // A 5-byte chunk whose body starts at 20 ends at 25, and the next header is looked for at
        // 26.
        if ((size & 1) != 0 && pos < bytes.size()) ++pos;
    }
    if (!fmtChunk) {
        Fail(name, "WAV has no 'fmt ' chunk");
        return std::nullopt;
    }
    if (!dataChunk) {
        Fail(name, "WAV has no 'data' chunk");
        return std::nullopt;
    }
    auto format = ParseWavFormat(*fmtChunk, name);
    if (!format) return std::nullopt;

    // Division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames and leave 2
    // bytes unused.
    std::size_t frames = dataChunk->size() / static_cast<std::size_t>(format->blockAlign);
    if (frames > static_cast<std::size_t>(kMaxClipFrames)) {
        Fail(name, "WAV is longer than the clip limit");
        return std::nullopt;
    }
    std::size_t count = frames * static_cast<std::size_t>(format->channels);
    std::vector<float> samples(count);
    const std::uint8_t* p = dataChunk->data();
    std::size_t step = static_cast<std::size_t>(format->bits / 8);
    for (std::size_t i = 0; i < count; ++i, p += step) samples[i] = DecodeWavSample(p, *format);
    return Decoded{std::move(samples), format->channels, static_cast<int>(format->frequency)};
}

// ---- Ogg Vorbis ---------------------------------------------------------------------------------

// Ogg input above this is refused; it keeps every size the decoder computes far from int overflow.
constexpr std::size_t kMaxOggBytes = std::size_t{1} << 28;
// The decoder takes all its memory from one arena, grown on demand up to this size. An arena cannot
// leak when the decoder gives up halfway, and it bounds what a hostile setup header can claim.
constexpr std::size_t kMinVorbisArena = std::size_t{1} << 18;
constexpr std::size_t kMaxVorbisArena = std::size_t{1} << 25;

// Reassembles the first `wanted` packets of an Ogg stream from its pages. Stops early (returning
// fewer) when the bytes end or stop looking like Ogg pages.
std::vector<std::vector<std::uint8_t>> OggHeaderPackets(std::span<const std::uint8_t> bytes,
                                                        std::size_t wanted) {
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<std::uint8_t> current;
    std::size_t pos = 0;
    // An Ogg page header has 27 fixed bytes, the last of which counts the segment lengths that
    // follow, so all 27 must be present before that count is read.
    while (packets.size() < wanted && bytes.size() - pos >= 27 && std::memcmp(&bytes[pos], "OggS", 4) == 0) {
        std::size_t segments = bytes[pos + 26];
        std::size_t data = pos + 27 + segments;
        if (data > bytes.size()) break;
        for (std::size_t i = 0; i < segments && packets.size() < wanted; ++i) {
            std::size_t length = bytes[pos + 27 + i];
            if (length > bytes.size() - data) return packets;
            current.insert(current.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                           bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
            data += length;
            // A length of 255 means the packet goes on in the next segment, perhaps on the next
            // page, which is why current outlives the page loop. A 300-byte packet is stored as
            // 255, 45 and a 510-byte one as 255, 255, 0.
            if (length < 255) {
                packets.push_back(std::move(current));
                current.clear();
            }
        }
        pos = data;
    }
    return packets;
}

// The decoder trusts the length fields of the comment header, and a bad one makes it write out of
// bounds. The comments are not needed, so the header is only checked: every length must fit.
bool VorbisCommentsFit(const std::vector<std::uint8_t>& p) {
    // Walks the layout of the packet: vendor length and text, entry count, then a length and text
    // per entry. pos moves only past bytes shown to exist, so the subtractions from p.size()
    // cannot wrap.
    if (p.size() < 7 || p[0] != 3 || std::memcmp(&p[1], "vorbis", 6) != 0) return true;  // decoder rejects it
    std::size_t pos = 7;
    auto length = [&](std::uint64_t* out) {
        if (p.size() - pos < 4) return false;
        *out = ReadU32(&p[pos]);
        pos += 4;
        return true;
    };
    std::uint64_t vendor = 0, count = 0;
    if (!length(&vendor) || vendor > p.size() - pos) return false;
    pos += static_cast<std::size_t>(vendor);
    // Each entry takes at least its own 4-byte length, so 40 remaining bytes allow at most 10
    // entries. This also bounds the loop below.
    if (!length(&count) || count > (p.size() - pos) / 4) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t n = 0;
        if (!length(&n) || n > p.size() - pos) return false;
        pos += static_cast<std::size_t>(n);
    }
    return true;
}

// Lets the handle close the decoder on the early returns as well.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using VorbisHandle = std::unique_ptr<stb_vorbis, VorbisCloser>;

// Checks the headers, opens the decoder with a growing arena, then pulls samples in chunks. The
// decoder reads the input in place, so bytes must stay alive until the handle is closed.
std::optional<Decoded> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() > kMaxOggBytes) {
        Fail(name, "Ogg data is too large");
        return std::nullopt;
    }
    // The comment header is the second packet of a Vorbis stream, so two packets are enough.
    auto headers = OggHeaderPackets(bytes, 2);
    if (headers.size() < 2) {
        Fail(name, "Ogg Vorbis headers are truncated or damaged");
        return std::nullopt;
    }
    if (!VorbisCommentsFit(headers[1])) {
        Fail(name, "Ogg Vorbis comment header has impossible lengths");
        return std::nullopt;
    }

    // Declared before the handle so that it is destroyed after it: the open decoder lives inside
    // this memory, which must not be resized once opening has succeeded.
    std::vector<char> arena(kMinVorbisArena);
    VorbisHandle vorbis;
    int error = 0;
    for (;;) {
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        vorbis.reset(stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc));
        // Only running out of memory is worth another try. Doubling from 256 KiB reaches the 32
        // MiB cap after 7 steps; the handle is null at each resize, so nothing points into the old
        // arena.
        if (vorbis || error != VORBIS_outofmem || arena.size() >= kMaxVorbisArena) break;
        arena.assign(arena.size() * 2, 0);
    }
    if (!vorbis) {
        Fail(name, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
        return std::nullopt;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (!ValidLayout(name, info.channels, info.sample_rate)) return std::nullopt;

    std::vector<float> samples;
    constexpr int kChunkFrames = 4096;
    float chunk[kChunkFrames * 2];
    for (;;) {
        int got = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, chunk,
                                                           kChunkFrames * info.channels);
        if (got <= 0) break;
        // got counts frames, not floats, hence the division here and the multiplication below.
        // Checking before appending keeps samples within the limit.
        if (samples.size() / static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(got) >
            static_cast<std::size_t>(kMaxClipFrames)) {
            Fail(name, "Ogg stream is longer than the clip limit");
            return std::nullopt;
        }
        for (int i = 0; i < got * info.channels; ++i) samples.push_back(Finite(chunk[i]));
    }
    // An error after some sound was decoded keeps that sound. No samples and no error gives a clip
    // of zero frames.
    if (samples.empty() && stb_vorbis_get_error(vorbis.get()) != 0) {
        Fail(name, "Ogg Vorbis stream could not be decoded (decoder error " +
                       std::to_string(stb_vorbis_get_error(vorbis.get())) + ")");
        return std::nullopt;
    }
    return Decoded{std::move(samples), info.channels, static_cast<int>(info.sample_rate)};
}

}  // namespace

// The frame count is taken from data_, since the parameter has been moved from by then; that needs
// data_ to be declared before frames_. channels must not be zero.
AudioClip::AudioClip(Key, std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<std::size_t>(channels))) {}

AudioClipPtr AudioClip::LoadBytes(std::span<const std::uint8_t> bytes, std::string_view nameHint) {
    std::optional<Decoded> decoded;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        decoded = DecodeWav(bytes, nameHint);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        decoded = DecodeVorbis(bytes, nameHint);
    } else {
        Fail(nameHint, bytes.empty() ? "no data" : "not a WAV or Ogg Vorbis file");
    }
    if (!decoded) return nullptr;
    return std::make_shared<const AudioClip>(Key{}, std::string(nameHint), std::move(decoded->samples),
                                             decoded->channels, decoded->frequency);
}

AudioClipPtr AudioClip::LoadFile(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Fail(path, "cannot read file: " + ec.message());
        return nullptr;
    }
    if (size > kMaxClipFileBytes) {
        Fail(path, "file is too large");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    // If the file shrank after its size was queried, the read comes up short and the load fails.
    // An empty file gets through here and is refused by LoadBytes as having no data.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Fail(path, "cannot read file");
        return nullptr;
    }
    return LoadBytes(bytes, std::filesystem::path(path).stem().string());
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                    int frequency) {
    // Must come first, because the checks below divide by the channel count.
    if (!ValidLayout(name, channels, frequency)) return nullptr;
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Fail(name, "sample count is not a whole number of frames");
        return nullptr;
    }
    if (interleaved.size() / static_cast<std::size_t>(channels) > static_cast<std::size_t>(kMaxClipFrames)) {
        Fail(name, "is longer than the clip limit");
        return nullptr;
    }
    for (float& v : interleaved) v = Finite(v);
    return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(interleaved), channels,
                                             frequency);
}

}  // namespace engine
