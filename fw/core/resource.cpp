#include "fw/core/resource.h"

#include "fw/content/asset_cache.h"
#include "fw/content/game.h"

namespace fw {

std::shared_ptr<const References> Resource::LoadReferences(AssetCache& assets, std::string_view contentPath,
                                                           ContentErrors& errors) {
    std::size_t before = errors.count();
    ContentSite site{std::string(contentPath), ""};
    auto asset = assets.RequestJsonAsset(contentPath, TypeOf<References>(), site, errors);
    assets.LoadPending(errors);
    if (!asset || errors.count() != before) return nullptr;
    return std::static_pointer_cast<const References>(std::shared_ptr<const void>(std::move(asset)));
}

std::shared_ptr<const References> Resource::ReferencesOf(const Game& game) {
    auto references = std::make_shared<References>();
    auto fill = [&](auto& ref, ManagerKind kind) {
        using T = typename std::decay_t<decltype(ref)>::AssetType;
        if (auto manager = game.Manager<T>(kind))
            ref.Set(game.definition().references.paths[static_cast<std::size_t>(kind)], std::move(manager));
    };
    fill(references->sceneManager, ManagerKind::Scene);
    fill(references->settingsManager, ManagerKind::Settings);
    fill(references->actionsManager, ManagerKind::Actions);
    fill(references->variablesManager, ManagerKind::Variables);
    fill(references->inventoryManager, ManagerKind::Inventory);
    fill(references->speechManager, ManagerKind::Speech);
    fill(references->cursorManager, ManagerKind::Cursor);
    fill(references->menuManager, ManagerKind::Menu);
    return references;
}

}  // namespace fw
