/*
 * Keeps one process-wide list of assets, searched in order by name and, if asked, by kind;
 * registering the same name and kind again replaces the entry in place.
 */
#include "fw/actions/asset_object.h"

#include <vector>

namespace fw {

namespace {
std::vector<AssetObject>& LoadableAssetList() {
    // Built on first use, so registration works even during static initialisation.
    static std::vector<AssetObject> assets;
    return assets;
}
}  // namespace

void LoadableAssets::Register(const AssetObject& asset) {
    if (!asset || asset.name.empty()) return;
    auto& all = LoadableAssetList();
    for (auto& a : all) {
        if (a.name == asset.name && a.type && *a.type == *asset.type) {
            a = asset;
            return;
        }
    }
    all.push_back(asset);
}

AssetObject LoadableAssets::Retrieve(std::string_view name, const std::type_info* type) {
    for (const auto& a : LoadableAssetList())
        if (a.name == name && (!type || (a.type && *a.type == *type))) return a;
    return {};
}

void LoadableAssets::UnregisterAll() {
    LoadableAssetList().clear();
}

}  // namespace fw
