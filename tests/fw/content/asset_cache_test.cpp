// Assets referenced by path: loaded once, shared, cycles allowed, types and limits enforced.
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "fw/content/asset_cache.h"
#include "fw/content/engine_components.h"
#include "test_classes.h"

namespace contenttest {
namespace {

struct Unloadable {};

class AssetCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestClasses(classes); }

    // Each call opens the root again and gives the new cache its own folder object, so two caches
    // in one test share files on disk but no counts or loaded assets.
    std::unique_ptr<fw::AssetCache> Cache(fw::ContentLimits limits = {}) {
        std::string why;
        auto folder = fw::GameFolder::Open(root.path(), why);
        return std::make_unique<fw::AssetCache>(std::move(*folder), classes, limits);
    }
    // The request is made as if from /ref in game.json, which is where errors about the request
    // itself are reported. The result is untyped, so the caller must cast it back to the same T.
    template <class T>
    std::shared_ptr<void> Request(fw::AssetCache& cache, const std::string& path) {
        return cache.Request(path, fw::TypeOf<fw::AssetRef<T>>(), {"game.json", "/ref"}, errors);
    }

    fw::ClassRegistry classes;
    fw::ContentErrors errors;
    TempFolder root;
};

// Here a.json lists b.json and itself, and b.json lists a.json, so the links form both a
// self-reference and a two-file cycle.
TEST_F(AssetCacheTest, EachAssetIsLoadedOnceAndSharedEvenInCycles) {
    root.Write("a.json", R"({"label": "A", "next": ["b.json", "a.json"]})");
    root.Write("b.json", R"({"label": "B", "next": ["a.json"]})");
    auto cache = Cache();
    auto first = Request<Chapter>(*cache, "a.json");
    auto again = Request<Chapter>(*cache, "a.json");
    cache->LoadPending(errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_EQ(first, again);
    // a.json is named four times (two requests, its own list and b's list) but is read once, and
    // b.json makes the second read.
    EXPECT_EQ(cache->filesRead(), 2u);

    auto* a = static_cast<const Chapter*>(first.get());
    ASSERT_EQ(a->next.size(), 2u);
    const Chapter* b = a->next[0].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, "B");
    EXPECT_EQ(a->next[1].get(), a);
    EXPECT_EQ(b->next[0].get(), a);
    // Releasing the cache unlinks the cycle, so nothing leaks; a holder keeps its own asset.
    cache.reset();
    // The raw pointer is still valid because first and again hold the asset. Nothing here holds b,
    // so it must not be read after the reset.
    EXPECT_EQ(a->label, "A");
    EXPECT_EQ(a->next[0].get(), nullptr);
}

TEST_F(AssetCacheTest, BrokenReferencesAndAssetsAreReportedWhereTheyAre) {
    root.Write("a.json", R"({"label": "A", "next": ["missing.json", "../x.json", "c.json", "blob.bin"]})");
    root.Write("c.json", R"({"lable": "C"})");
    root.Write("blob.bin", "bytes");
    root.Write("empty.bin", "");
    root.Write("u.bin", "?");
    auto cache = Cache();
    // This must come before a.json is loaded: it records blob.bin as a Blob, which is what makes
    // the later Chapter reference at /next/3 a conflict.
    EXPECT_NE(Request<Blob>(*cache, "blob.bin"), nullptr);  // the loader makes non-JSON assets
    Request<Chapter>(*cache, "a.json");
    cache->LoadPending(errors);
    EXPECT_EQ(Request<Blob>(*cache, "empty.bin"), nullptr);
    EXPECT_EQ(Request<Unloadable>(*cache, "u.bin"), nullptr);
    EXPECT_EQ(
        Lines(errors),
        (std::vector<std::string>{
            R"(a.json:/next/0: expected a file inside the game folder, found "missing.json" (no such file))",
            R"(a.json:/next/1: expected a file inside the game folder, found "../x.json" (leaves the game folder))",
            R"(a.json:/next/3: expected the path of a Chapter asset, found "blob.bin" (already used as a Blob asset))",
            R"(c.json:/lable: expected a field of Chapter (did you mean "label"?), found "lable")",
            "empty.bin: expected a valid Blob file, found an empty file",
            R"(game.json:/ref: expected the path of an asset type that can be loaded, found "u.bin" (nothing loads Unloadable assets))",
        }));
}

TEST_F(AssetCacheTest, ABrokenPictureIsAContentErrorSayingWhatIsWrong) {
    // The fixture registers only the test classes, so the engine's own are added for the Texture
    // requests.
    fw::RegisterEngineComponentClasses(classes);
    std::vector<std::uint8_t> png = engine::EncodePng(engine::Image(40, 30, engine::Rgba8{9, 80, 200, 255}));
    // The length is passed along with the pointer because PNG data contains zero bytes, which
    // would end a plain C string early.
    root.Write("pictures/good.png", {reinterpret_cast<const char*>(png.data()), png.size()});
    // Dropping 20 bytes removes the 12-byte end chunk and 8 bytes before it. The signature stays
    // intact, so the file is recognised as a PNG and reported as incomplete.
    root.Write("pictures/cut.png", {reinterpret_cast<const char*>(png.data()), png.size() - 20});
    auto cache = Cache();
    auto good = Request<engine::Texture>(*cache, "pictures/good.png");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(static_cast<engine::Texture*>(good.get())->width(), 40);
    EXPECT_EQ(Request<engine::Texture>(*cache, "pictures/cut.png"), nullptr);
    EXPECT_EQ(Lines(errors),
              (std::vector<std::string>{"pictures/cut.png: expected a valid Texture file, found not "
                                        "a PNG or JPEG picture (PNG image data: the data ends "
                                        "before the picture is complete)"}));
}

// The files form a chain, so each one is discovered only when the one before it has been loaded.
// With a limit of 2, a.json and b.json are read and c.json is refused.
TEST_F(AssetCacheTest, FileCountAndTotalSizeAreBounded) {
    root.Write("a.json", R"({"next": ["b.json"]})");
    root.Write("b.json", R"({"next": ["c.json"]})");
    root.Write("c.json", R"({"label": "far"})");
    fw::ContentLimits limits;
    limits.maxFiles = 2;
    auto cache = Cache(limits);
    Request<Chapter>(*cache, "a.json");
    cache->LoadPending(errors);
    EXPECT_EQ(Lines(errors),
              std::vector<std::string>{
                  R"(c.json: expected at most 2 files in a game, found "c.json" beyond that)"});

    fw::ContentErrors sizeErrors;
    limits = {};
    // a.json and b.json are 20 bytes each: the first fits within 30, while the second would bring
    // the total to 40 and is refused, so c.json is never reached.
    limits.maxTotalBytes = 30;
    cache = Cache(limits);
    // The cache is called directly because the Request helper writes to the fixture's errors,
    // which still hold the line from the file-count half.
    cache->Request("a.json", fw::TypeOf<fw::AssetRef<Chapter>>(), {"game.json", "/ref"}, sizeErrors);
    cache->LoadPending(sizeErrors);
    EXPECT_EQ(
        Lines(sizeErrors),
        std::vector<std::string>{
            R"(b.json: expected a file inside the game folder, found "b.json" (beyond the limit of 30 bytes for the whole game))"});
}

}  // namespace
}  // namespace contenttest
