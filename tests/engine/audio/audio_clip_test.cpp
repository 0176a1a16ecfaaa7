/*
 * Checks that audio bytes become clips of interleaved float samples, and that bad input gives a
 * null clip and a logged error instead of a crash. WAV input is built in memory: small writers
 * append little-endian fields to a byte vector, which is then wrapped in chunk and RIFF headers,
 * so a test can break one field and leave the rest valid. Ogg input starts from an encoded file
 * beside this source, which tests cut or overwrite. Errors are observed by swapping the log sink
 * for the life of a capture object, so nested captures must end in reverse order of creation.
 */
#include "engine/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records errors logged while it lives.
class ErrorCapture {
  public:
    ErrorCapture() {
        // SetLogSink hands back the sink it replaces, which the destructor reinstalls. The lambda
        // holds this, so the object must stay at one address while its sink is installed.
        previous_ = SetLogSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error) errors.emplace_back(m);
        });
    }
    ~ErrorCapture() { SetLogSink(previous_); }
    std::vector<std::string> errors;

  private:
    LogSink previous_;
};

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. Bits above the low 16
// are dropped.
void PutU16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
    // Byte by byte: GCC's -O2 overflow check misreads a ranged insert into an empty vector.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
// The size field holds the body's own length; the pad byte that keeps chunks on even offsets is
// not counted. A 5-byte body is stored with size 5 but takes 4 + 4 + 5 + 1 = 14 bytes.
void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
    PutTag(b, tag);
    PutU32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) b.push_back(0);
}

// Tests fill this by position, as in {1, 2, 8000, 16}, so reordering the fields would silently
// change what those headers say. The defaults describe 16-bit mono PCM.
struct WavFmt {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    int blockAlign = -1;  // -1: derived from channels and bits
};

Bytes FmtBody(const WavFmt& f) {
    Bytes b;
    // Only a negative value asks for derivation, so an explicit 0 reaches the header as a broken
    // alignment. Stereo 16-bit derives 2 * 16 / 8 = 4 bytes per frame.
    unsigned align = f.blockAlign >= 0 ? unsigned(f.blockAlign) : f.channels * f.bits / 8;
    PutU16(b, f.tag);
    PutU16(b, f.channels);
    PutU32(b, f.rate);
    // Bytes per second, in 32-bit unsigned arithmetic: 22050 * 4 = 88200, while the absurd rate
    // used below simply wraps.
    PutU32(b, f.rate * align);
    PutU16(b, align);
    PutU16(b, f.bits);
    return b;
}

// The extensible header: the plain format tag moves into the sub-format GUID.
Bytes ExtensibleFmtBody(unsigned subFormat, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes b = FmtBody({0xFFFE, channels, rate, bits});
    // Counts the bytes that follow this field: 2 for the bits, 4 for the mask, 2 for the
    // sub-format and 14 for the GUID tail. With the 16 plain bytes and this field, the body comes
    // to 40.
    PutU16(b, 22);
    PutU16(b, bits);
    // The speaker mask has one bit set per channel: 3 sets two bits for stereo, 4 sets one for
    // mono.
    PutU32(b, channels == 2 ? 3 : 4);
    PutU16(b, subFormat);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guidTail, guidTail + 14);
    return b;
}

Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves but counts "WAVE", hence the
    // 4. With no chunks the file is 12 bytes long and says 4.
    PutU32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// With a plain 16-byte format body the sample data starts at byte 12 + 8 + 16 + 8 = 44, which the
// header corruption test relies on.
Bytes Wav(const Bytes& fmtBody, const Bytes& data) {
    Bytes chunks;
    PutChunk(chunks, "fmt ", fmtBody);
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

Bytes FloatBytes(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t u;
        // Copies the bit pattern, so NaN and infinity reach the file intact, and PutU32 then fixes
        // the byte order.
        std::memcpy(&u, &v, 4);
        PutU32(b, u);
    }
    return b;
}

Bytes DoubleBytes(std::initializer_list<double> values) {
    Bytes b;
    for (double v : values) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        // The low half goes first so that the two 32-bit writes form one little-endian 64-bit
        // value.
        PutU32(b, static_cast<std::uint32_t>(u));
        PutU32(b, static_cast<std::uint32_t>(u >> 32));
    }
    return b;
}

// The expected values are interleaved, so their count is frames times channels.
struct FormatCase {
    const char* name;
    Bytes fmt;
    Bytes data;
    int channels;
    std::vector<float> expected;
};

TEST(AudioClipWav, DecodesEverySampleFormatToUnitFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Integers are scaled by half their range, so the lowest value maps to -1 and the highest
    // falls just short of 1. Unsigned 8-bit is centred on 128: 0xC0 gives (192 - 128) / 128 = 0.5.
    // In 16 bits 0x4000 gives 16384 / 32768 = 0.5. The partial-frame case has 9 bytes at 4 per
    // frame: two whole frames and one byte to drop.
    const FormatCase cases[] = {
        {"u8", FmtBody({1, 1, 8000, 8}), {0x00, 0x80, 0xFF, 0xC0}, 1, {-1.0f, 0.0f, 127 / 128.0f, 0.5f}},
        {"s16",
         FmtBody({1, 1, 8000, 16}),
         {0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF},
         1,
         {-1.0f, 0.0f, 0.5f, -1 / 32768.0f}},
        {"s24",
         FmtBody({1, 1, 8000, 24}),
         {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF},
         1,
         {-1.0f, 0.5f, -1 / 8388608.0f}},
        {"s32",
         FmtBody({1, 1, 8000, 32}),
         {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xC0},
         1,
         {-1.0f, -0.5f}},
        {"f32 with non-finite samples",
         FmtBody({3, 1, 8000, 32}),
         FloatBytes({0.25f, -0.75f, nan, inf}),
         1,
         {0.25f, -0.75f, 0.0f, 0.0f}},
        {"f64", FmtBody({3, 1, 8000, 64}), DoubleBytes({0.125, -1.0}), 1, {0.125f, -1.0f}},
        {"stereo s16, partial last frame dropped",
         FmtBody({1, 2, 8000, 16}),
         {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0, 0x12},
         2,
         {0.5f, -0.5f, 0.25f, -0.25f}},
        {"extensible s16", ExtensibleFmtBody(1, 2, 8000, 16), {0x00, 0x40, 0x00, 0xC0}, 2, {0.5f, -0.5f}},
        {"extensible f32", ExtensibleFmtBody(3, 1, 8000, 32), FloatBytes({-0.5f}), 1, {-0.5f}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::LoadBytes(Wav(c.fmt, c.data), c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        // A clip counts frames here, not single values: four expected values in stereo make two
        // samples.
        EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size()) / c.channels);
        // A fatal check, because the loop below indexes the clip's data by the expected count.
        ASSERT_EQ(clip->data().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(clip->data()[i], c.expected[i]) << i;
    }
}

TEST(AudioClipWav, WalksChunksInAnyOrderAndSkipsUnknownOnes) {
    Bytes pcm = {0x00, 0x40, 0x00, 0xC0};
    Bytes chunks;
    PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size: padded
    PutChunk(chunks, "data", pcm);                        // data before fmt is legal
    PutChunk(chunks, "fmt ", FmtBody({1, 1, 44100, 16}));
    PutChunk(chunks, "cue ", Bytes(7, 0));
    // The RIFF size is fixed here, so the chunk appended next also lies beyond the end that the
    // header declares.
    Bytes wav = Riff(chunks);
    // A trailing metadata chunk cut short must not cost the sound.
    PutTag(wav, "id3 ");
    // Claims 1000 bytes although only one follows.
    PutU32(wav, 1000);
    wav.push_back(1);

    ErrorCapture capture;
    auto clip = AudioClip::LoadBytes(wav, "chunks");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 2);
    // The arguments are frame, then channel. The second frame is 0xC000, or -16384 / 32768.
    EXPECT_FLOAT_EQ(clip->Sample(1, 0), -0.5f);
    EXPECT_DOUBLE_EQ(clip->length(), 2.0 / 44100);
}

TEST(AudioClipWav, RejectsBrokenHeadersWithALoggedError) {
    Bytes pcm(8, 0);
    Bytes fmtTooShort = FmtBody({});
    // Cuts the 16-byte body just before its last field, the bits per sample.
    fmtTooShort.resize(14);
    Bytes extensibleTooShort = FmtBody({0xFFFE, 1, 8000, 16});
    // Grows the 16-byte body by two zero bytes, which leaves no room for a sub-format.
    extensibleTooShort.resize(18);
    Bytes fmtOverrun;
    PutTag(fmtOverrun, "fmt ");
    // The chunk's body starts at byte 20 of the file, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits,
    // so a bounds check that adds in that width would let this size through.
    PutU32(fmtOverrun, 0xFFFFFFF0u);
    fmtOverrun.resize(40, 0);
    Bytes onlyFmt, onlyData;
    PutChunk(onlyFmt, "fmt ", FmtBody({}));
    PutChunk(onlyData, "data", pcm);
    Bytes dataOverrun;
    PutChunk(dataOverrun, "fmt ", FmtBody({}));
    PutTag(dataOverrun, "data");
    // Promises 100 bytes where 8 follow. Unlike a cut metadata chunk, a cut data chunk costs the
    // whole clip.
    PutU32(dataOverrun, 100);
    dataOverrun.insert(dataOverrun.end(), pcm.begin(), pcm.end());

    // Where a fifth format value is given, it either is the fault or keeps the alignment plausible
    // so that the named fault stands alone. Zero channels would otherwise derive an alignment of
    // 0, which is a separate case.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not audio", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}},
        {"RIFF but not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"header only", Riff({})},
        {"no fmt chunk", Riff(onlyData)},
        {"no data chunk", Riff(onlyFmt)},
        {"fmt chunk too short", Wav(fmtTooShort, pcm)},
        {"fmt size past the end", Riff(fmtOverrun)},
        {"data size past the end", Riff(dataOverrun)},
        {"zero channels", Wav(FmtBody({1, 0, 8000, 16, 2}), pcm)},
        {"three channels", Wav(FmtBody({1, 3, 8000, 16}), Bytes(12, 0))},
        {"zero sample rate", Wav(FmtBody({1, 1, 0, 16}), pcm)},
        {"absurd sample rate", Wav(FmtBody({1, 1, 0xFFFFFFFFu, 16}), pcm)},
        {"12-bit integers", Wav(FmtBody({1, 1, 8000, 12, 2}), pcm)},
        {"16-bit floats", Wav(FmtBody({3, 1, 8000, 16}), pcm)},
        {"zero block align", Wav(FmtBody({1, 1, 8000, 16, 0}), pcm)},
        {"block align too small", Wav(FmtBody({1, 2, 8000, 16, 2}), pcm)},
        {"compressed format", Wav(FmtBody({2, 1, 8000, 4, 1}), pcm)},
        {"extensible header too short", Wav(extensibleTooShort, pcm)},
        {"extensible with compressed sub-format", Wav(ExtensibleFmtBody(2, 1, 8000, 16), pcm)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A fresh capture for each case, so exactly one error has to come from this load alone.
        ErrorCapture capture;
        EXPECT_EQ(AudioClip::LoadBytes(bytes, name), nullptr);
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_NE(capture.errors[0].find(name), std::string::npos) << "the error names the clip";
    }
}

TEST(AudioClipWav, EveryTruncationIsRejectedAndNoCorruptHeaderCrashes) {
    Bytes pcm;
    for (int i = 0; i < 32; ++i) PutU16(pcm, static_cast<unsigned>(i * 1000));
    const Bytes wav = Wav(FmtBody({1, 2, 22050, 16}), pcm);
    // Shows that the uncut file loads; without this the rejections below could pass for the wrong
    // reason.
    ASSERT_NE(AudioClip::LoadBytes(wav, "whole"), nullptr);

    ErrorCapture capture;
    // The file is 44 + 64 = 108 bytes, so the longest prefix lacks just one byte of sample data
    // and must still fail.
    for (std::size_t n = 0; n < wav.size(); ++n) {
        Bytes prefix(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(AudioClip::LoadBytes(prefix, "prefix"), nullptr) << n << " bytes";
    }
    // Overwrite each header byte with hostile values; run under the sanitizers this catches overreads.
    for (std::size_t i = 0; i < 44; ++i) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
            Bytes corrupt = wav;
            corrupt[i] = value;
            auto clip = AudioClip::LoadBytes(corrupt, "corrupt");
            // Some overwritten bytes can still leave a legal header, so either outcome passes, but
            // a clip that does come back must be consistent with itself.
            if (clip) {
                EXPECT_TRUE(clip->channels() == 1 || clip->channels() == 2);
                EXPECT_EQ(clip->data().size(), std::size_t(clip->samples()) * clip->channels());
            }
        }
    }
}

TEST(AudioClipFile, NamesTheClipAfterTheFileAndReportsMissingFiles) {
    auto dir = std::filesystem::temp_directory_path() / "fw_audio_clip_test";
    std::filesystem::create_directories(dir);
    Bytes wav = Wav(FmtBody({1, 1, 8000, 8}), {0x80, 0x80});
    {
        // The inner scope closes the stream, which flushes the file before it is loaded.
        std::ofstream out(dir / "door_creak.wav", std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    auto clip = AudioClip::LoadFile((dir / "door_creak.wav").string());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "door_creak");
    EXPECT_EQ(clip->samples(), 2);

    // Starts after the successful load, so the single error counted belongs to the missing file.
    ErrorCapture capture;
    EXPECT_EQ(AudioClip::LoadFile((dir / "missing.wav").string()), nullptr);
    EXPECT_EQ(capture.errors.size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(AudioClipSamples, ValidatesLayout) {
    ErrorCapture capture;
    // Three values cannot be split into whole stereo frames.
    EXPECT_EQ(AudioClip::FromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 8000), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("quad", {0, 0, 0, 0}, 4, 8000), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("no rate", {0}, 1, 0), nullptr);
    EXPECT_EQ(capture.errors.size(), 3u);
    auto clip = AudioClip::FromSamples("ok", {0.5f, std::nanf(""), 0.25f, 0.0f}, 2, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 2);
    // The NaN given for the first frame's right channel is stored as silence.
    EXPECT_EQ(clip->Sample(0, 1), 0.0f);
    EXPECT_EQ(clip->Sample(1, 0), 0.25f);
}

// The fixture is 5513 frames of stereo at 22050 Hz: a 441 Hz sine of amplitude 0.5 on the left
// (exactly 50 frames per period) and silence on the right, encoded with libvorbis at low quality.
Bytes ReadFixture() {
    auto path = std::filesystem::path(__FILE__).parent_path() / "tone_441hz_left.ogg";
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(AudioClipOgg, DecodesAStereoToneFixture) {
    Bytes ogg = ReadFixture();
    ASSERT_FALSE(ogg.empty());
    auto clip = AudioClip::LoadBytes(ogg, "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 5513);

    // Skip the encoder's start-up frames, then compare against the sine it was made from.
    double leftErr = 0, rightEnergy = 0, leftEnergy = 0;
    int count = 0;
    for (int f = 1000; f < 5000; ++f, ++count) {
        double expected = 0.5 * std::sin(2 * std::numbers::pi * 441.0 * f / 22050.0);
        leftErr += std::abs(clip->Sample(f, 0) - expected);
        leftEnergy += clip->Sample(f, 0) * clip->Sample(f, 0);
        rightEnergy += clip->Sample(f, 1) * clip->Sample(f, 1);
    }
    // The 4000 frames compared span 80 whole periods, so the RMS of the sine is its amplitude over
    // the square root of 2, about 0.354.
    EXPECT_NEAR(std::sqrt(leftEnergy / count), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_LT(leftErr / count, 0.02);
    EXPECT_LT(std::sqrt(rightEnergy / count), 0.01);
}

TEST(AudioClipOgg, CorruptOrTruncatedStreamsFailCleanly) {
    Bytes ogg = ReadFixture();
    ASSERT_FALSE(ogg.empty());
    {
        ErrorCapture capture;
        Bytes junk = {'O', 'g', 'g', 'S'};
        // Keeps the valid page tag and fills the other 196 bytes with junk, so the data looks like
        // Ogg only at its start.
        junk.resize(200, 0x5A);
        EXPECT_EQ(AudioClip::LoadBytes(junk, "junk"), nullptr);
        EXPECT_EQ(AudioClip::LoadBytes(Bytes(ogg.begin(), ogg.begin() + 60), "headers cut"), nullptr);
        EXPECT_EQ(capture.errors.size(), 2u);
    }
    // Lengths in the comment header that do not fit its packet; the decoder itself would write out of
    // bounds on these. Offsets are into the fixture: vendor length, comment count, first comment length.
    const std::pair<std::size_t, std::uint32_t> lengths[] = {
        {107, 0xFFFFFFFFu}, {107, 0x7FFFFFF0u}, {107, 91}, {163, 0x40000001u}, {163, 30}, {167, 0xFFFFFFF8u}};
    for (const auto& [offset, value] : lengths) {
        SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << value);
        Bytes crafted = ogg;
        // Writes the value low byte first over the four bytes at the offset, leaving the file's
        // length unchanged.
        for (int i = 0; i < 4; ++i) crafted[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        ErrorCapture capture;
        EXPECT_EQ(AudioClip::LoadBytes(crafted, "crafted"), nullptr);
        EXPECT_EQ(capture.errors.size(), 1u);
    }

    // Cuts and damage either fail or give a valid, shorter clip; never a crash or a leak. Every byte of
    // the identification and comment pages is damaged, then samples of the rest.
    ErrorCapture quiet;
    for (std::size_t cut = ogg.size() / 2; cut < ogg.size(); cut += 97) {
        auto clip =
            AudioClip::LoadBytes(Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(cut)), "cut");
        if (clip) {
            EXPECT_LE(clip->samples(), 5513);
        }
    }
    // Steps through each of the first 200 bytes, then every 61st. The odd step makes the index
    // alternate between odd and even, so both damage patterns below are still used.
    for (std::size_t i = 0; i < ogg.size(); i += i < 200 ? 1 : 61) {
        Bytes damaged = ogg;
        // Odd offsets get a single flipped bit, even ones four.
        damaged[i] ^= i % 2 ? 0x01 : 0xA5;
        auto clip = AudioClip::LoadBytes(damaged, "damaged");
        if (clip) {
            EXPECT_EQ(clip->data().size(), std::size_t(clip->samples()) * clip->channels());
        }
    }
}

}  // namespace
}  // namespace engine
