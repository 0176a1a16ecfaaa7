// A reference from authored content to a shared asset, by its path inside the game folder.
//
// In a file the reference is a string such as "actions/OpenDoor.json" (always relative to the game
// folder's root, "/" separators), or null / "" for none. Loading resolves it through the game's asset
// cache, so every asset is loaded once and shared by all references to it. Assets are read-only at
// run time: a reference only gives const access.
#pragma once

#include <memory>
#include <string>

namespace fw {

template <class T>
class AssetRef {
  public:
    using AssetType = T;

    AssetRef() = default;

    // The authored path; empty for none.
    const std::string& path() const { return path_; }
    // The loaded asset, or null when there is none (or it could not be loaded).
    const T* get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<const T>& shared() const { return asset_; }

    // Points the reference at an asset made in code (generated content, tests).
    void Set(std::string path, std::shared_ptr<const T> asset) {
        path_ = std::move(path);
        asset_ = std::move(asset);
    }
    void Reset() { Set({}, nullptr); }

  private:
    template <class U>
    friend struct AssetRefAccess;
    std::string path_;
    std::shared_ptr<const T> asset_;
};

// Used by the field mechanism to fill references without exposing setters of raw storage.
template <class T>
struct AssetRefAccess {
    static std::string& Path(AssetRef<T>& r) { return r.path_; }
    static void Assign(AssetRef<T>& r, std::shared_ptr<void> asset) {
        r.asset_ = std::static_pointer_cast<const T>(std::shared_ptr<const void>(std::move(asset)));
    }
    static const void* Get(const AssetRef<T>& r) { return r.asset_.get(); }
};

}  // namespace fw
