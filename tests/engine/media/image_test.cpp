/*
 * Checks image encoding, decoding, file saving and pixel editing through round trips, malformed
 * input and known pixel values. Valid pictures come mostly from PatternImage, while the awkward
 * PNGs are built byte by byte: PngStart writes the signature and header, AddChunk adds further
 * chunks with a correct checksum, and Stored wraps pixel rows in a zlib stream without needing a
 * compressor. Tests of failures create a LogCapture before the calls they watch, because it counts
 * messages only while it lives. Tests that touch the disk share a fixture that gives each one a
 * fresh directory and removes it afterwards.
 */
#include "engine/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "big_endian.h"
#include "media_test_util.h"

namespace engine {
namespace {

using media_test::LogCapture;
using media_test::PatternImage;
namespace fs = std::filesystem;

// A file that cannot be opened yields an empty vector rather than an error, so comparing two
// results does not by itself prove that the file exists.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImagePng, RoundTripKeepsEveryByteIncludingAlpha) {
    // The pattern's alpha runs from 255 down to 93 at this size (255 - 12 * 13 - 6), so a codec
    // that dropped or premultiplied alpha would fail the exact comparison.
    const Image original = PatternImage(13, 7);  // odd sizes catch stride mistakes
    const std::vector<std::uint8_t> png = EncodePng(original);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(DecodePng(png), original);
    EXPECT_EQ(DecodeImage(png), original);
}

TEST(ImageJpeg, RoundTripIsCloseAndOpaque) {
    Image original(64, 48);
    // The gradients stay inside a byte (at most 252, 235 and 191), so there are no wrap-around
    // jumps that JPEG would blur. The source alpha of 100 makes sure that the 255 expected below
    // does not simply come from the input.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            original.SetPixel(x, y,
                              Rgba8{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                                    static_cast<std::uint8_t>(128 + x - y), 100});
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(original, 92);
    ASSERT_FALSE(jpeg.empty());
    const Image decoded = DecodeImage(jpeg);
    ASSERT_EQ(decoded.width(), 64);
    ASSERT_EQ(decoded.height(), 48);
    // JPEG is lossy, so closeness is judged twice: the mean error over all 64 * 48 * 3 colour
    // samples catches a general shift, and the worst single error catches local damage that the
    // mean would hide.
    long totalError = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba8 a = original.GetPixel(x, y), b = decoded.GetPixel(x, y);
            for (int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
                totalError += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
            ASSERT_EQ(b.a, 255) << "JPEG has no alpha; decoding must give opaque pixels";
        }
    EXPECT_LT(static_cast<double>(totalError) / (64 * 48 * 3), 3.0);
    EXPECT_LT(worst, 24);
    // The same picture at a low and a high quality must differ in size, which shows that the
    // quality argument reaches the encoder.
    EXPECT_LT(EncodeJpeg(PatternImage(64, 48), 10).size(), EncodeJpeg(PatternImage(64, 48), 95).size());
}

// --- PNG files put together by hand, with real checksums, so that each case reaches the check it is for ---

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // The mask is all ones when the low bit is set and zero otherwise, so the polynomial
            // is applied without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted on return, as the PNG checksum requires;
    // leaving out either step would give every chunk a wrong CRC.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

using fwtest::Append32;

// Appends a chunk; `declaredLength` (if given) is written in place of the data's real length.
void AddChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data,
              std::optional<std::uint32_t> declaredLength = std::nullopt) {
    // A false length changes this field alone. The data and its checksum stay as they really are,
    // so a reader that trusts the length looks for the checksum in the wrong place.
    Append32(png, declaredLength.value_or(static_cast<std::uint32_t>(data.size())));
    // Taken after the length is written, because a PNG checksum covers the type and the data but
    // not the length.
    const std::size_t start = png.size();
    // Copies exactly four characters, so `type` must have at least that many; the terminating zero
    // is left out.
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Append32(png, Crc32(png.data() + start, png.size() - start));
}

std::vector<std::uint8_t> Ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour) {
    std::vector<std::uint8_t> d;
    Append32(d, w);
    Append32(d, h);
    // Completes the 13 bytes of an IHDR. The three zeros select the standard compression and
    // filter methods and no interlacing, so rows follow each other from top to bottom.
    d.insert(d.end(), {depth, colour, 0, 0, 0});
    return d;
}

// The defaults describe 8-bit RGBA, four bytes per pixel. Width and height are written unchecked,
// which lets tests claim sizes that no data backs up.
std::vector<std::uint8_t> PngStart(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8,
                                   std::uint8_t colour = 6) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AddChunk(png, "IHDR", Ihdr(w, h, depth, colour));
    return png;
}

// A zlib stream holding `raw` in stored (uncompressed) blocks.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    // The two-byte zlib header: deflate with a 32 KiB window. Read as one big-endian number it
    // must be a multiple of 31, and 0x7801 is 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still produces the final block that a deflate
    // stream must have.
    do {
        // A stored block keeps its length in 16 bits, so longer input is split into blocks of at
        // most 65535 bytes.
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(raw.size() - at, 65535));
        // Bit 0 marks the last block and the next two bits, both zero, mean stored. The rest of
        // the byte is padding, as a stored block's length starts on a byte boundary.
        z.push_back(at + n == raw.size() ? 1 : 0);
        // The length and its complement, low byte first. Five bytes of input give 05 00 FA FF, and
        // a decoder rejects the block if the two halves do not match.
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes. For {0, 1, 2, 3, 4}, a ends at 11 and b at 25, giving
    // 0x0019000B.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // Zlib stores this checksum high byte first, unlike the block lengths above.
    Append32(z, (b << 16) | a);
    return z;
}

TEST(ImageDecode, BadBytesGiveEmptyImageAndAnError) {
    const std::vector<std::uint8_t> png = EncodePng(PatternImage(32, 32));
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(PatternImage(32, 32), 80);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The inputs fail at different depths: some are not recognisable as pictures, some have a
    // valid start but stop early, and one has a sound header with an impossible size. A truncated
    // picture must come back empty, not partly filled.
    const Case cases[] = {
        {"nothing", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"png cut in half", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}},
        {"png claiming a huge size", PngStart(100000, 100000)},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}},
        {"jpeg marker then junk", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, so an error from one case cannot satisfy the check of the next.
        LogCapture log;
        EXPECT_TRUE(DecodeImage(c.bytes).empty());
        EXPECT_GE(log.errors, 1);
    }
    // One capture spans the four calls below, and the exact total also fails if any of them
    // reports the same problem twice.
    LogCapture log;
    EXPECT_TRUE(DecodePng(jpeg).empty()) << "the explicit decoders check the format";
    EXPECT_TRUE(DecodeJpeg(png).empty());
    EXPECT_TRUE(EncodePng(Image{}).empty());
    EXPECT_TRUE(EncodeJpeg(Image{}).empty());
    EXPECT_EQ(log.errors, 4);
}

TEST(ImageDecode, EveryColourTypeDecodesToRgba8) {
    struct Case {
        const char* name;
        std::uint8_t depth, colour;
        std::vector<std::uint8_t> row;  // one row of two pixels, after its filter byte
        std::vector<std::pair<const char*, std::vector<std::uint8_t>>> chunks;
        Rgba8 first, second;
    };
    // Expected values follow the PNG rules. Grey is copied to all three colours, and 16-bit
    // samples keep their high byte (0x1234 becomes 0x12). In the palette case the first pixel
    // picks entry 1, which the one-byte tRNS does not reach, so it is opaque; the second picks
    // entry 0 and gets alpha 0.
    const Case cases[] = {
        {"grey", 8, 0, {0, 200}, {}, {0, 0, 0, 255}, {200, 200, 200, 255}},
        {"grey with alpha", 8, 4, {10, 128, 250, 0}, {}, {10, 10, 10, 128}, {250, 250, 250, 0}},
        {"16-bit colour",
         16,
         2,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0x80, 0},
         {},
         {0x12, 0x56, 0x9A, 255},
         {255, 0, 0x80, 255}},
        {"palette with transparency",
         8,
         3,
         {1, 0},
         {{"PLTE", {10, 20, 30, 200, 100, 50}}, {"tRNS", {0}}},
         {200, 100, 50, 255},
         {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> png = PngStart(2, 1, c.depth, c.colour);
        // These go between the header and the image data, in the order listed, since PLTE has to
        // come before tRNS and both before IDAT.
        for (const auto& [type, data] : c.chunks) AddChunk(png, type, data);
        // The leading zero is the row's filter byte, meaning unfiltered, so the decoder sees the
        // sample bytes exactly as the table gives them.
        std::vector<std::uint8_t> raw = {0};
        raw.insert(raw.end(), c.row.begin(), c.row.end());
        AddChunk(png, "IDAT", Stored(raw));
        AddChunk(png, "IEND", {});
        const Image img = DecodePng(png);
        // Fatal checks, so that no pixel is read from an image of the wrong size.
        ASSERT_EQ(img.width(), 2);
        ASSERT_EQ(img.height(), 1);
        EXPECT_EQ(img.GetPixel(0, 0), c.first);
        EXPECT_EQ(img.GetPixel(1, 0), c.second);
    }
}

TEST(ImageDecode, ImageDataLargerThanTheMetadataLimitDecodes) {
    // 2048 x 2100 RGBA, stored: one image data chunk of about 17 MB, as single-chunk encoders write.
    const int w = 2048, h = 2100;
    // `byte` counts bytes along a row, not pixels, and the sum wraps to 8 bits. The expected pixel
    // is computed from the same formula instead of keeping a second copy of the data.
    auto value = [](int byte, int y) { return static_cast<std::uint8_t>(byte * 7 + y * 13); };
    std::vector<std::uint8_t> raw;
    // Each row is a filter byte plus 8192 sample bytes, 17,205,300 bytes in all.
    raw.reserve(static_cast<std::size_t>(h) * (1 + w * 4));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w * 4; ++x) raw.push_back(value(x, y));
    }
    std::vector<std::uint8_t> png = PngStart(w, h);
    AddChunk(png, "IDAT", Stored(raw));
    AddChunk(png, "IEND", {});
    // Guards the premise of the test: if the picture were made smaller, it would still decode but
    // no longer pass the 16 MiB mark.
    ASSERT_GT(png.size(), std::size_t{16} << 20);
    const Image img = DecodePng(png);
    ASSERT_EQ(img.width(), w);
    ASSERT_EQ(img.height(), h);
    // Pixel 5 starts at byte 20 of its row. Looking at the last row shows that the data was read
    // to its end, across all the stored blocks.
    EXPECT_EQ(img.GetPixel(5, h - 1),
              (Rgba8{value(20, h - 1), value(21, h - 1), value(22, h - 1), value(23, h - 1)}));
}

// A PNG of a small picture whose image data chunk claims about 1.1 GB: the decoder must see that the
// data cannot hold it instead of reserving memory for it.
std::vector<std::uint8_t> PngWithAHugeChunk() {
    std::vector<std::uint8_t> png = PngStart(16, 16);
    // Written by hand because AddChunk would also append a checksum. This file stops in the middle
    // of the chunk, with no checksum and no IEND.
    Append32(png, 0x43674249);
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});
    while (png.size() < 273) png.push_back(static_cast<std::uint8_t>(png.size() * 7));
    return png;
}

TEST(ImageDecode, OversizedChunksAndPicturesAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> huge = PngWithAHugeChunk();
    ASSERT_EQ(huge.size(), 273u);
    // Each side is exactly at the side limit, so that check passes and the pixel count,
    // 268,435,456, is what has to be refused. No image data is needed for that.
    std::vector<std::uint8_t> tooManyPixels = PngStart(16384, 16384);
    AddChunk(tooManyPixels, "IEND", {});
    // A text chunk past what pictures may carry, though the file holds all of it.
    std::vector<std::uint8_t> bigText = PngStart(1, 1);
    std::vector<std::uint8_t> text(std::size_t{17} << 20, 'x');
    text[1] = 0;  // keyword "x", then the text
    AddChunk(bigText, "tEXt", text);
    // One filter byte and one RGBA pixel, all that a 1 x 1 picture needs, so the oversized text is
    // the reason left for refusing it.
    AddChunk(bigText, "IDAT", Stored({0, 1, 2, 3, 4}));
    AddChunk(bigText, "IEND", {});
    struct Case {
        const char* name;
        // A reference avoids copying the 17 MiB case. The unnamed PngStart result in the table
        // stays alive because brace initialisation of an aggregate extends it to the life of
        // `cases`; giving Case a constructor would leave the reference dangling.
        const std::vector<std::uint8_t>& bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"image data chunk longer than the file", huge, "ends before the picture is complete"},
        {"wider than the side limit", PngStart(100000, 4), "larger than 16384 pixels on a side"},
        {"more pixels than the limit", tooManyPixels, "16384x16384 is out of range"},
        {"metadata beyond the limit", bigText, "larger than the 16 MiB a picture may carry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(DecodeImage(c.bytes).empty());
        // Must be fatal: without a recorded message, back() on the next line would be undefined.
        ASSERT_EQ(log.errors, 1);
        EXPECT_NE(log.messages.back().find(c.reason), std::string::npos) << log.messages.back();
    }
    // Named sources are named in the error, and the reason is handed back.
    LogCapture log;
    std::string why;
    EXPECT_TRUE(DecodeNamedImage(huge, "rooms/hall.png", &why).empty());
    ASSERT_EQ(log.errors, 1);
    EXPECT_NE(log.messages.back().find("'rooms/hall.png'"), std::string::npos) << log.messages.back();
    // An empty `why` would pass here, since an empty string is found in any text; the next check
    // rules that out.
    EXPECT_NE(log.messages.back().find(why), std::string::npos);
    EXPECT_NE(why.find("ends before"), std::string::npos) << why;
}

class ImageFileTest : public ::testing::Test {
  protected:
    // The process id and test name keep parallel runs apart, and the first removal clears what an
    // earlier process with the same id may have left behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("fw_image_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ImageFileTest, SavePngReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(SavePng(PatternImage(8, 8), path));
    // Another size than the first picture, so a file that was not replaced, or only partly
    // overwritten, cannot compare equal.
    const Image second = PatternImage(5, 9);
    ASSERT_TRUE(SavePng(second, path));
    EXPECT_EQ(LoadImageFile(path), second);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "shot.png");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ImageFileTest, FailedWritesKeepTheOldFile) {
    const std::string path = (dir_ / "thumb.jpg").string();
    ASSERT_TRUE(SaveJpeg(PatternImage(16, 16), path, 80));
    const std::vector<std::uint8_t> before = ReadAll(path);

    LogCapture log;
    // Two kinds of failure: nothing to encode, aimed at the existing file, and a target directory
    // that does not exist.
    EXPECT_FALSE(SaveJpeg(Image{}, path));
    EXPECT_FALSE(SavePng(PatternImage(4, 4), (dir_ / "missing" / "x.png").string()));
    EXPECT_GE(log.errors, 2);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(LoadImageFile(path).width(), 16) << "JPEG is recognised by content";
}

TEST_F(ImageFileTest, LoadingAMissingOrBadFileLogsThePath) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream((dir_ / "bad.png").string()) << "not an image";
    const std::vector<std::uint8_t> huge = PngWithAHugeChunk();
    std::ofstream((dir_ / "huge.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(huge.data()), static_cast<std::streamsize>(huge.size()));
    for (const std::string name : {"absent.png", "bad.png", "huge.png"}) {
        LogCapture log;
        EXPECT_TRUE(LoadImageFile((dir_ / name).string()).empty());
        ASSERT_EQ(log.errors, 1) << "one error says it all";
        EXPECT_NE(log.messages.back().find(name), std::string::npos) << log.messages.back();
    }
}

TEST(ImageEdit, InvalidConstructionIsEmpty) {
    LogCapture log;
    // A 2 x 2 image needs 16 bytes, so 15 is one short. The other two cases are a negative side
    // and a side one past the limit.
    EXPECT_TRUE(Image::FromPixels(2, 2, std::vector<std::uint8_t>(15)).empty());
    EXPECT_TRUE(Image(-1, 4).empty());
    EXPECT_TRUE(Image(kMaxImageDimension + 1, 1).empty());
    // Counted before the zero-width image is made, so this test does not say whether that one logs
    // anything.
    EXPECT_EQ(log.errors, 3);
    EXPECT_EQ(Image(0, 5).sizeBytes(), 0u);
}

TEST(ImageEdit, CropBlitAndFlipAddressTheRightPixels) {
    const Image src = PatternImage(6, 4);
    const Image crop = src.Crop({4, 1, 10, 2});  // cut to the image: 2 x 2
    ASSERT_EQ(crop.width(), 2);
    ASSERT_EQ(crop.height(), 2);
    EXPECT_EQ(crop.GetPixel(1, 1), src.GetPixel(5, 2));
    // Column 6 is the first one past the right edge, so nothing of the rectangle is left.
    EXPECT_TRUE(src.Crop({6, 0, 3, 3}).empty());

    Image dst(3, 3, Rgba8{1, 2, 3, 4});
    dst.Blit(src, -4, 2);  // only src columns 4..5, row 0, land at (0..1, 2)
    EXPECT_EQ(dst.GetPixel(0, 2), src.GetPixel(4, 0));
    EXPECT_EQ(dst.GetPixel(1, 2), src.GetPixel(5, 0));
    // This pixel would need source column 6, which does not exist, so the fill colour must
    // survive.
    EXPECT_EQ(dst.GetPixel(2, 2), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(dst.GetPixel(0, 1), (Rgba8{1, 2, 3, 4}));

    Image flipped = src;
    flipped.FlipVertically();
    // With four rows, row 0 swaps with row 3 and row 1 with row 2; checking both pairs catches a
    // flip that stops too early.
    EXPECT_EQ(flipped.GetPixel(2, 0), src.GetPixel(2, 3));
    EXPECT_EQ(flipped.GetPixel(2, 1), src.GetPixel(2, 2));
}

TEST(ImageEdit, ResizeWeightsColourByAlpha) {
    // Opaque red next to fully transparent black: the average must stay red, not turn dark.
    Image img(2, 1);
    img.SetPixel(0, 0, Rgba8{255, 0, 0, 255});
    img.SetPixel(1, 0, Rgba8{0, 0, 0, 0});
    const Image small = img.Resized(1, 1);
    ASSERT_EQ(small.width(), 1);
    const Rgba8 p = small.GetPixel(0, 0);
    // Weighted by alpha, red is (255 * 255 + 0 * 0) / 255 = 255, while a plain average would give
    // about 127. Alpha itself is averaged plainly, to about 128.
    EXPECT_GE(p.r, 250);
    EXPECT_NEAR(p.a, 128, 2);

    // 40 does not divide evenly by 7, so source pixels are shared between results. A single colour
    // must still come out exactly, which fails if the weights do not add up to one.
    const Image solid = Image(40, 30, Rgba8{10, 200, 90, 255}).Resized(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(solid.GetPixel(x, y), (Rgba8{10, 200, 90, 255}));
}

}  // namespace
}  // namespace engine
