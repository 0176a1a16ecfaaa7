// A game folder loaded as a whole: game.json, every scene of the build list, the manager assets and
// everything they reference, all checked before the game may start.
//
// game.json:
//   {
//     "title": "Moorglass", "company": "...",
//     "scenes": ["scenes/Title.json", "scenes/Village.json"],     // build list, in build-index order
//     "references": {"sceneManager": "managers/scene.json", ...},  // the eight manager assets
//     "persistentEngine": "PersistentEngine.json",   // optional template of the persistent engine
//     "templates": ["SaveableData/Prefabs/Coin.json"],  // optional object templates loadable while playing
//     "input": {
//       "buttons": [{"name": "InteractionA", "keys": ["mouse 0", "space"]}],
//       "axes": [{"name": "Horizontal", "negativeButton": "left", "positiveButton": "right"}]
//     }
//   }
// A scene's name is its file name without the extension; names must be unique. A manager slot may
// be left out (empty); one that is given must name a file of the class registered for the slot.
// Axes take the fields of engine::InputAxisDef; key names are those of engine::KeyFromName.
// The persistent engine template is a file in the scene format holding exactly one root object; a
// copy of it is made each time the framework needs its persistent engine object. Each object template
// is a file of the same kind (one root object, with children); the game copies them into scenes while
// it plays (an object brought back into the scene it was made in, for instance).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "fw/content/asset_cache.h"
#include "fw/content/class_registry.h"
#include "fw/content/content_error.h"
#include "fw/content/content_limits.h"
#include "fw/content/fields.h"
#include "fw/content/scene_file.h"

namespace engine {
class Object;
class Scene;
class World;
}  // namespace engine

namespace fw {

FW_EXTERNAL_ENUM(engine::AxisType, KeyOrMouseButton, MouseMovement, JoystickAxis)

template <>
struct ExternalFields<engine::InputAxisDef> {
    static constexpr std::string_view kContentName = "InputAxis";
    static void Visit(FieldVisitor& v, engine::InputAxisDef& a);
};

struct InputButtonDesc {
    static constexpr std::string_view kContentName = "InputButton";
    std::string name;
    std::vector<std::string> keys;

    void VisitFields(FieldVisitor& v);
};

struct InputMapDesc {
    static constexpr std::string_view kContentName = "InputMap";
    std::vector<InputButtonDesc> buttons;
    std::vector<engine::InputAxisDef> axes;

    void VisitFields(FieldVisitor& v);
    // The engine's form: one entry per button key, then the axes.
    engine::InputMap ToInputMap() const;
};

// Paths of the manager assets, by their field names in the framework's References asset.
struct ManagerReferences {
    static constexpr std::string_view kContentName = "References";
    std::array<std::string, kManagerCount> paths;

    void VisitFields(FieldVisitor& v);
};

struct GameDefinition {
    static constexpr std::string_view kContentName = "Game";
    std::string title;
    std::string company;
    std::vector<std::string> scenes;
    ManagerReferences references;
    std::string persistentEngine;
    std::vector<std::string> templates;
    InputMapDesc input;

    void VisitFields(FieldVisitor& v);
};

class Game {
  public:
    struct SceneEntry {
        std::string name;  // file name without extension
        std::string path;  // content path
    };

    // Loads and checks the whole folder. Null when there is any error; every error found is in
    // `errors` (in the order met: game.json, managers, then scenes in build order).
    static std::unique_ptr<Game> Load(const std::filesystem::path& folder, ContentErrors& errors,
                                      const ClassRegistry& classes = ClassRegistry::Global(),
                                      const ContentLimits& limits = {});

    const GameDefinition& definition() const { return definition_; }
    const std::string& title() const { return definition_.title; }
    const std::string& company() const { return definition_.company; }
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    const std::filesystem::path& folder() const { return assets_->folder().root(); }

    // A manager asset; null when its slot is empty, or when T is not the slot's registered class.
    template <class T>
    std::shared_ptr<const T> Manager(ManagerKind kind) const {
        const TypeInfo* type = assets_->classes().ManagerType(kind);
        if (!type || *type->cppType != typeid(T)) return nullptr;
        return std::static_pointer_cast<const T>(managers_[static_cast<std::size_t>(kind)]);
    }

    // The loaded manager asset of a slot, untyped (it is of the class registered for the slot);
    // null when the slot is empty.
    std::shared_ptr<const void> ManagerAsset(ManagerKind kind) const {
        return managers_[static_cast<std::size_t>(kind)];
    }
    // True when game.json names at least one manager asset.
    bool HasManagers() const;

    // True when game.json names a persistent engine template.
    bool HasPersistentEngineTemplate() const { return !definition_.persistentEngine.empty(); }
    // Makes a copy of the template's root object (with its children) in the world's active scene
    // and returns it; null, with the errors logged, when there is no template or it no longer
    // loads cleanly.
    engine::Object* InstantiatePersistentEngine(engine::World& world);

    // The object templates, by content path, in game.json's order.
    const std::vector<std::string>& templates() const { return definition_.templates; }
    // Makes a copy of a template's root object (with its children) in `scene`; null, with the
    // errors logged, when there is no such template or it no longer loads cleanly.
    engine::Object* InstantiateTemplate(engine::World& world, engine::Scene& scene, std::size_t index);
    // A template read but not instantiated (to look at its components); null when it does not load.
    std::unique_ptr<SceneContent> ReadTemplate(std::size_t index);

    engine::InputMap inputMap() const { return definition_.input.ToInputMap(); }
    AssetCache& assets() { return *assets_; }

    // Fills a scene of the build list with its objects (the world's scene builder). False, with the
    // errors logged, when the scene is not in the build list or its file no longer loads cleanly.
    bool BuildScene(engine::World& world, engine::Scene& scene);

    // Hands the build list, the scene builder and the input map to the world. The game must outlive
    // the world's use of the builder (or the builder must be replaced).
    void Install(engine::World& world);

  private:
    Game() = default;
    engine::Object* InstantiateObjectFile(engine::World& world, engine::Scene& scene,
                                          const std::string& path);

    GameDefinition definition_;
    std::vector<SceneEntry> scenes_;
    std::unique_ptr<AssetCache> assets_;
    std::array<std::shared_ptr<const void>, kManagerCount> managers_;
};

}  // namespace fw
