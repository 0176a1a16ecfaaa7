// The game's built-in resource assets: the References asset and the PersistentEngine template.
//
// The game loader installs them once the game folder has loaded; the core reads them by name
// (Resource::references, Resource::persistentEngine). Either may be absent: the start-up then
// reports the missing References asset, or builds the persistent engine object from scratch.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "fw/core/references.h"

namespace engine {
class Object;
}

namespace fw {

class AssetCache;
class ContentErrors;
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

    // Reads a References asset (and the manager assets it names) from a game folder. Null, with the
    // problems in `errors`, when it cannot be read.
    static std::shared_ptr<const References> LoadReferences(AssetCache& assets, std::string_view contentPath,
                                                            ContentErrors& errors);

    // The References asset of a loaded game: its eight manager assets, by slot.
    static std::shared_ptr<const References> ReferencesOf(const Game& game);

    // Forgets both (tests, and a game being unloaded).
    static void Clear() {
        references_.reset();
        persistentEngineTemplate_ = nullptr;
    }

  private:
    static inline std::shared_ptr<const References> references_;
    static inline ObjectTemplate persistentEngineTemplate_;
};

}  // namespace fw
