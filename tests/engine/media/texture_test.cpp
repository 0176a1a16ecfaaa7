/*
 * Exercises texture identity, version counting and the cache keyed by path. The first two tests
 * build textures straight from images; the fixture tests write PNG files into a scratch directory,
 * load them through the cache and check when an entry is shared, dropped or not kept at all. The
 * cache outlives a single test, so the fixture clears it both before and after.
 */
#include "engine/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "media_test_util.h"

namespace engine {
namespace {

using media_test::LogCapture;
using media_test::PatternImage;
namespace fs = std::filesystem;

TEST(Texture, IdsAreNeverReused) {
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 50; ++i) {
        auto t = Texture::Create(Image(1, 1));  // destroyed at once: its id must still not come back
        EXPECT_TRUE(seen.insert(t->id()).second);
    }
}

TEST(Texture, EveryPixelChangeBumpsTheVersion) {
    Texture t(Image(4, 4));
    std::uint64_t v = t.version();
    // Moves v forward after comparing, so a call reports only what changed since the previous
    // call.
    auto bumped = [&] {
        const bool changed = t.version() > v;
        v = t.version();
        return changed;
    };
    t.SetImage(PatternImage(8, 2));
    EXPECT_TRUE(bumped());
    t.Blit(Image(1, 1, Rgba8{9, 9, 9, 9}), 0, 0);
    EXPECT_TRUE(bumped());
    t.MutableImage().SetPixel(1, 1, Rgba8{});
    EXPECT_TRUE(bumped());
    t.SetFilter(FilterMode::Point);
    (void)t.image();
    EXPECT_FALSE(bumped()) << "reading or changing the filter is not a pixel change";
    EXPECT_EQ(t.width(), 8);
}

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("fw_texture_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ClearTextureCache();
    }
    void TearDown() override {
        ClearTextureCache();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(TextureCacheTest, LoadsOncePerPathAndDropsUnusedEntries) {
    const Image img = PatternImage(3, 5);
    ASSERT_TRUE(SavePng(img, (dir_ / "a.png").string()));
    auto first = LoadTexture((dir_ / "a.png").string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image(), img);
    // The extra "." makes a different string for the same file, so raw text comparison of paths
    // would load it twice.
    EXPECT_EQ(LoadTexture((dir_ / "." / "a.png").string()), first) << "same file, same texture";

    const std::uint64_t id = first->id();
    EXPECT_EQ(UnloadUnusedTextures(), 0) << "still held here";
    // Gives up the last outside reference, which is what makes the entry count as unused.
    first.reset();
    EXPECT_EQ(UnloadUnusedTextures(), 1);
    auto again = LoadTexture((dir_ / "a.png").string());
    ASSERT_TRUE(again);
    EXPECT_NE(again->id(), id) << "a reload is a new texture";
}

TEST_F(TextureCacheTest, FailedLoadsAreNotCached) {
    const std::string path = (dir_ / "later.png").string();
    {
        LogCapture log;
        EXPECT_EQ(LoadTexture(path), nullptr);
        EXPECT_GE(log.errors, 1);
    }
    ASSERT_TRUE(SavePng(PatternImage(2, 2), path));
    EXPECT_NE(LoadTexture(path), nullptr);
}

}  // namespace
}  // namespace engine
