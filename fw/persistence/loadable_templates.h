// The object templates that can be copied into a scene while the game plays: what level storage
// brings back when a stored scene had an object made at run time.
//
// Each template is known by its name (the root object's), its content path and the constant ID of
// its RememberTransform (0 when it has none). Those under the saveable-objects folder are the ones
// level storage looks at first.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace fw {

class Game;

struct ObjectTemplate {
    std::string name;
    std::string path;
    int transformID = 0;
    // Makes a copy of the template in the scene; null when that fails.
    std::function<engine::Object*(engine::Scene&)> instantiate;
};

class LoadableTemplates {
  public:
    // Templates in this folder (at any depth of the content path) are saveable objects' templates.
    static constexpr std::string_view kSaveableFolder = "SaveableData/Prefabs/";

    static void Install(std::vector<ObjectTemplate> templates) { templates_ = std::move(templates); }
    // The templates of a loaded game (see Game::templates); the game must outlive the installation.
    static void InstallGame(Game& game);
    static void Clear() { templates_.clear(); }

    static const std::vector<ObjectTemplate>& All() { return templates_; }
    // The saveable objects' templates; all templates when none is in that folder.
    static std::vector<const ObjectTemplate*> ForSaveableObjects();
    static bool InSaveableFolder(std::string_view path);

  private:
    static inline std::vector<ObjectTemplate> templates_;
};

}  // namespace fw
