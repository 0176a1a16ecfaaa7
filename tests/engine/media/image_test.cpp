#include "engine/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media_test_util.h"

namespace engine {
namespace {

using media_test::LogCapture;
using media_test::PatternImage;
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImagePng, RoundTripKeepsEveryByteIncludingAlpha) {
    const Image original = PatternImage(13, 7);  // odd sizes catch stride mistakes
    const std::vector<std::uint8_t> png = EncodePng(original);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(DecodePng(png), original);
    EXPECT_EQ(DecodeImage(png), original);
}

TEST(ImageJpeg, RoundTripIsCloseAndOpaque) {
    Image original(64, 48);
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
    EXPECT_LT(EncodeJpeg(PatternImage(64, 48), 10).size(), EncodeJpeg(PatternImage(64, 48), 95).size());
}

std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, RGBA, methods, CRC (unchecked)
    return b;
}

TEST(ImageDecode, BadBytesGiveEmptyImageAndAnError) {
    const std::vector<std::uint8_t> png = EncodePng(PatternImage(32, 32));
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(PatternImage(32, 32), 80);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"png cut in half", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}},
        {"png claiming a huge size", PngHeaderClaiming(100000, 100000)},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}},
        {"jpeg marker then junk", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(DecodeImage(c.bytes).empty());
        EXPECT_GE(log.errors, 1);
    }
    LogCapture log;
    EXPECT_TRUE(DecodePng(jpeg).empty()) << "the explicit decoders check the format";
    EXPECT_TRUE(DecodeJpeg(png).empty());
    EXPECT_TRUE(EncodePng(Image{}).empty());
    EXPECT_TRUE(EncodeJpeg(Image{}).empty());
    EXPECT_EQ(log.errors, 4);
}

class ImageFileTest : public ::testing::Test {
  protected:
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
    EXPECT_FALSE(SaveJpeg(Image{}, path));
    EXPECT_FALSE(SavePng(PatternImage(4, 4), (dir_ / "missing" / "x.png").string()));
    EXPECT_GE(log.errors, 2);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(LoadImageFile(path).width(), 16) << "JPEG is recognised by content";
}

TEST_F(ImageFileTest, LoadingAMissingOrBadFileLogsThePath) {
    std::ofstream((dir_ / "bad.png").string()) << "not an image";
    for (const std::string name : {"absent.png", "bad.png"}) {
        LogCapture log;
        EXPECT_TRUE(LoadImageFile((dir_ / name).string()).empty());
        ASSERT_GE(log.errors, 1);
        EXPECT_NE(log.messages.back().find(name), std::string::npos) << log.messages.back();
    }
}

TEST(ImageEdit, InvalidConstructionIsEmpty) {
    LogCapture log;
    EXPECT_TRUE(Image::FromPixels(2, 2, std::vector<std::uint8_t>(15)).empty());
    EXPECT_TRUE(Image(-1, 4).empty());
    EXPECT_TRUE(Image(kMaxImageDimension + 1, 1).empty());
    EXPECT_EQ(log.errors, 3);
    EXPECT_EQ(Image(0, 5).sizeBytes(), 0u);
}

TEST(ImageEdit, CropBlitAndFlipAddressTheRightPixels) {
    const Image src = PatternImage(6, 4);
    const Image crop = src.Crop({4, 1, 10, 2});  // cut to the image: 2 x 2
    ASSERT_EQ(crop.width(), 2);
    ASSERT_EQ(crop.height(), 2);
    EXPECT_EQ(crop.GetPixel(1, 1), src.GetPixel(5, 2));
    EXPECT_TRUE(src.Crop({6, 0, 3, 3}).empty());

    Image dst(3, 3, Rgba8{1, 2, 3, 4});
    dst.Blit(src, -4, 2);  // only src columns 4..5, row 0, land at (0..1, 2)
    EXPECT_EQ(dst.GetPixel(0, 2), src.GetPixel(4, 0));
    EXPECT_EQ(dst.GetPixel(1, 2), src.GetPixel(5, 0));
    EXPECT_EQ(dst.GetPixel(2, 2), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(dst.GetPixel(0, 1), (Rgba8{1, 2, 3, 4}));

    Image flipped = src;
    flipped.FlipVertically();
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
    EXPECT_GE(p.r, 250);
    EXPECT_NEAR(p.a, 128, 2);

    const Image solid = Image(40, 30, Rgba8{10, 200, 90, 255}).Resized(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(solid.GetPixel(x, y), (Rgba8{10, 200, 90, 255}));
}

}  // namespace
}  // namespace engine
