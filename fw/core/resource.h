// The game's built-in resource assets: the References asset and the PersistentEngine template, and
// copies of the game's other template files.
//
// Loading a game folder installs both (InstallGame): the player, fwtool and the tests all start a
// game through that one call. The core reads them by name (Resource::references,
// Resource::persistentEngine). Either may be absent: the start-up then reports the missing
// References asset, or builds the persistent engine object from scratch.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "fw/core/references.h"

namespace engine {
class Object;
}

namespace fw {

class Game;

class Resource {
  public:
    static constexpr std::string_view references = "References";
    static constexpr std::string_view persistentEngine = "PersistentEngine";

    // The References asset, or null when the game has none.
    static const References* referencesAsset() { return references_.get(); }
    static void SetReferences(std::shared_ptr<const References> asset) { references_ = std::move(asset); }

    // Makes a copy of the PersistentEngine template in the active scene and returns its root object.
    using ObjectTemplate = std::function<engine::Object*()>;
    static const ObjectTemplate& persistentEngineTemplate() { return persistentEngineTemplate_; }
    static void SetPersistentEngineTemplate(ObjectTemplate instantiate) {
        persistentEngineTemplate_ = std::move(instantiate);
    }

    // Makes a copy of a template file of the game (a content path, such as a player's) in the active
    // scene and returns its root object; null when it cannot, or no game is installed.
    static engine::Object* InstantiateTemplate(std::string_view contentPath) {
        return objectTemplates_ ? objectTemplates_(contentPath) : nullptr;
    }
    using TemplateFiles = std::function<engine::Object*(std::string_view contentPath)>;
    static void SetObjectTemplates(TemplateFiles instantiate) { objectTemplates_ = std::move(instantiate); }

    // The References asset of a loaded game: its eight manager assets, by slot. Null when game.json
    // names no manager asset at all.
    static std::shared_ptr<const References> ReferencesOf(const Game& game);

    // Installs a loaded game's References asset and its PersistentEngine template (none when the
    // game names none). The game must outlive the installation: Clear() forgets both.
    static void InstallGame(Game& game);

    // Forgets both (tests, and a game being unloaded).
    static void Clear() {
        references_.reset();
        persistentEngineTemplate_ = nullptr;
        objectTemplates_ = nullptr;
    }

  private:
    static inline std::shared_ptr<const References> references_;
    static inline ObjectTemplate persistentEngineTemplate_;
    static inline TemplateFiles objectTemplates_;
};

}  // namespace fw
