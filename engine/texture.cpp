/*
 * Gives textures their process-wide ids, counts changes to their pixels and shares loaded files
 * through one cache. SetImage, Blit and MutableImage raise the version, and the cache holds a
 * pointer of its own to the textures it hands out, which UnloadUnusedTextures allows for when it
 * looks for other holders.
 */
#include "engine/texture.h"

#include <atomic>
#include <filesystem>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

std::unordered_map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

}  // namespace

Texture::Texture(Image image, FilterMode filter)
    : id_(g_nextTextureId.fetch_add(1, std::memory_order_relaxed)),
      image_(std::move(image)),
      filter_(filter) {}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    ++version_;
}

void Texture::Blit(const Image& src, int dx, int dy) {
    image_.Blit(src, dx, dy);
    ++version_;
}

Image& Texture::MutableImage() {
    ++version_;
    return image_;
}

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
    if (path.empty()) {
        LogError("texture: empty path");
        return nullptr;
    }
    const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Image img = LoadImageFile(path);
    if (img.empty()) return nullptr;  // LoadImageFile has said why
    auto tex = Texture::Create(std::move(img));
    tex->SetName(key);
    cache.emplace(key, tex);
    return tex;
}

int UnloadUnusedTextures() {
    int dropped = 0;
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 is the cache's own pointer; a texture that one sprite also holds counts 2
        // and stays.
        if (it->second.use_count() == 1) {
            // erase returns the entry after the removed one, so the loop steps forward itself only
            // when it keeps an entry.
            it = cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void ClearTextureCache() {
    Cache().clear();
}

}  // namespace engine
