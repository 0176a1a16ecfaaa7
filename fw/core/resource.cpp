/*
 * Turns a loaded game into what the core reads through Resource: a References asset filled from
 * its managers, and functions that copy its templates into the world. InstallGame builds the first
 * through ReferencesOf and registers the rest.
 */
#include "fw/core/resource.h"

#include "engine/world.h"
#include "fw/content/game.h"

namespace fw {

std::shared_ptr<const References> Resource::ReferencesOf(const Game& game) {
    // Null rather than an empty asset, so that start-up can report References as missing.
    if (!game.HasManagers()) return nullptr;
    auto references = std::make_shared<References>();
    // Each loaded asset is of the class registered for its slot, which is the slot's class.
    auto fill = [&](auto& ref, ManagerKind kind) {
        using T = typename std::decay_t<decltype(ref)>::AssetType;
        // A kind with no loaded asset leaves its slot unassigned.
        if (auto manager = game.ManagerAsset(kind))
            ref.Set(game.definition().references.paths[static_cast<std::size_t>(kind)],
                    std::static_pointer_cast<const T>(std::move(manager)));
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

void Resource::InstallGame(Game& game) {
    SetReferences(ReferencesOf(game));
    // Both branches set the template, so one from a previously installed game cannot linger.
    if (game.HasPersistentEngineTemplate())
        SetPersistentEngineTemplate(
            [&game] { return game.InstantiatePersistentEngine(engine::World::Instance()); });
    else
        SetPersistentEngineTemplate(nullptr);
    SetObjectTemplates(
        [&game](std::string_view path) { return game.InstantiateTemplate(engine::World::Instance(), path); });
}

}  // namespace fw
