// An engine asset held by value in a parameter (a sound, a material, a list asset...), and the
// assets that can be found by name at run time (what save data refers to).
//
// A parameter of type AssetObject may hold any kind of asset, so the value keeps the asset type
// next to the pointer; a step asks for the kind it wants with As<T>(). Save games name assets, so
// restoring one looks the name up among the assets registered as loadable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace fw {

struct AssetObject {
    std::string name;
    std::shared_ptr<const void> asset;
    const std::type_info* type = nullptr;
    // The asset's file in the game folder when content named it ("" for an asset made in code).
    std::string path;

    AssetObject() = default;
    template <class T>
    AssetObject(std::string assetName, std::shared_ptr<const T> value)
        : name(std::move(assetName)), asset(std::move(value)), type(&typeid(T)) {
        if (!asset) type = nullptr;
    }

    explicit operator bool() const { return asset != nullptr; }
    // The asset when it is of kind T, else null.
    template <class T>
    std::shared_ptr<const T> As() const {
        if (!asset || !type || *type != typeid(T)) return nullptr;
        return std::static_pointer_cast<const T>(asset);
    }
    friend bool operator==(const AssetObject& a, const AssetObject& b) { return a.asset == b.asset; }
};

// Assets that can be retrieved by name at run time. The game registers them when its content is
// loaded; names are unique per asset kind (a later registration of the same name and kind wins).
class LoadableAssets {
  public:
    static void Register(const AssetObject& asset);
    template <class T>
    static void Register(std::string name, std::shared_ptr<const T> asset) {
        Register(AssetObject(std::move(name), std::move(asset)));
    }
    // The asset of exactly this name (of any kind when `type` is null); empty when none.
    static AssetObject Retrieve(std::string_view name, const std::type_info* type = nullptr);
    template <class T>
    static std::shared_ptr<const T> Retrieve(std::string_view name) {
        return Retrieve(name, &typeid(T)).template As<T>();
    }
    static void UnregisterAll();
};

}  // namespace fw
