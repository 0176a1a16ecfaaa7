// Engine-side textures: an image plus what a renderer needs to cache a GPU copy of it.
//
// A Texture owns its Image. It is shared through std::shared_ptr<Texture>; draw lists hold such
// pointers, so a texture lives at least until the lists that use it are cleared.
// - id() is unique in the process and never reused, even after the texture is destroyed, so a back end
//   may key its GPU copies by id.
// - version() starts at 1 and grows by one whenever the pixels may have changed (SetImage, Blit,
//   MutableImage). A back end re-uploads when the version differs from the one it uploaded.
// - filter() is a sampling hint (point or bilinear). Addressing is always clamp-to-edge.
// Textures are used on the main thread; nothing here locks, except the id counter.
//
// The texture cache loads image files (PNG or JPEG) by path and keeps them until asked to drop them.
// A failed load logs an error and returns null; it is not cached, so a later call tries again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/image.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1 };

class Texture {
  public:
    explicit Texture(Image image = {}, FilterMode filter = FilterMode::Bilinear);
    static std::shared_ptr<Texture> Create(Image image, FilterMode filter = FilterMode::Bilinear) {
        return std::make_shared<Texture>(std::move(image), filter);
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const Image& image() const { return image_; }

    FilterMode filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; }

    // Replaces the whole image (the size may change).
    void SetImage(Image image);
    // Copies `src` into the image at (dx, dy), replacing pixels; parts outside are cut off.
    void Blit(const Image& src, int dx, int dy);
    // Direct pixel access for in-place edits. Counts as a change when called, so finish the edit before
    // the next frame is drawn and do not keep the reference.
    Image& MutableImage();

    // Optional name for logs and debugging (the cache uses the path).
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

  private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    Image image_;
    FilterMode filter_;
    std::string name_;
};

// Loads (once) the PNG or JPEG file at `path`; later calls with the same path return the same texture.
// Paths are compared after lexical normalisation ("a/./b.png" and "a/b.png" are one entry).
std::shared_ptr<Texture> LoadTexture(const std::string& path);
// Drops cache entries that nobody else holds; returns how many were dropped.
int UnloadUnusedTextures();
// Forgets every entry; textures still held elsewhere stay alive but a later LoadTexture reloads.
void ClearTextureCache();

}  // namespace engine
