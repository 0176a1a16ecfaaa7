/*
 * Reads game.json into a definition, checks what it names, and later builds scenes and template
 * copies from the same folder. Once the folder opens and game.json is read, Load gathers errors
 * across its stages and gives a Game only if none were added. Install then hands the world a
 * builder that calls BuildScene, which reads the scene file again. The later reads share one
 * pattern: a fresh error list, BeginLoad on the cache, ReadSceneFile, and a check of the result
 * before it is used. A scene's position in scenes_ is also its build index, which ties Load,
 * Install and BuildScene together.
 */
#include "fw/content/game.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/world.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/content/scene_file.h"

namespace fw {

namespace {

constexpr std::string_view kKeyExpected =
    "a key name such as \"a\", \"space\", \"left shift\" or \"mouse 0\"";

bool IsKeyNameOrEmpty(const std::string& name) {
    return name.empty() || engine::KeyFromName(name).has_value();
}
bool IsNonEmpty(const std::string& s) {
    return !s.empty();
}

std::string SceneNameOf(const std::string& path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is kept;
    // "scenes/Village.json" gives "Village.json" here.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Only the last extension goes, so "A.b.json" gives "A.b"; a dot in first place is kept, so
    // ".json" does not become an empty name.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

}  // namespace

void ExternalFields<engine::InputAxisDef>::Visit(FieldVisitor& v, engine::InputAxisDef& a) {
    v.Field("name", a.name, Accepting<&IsNonEmpty>("a non-empty name", /*required=*/true));
    v.Field("negativeButton", a.negativeButton, Accepting<&IsKeyNameOrEmpty>(kKeyExpected));
    v.Field("positiveButton", a.positiveButton, Accepting<&IsKeyNameOrEmpty>(kKeyExpected));
    v.Field("altNegativeButton", a.altNegativeButton, Accepting<&IsKeyNameOrEmpty>(kKeyExpected));
    v.Field("altPositiveButton", a.altPositiveButton, Accepting<&IsKeyNameOrEmpty>(kKeyExpected));
    v.Field("gravity", a.gravity);
    v.Field("dead", a.dead);
    v.Field("sensitivity", a.sensitivity);
    v.Field("snap", a.snap);
    v.Field("invert", a.invert);
    v.Field("type", a.type);
    v.Field("axis", a.axis);
    v.Field("joyNum", a.joyNum);
}

void InputButtonDesc::VisitFields(FieldVisitor& v) {
    v.Field("name", name, Accepting<&IsNonEmpty>("a non-empty name", /*required=*/true));
    // A test passed here would see the whole vector; Load checks the keys singly instead, so an
    // error points at the exact key.
    v.Field("keys", keys);
}

void InputMapDesc::VisitFields(FieldVisitor& v) {
    v.Field("buttons", buttons);
    v.Field("axes", axes);
}

// Keys of one button become separate entries sharing its name: "InteractionA" with "mouse 0" and
// "space" adds two, and a button with no keys adds none.
engine::InputMap InputMapDesc::ToInputMap() const {
    engine::InputMap map;
    for (const auto& b : buttons) {
        for (const auto& key : b.keys) {
            engine::InputAxisDef def;
            def.name = b.name;
            def.positiveButton = key;
            // A button reads as pressed at once and released at once.
            def.gravity = 1000;
            def.sensitivity = 1000;
            map.axes.push_back(std::move(def));
        }
    }
    for (const auto& a : axes) map.axes.push_back(a);
    return map;
}

void ManagerReferences::VisitFields(FieldVisitor& v) {
    // The index is the ManagerKind value, and Load fills managers_ by the same index, so paths[i]
    // and managers_[i] belong to one slot.
    for (std::size_t i = 0; i < kManagerCount; ++i)
        v.Field(ManagerFieldName(static_cast<ManagerKind>(i)), paths[i]);
}

void GameDefinition::VisitFields(FieldVisitor& v) {
    v.Field("title", title, Required());
    v.Field("company", company);
    v.Field("scenes", scenes, Required());
    v.Field("references", references);
    v.Field("persistentEngine", persistentEngine);
    v.Field("templates", templates);
    v.Field("input", input);
}

std::unique_ptr<Game> Game::Load(const std::filesystem::path& folder, ContentErrors& errors,
                                 const ClassRegistry& classes, const ContentLimits& limits) {
    // The caller's list may already hold errors, so success is judged by growth: 2 before and 2
    // after gives a game, 2 before and 3 after gives null.
    const std::size_t before = errors.count();
    std::string why;
    auto opened = GameFolder::Open(folder, why);
    if (!opened) {
        errors.Add(folder.string(), "", "a game folder", why);
        return nullptr;
    }
    std::unique_ptr<Game> game(new Game());
    game->assets_ = std::make_unique<AssetCache>(std::move(*opened), classes, limits);
    AssetCache& assets = *game->assets_;

    const std::string file = "game.json";
    nlohmann::json doc;
    if (!assets.ReadJsonFile(file, doc, errors)) return nullptr;
    ReadContext context{classes, errors, file, &assets};
    GameDefinition& def = game->definition_;
    ReadInto(doc, def, context);

    // Asking doc as well as def keeps this message to a list that is present and empty; a missing
    // or non-array "scenes" does not trigger it.
    if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array() && def.scenes.empty())
        errors.Add(file, "/scenes", "at least one scene path", "an empty list");
    for (std::size_t i = 0; i < def.scenes.size(); ++i) {
        SceneEntry entry{SceneNameOf(def.scenes[i]), def.scenes[i]};
        // Names are compared, not paths: "a/Village.json" at 0 and "b/Village.json" at 1 clash,
        // with the error at /scenes/1.
        for (std::size_t k = 0; k < game->scenes_.size(); ++k)
            if (game->scenes_[k].name == entry.name)
                errors.Add(file, PointerAppend("/scenes", i), "a scene file name used by no other scene",
                           QuotedText(entry.path) + " (named like /scenes/" + std::to_string(k) + ")");
        // Added even after a clash, so that positions in scenes_ stay equal to those in
        // def.scenes.
        game->scenes_.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < def.input.buttons.size(); ++i) {
        const auto& keys = def.input.buttons[i].keys;
        for (std::size_t j = 0; j < keys.size(); ++j)
            if (!engine::KeyFromName(keys[j]))
                errors.Add(file, "/input/buttons/" + std::to_string(i) + "/keys/" + std::to_string(j),
                           std::string(kKeyExpected), QuotedText(keys[j]));
    }

    for (std::size_t i = 0; i < kManagerCount; ++i) {
        const std::string& path = def.references.paths[i];
        if (path.empty()) continue;
        auto kind = static_cast<ManagerKind>(i);
        ContentSite site{file, PointerAppend("/references", ManagerFieldName(kind))};
        std::string whyNot;
        // A path that does not resolve, or a slot with no registered class, is reported and
        // skipped, leaving managers_[i] null while the other slots are still checked.
        if (!assets.folder().Resolve(path, whyNot)) {
            errors.Add(site.file, site.pointer, "a file inside the game folder",
                       QuotedText(path) + " " + whyNot);
            continue;
        }
        const TypeInfo* type = classes.ManagerType(kind);
        if (!type) {
            errors.Add(site.file, site.pointer,
                       "no path, as no class is registered for " + std::string(ManagerFieldName(kind)),
                       QuotedText(path));
            continue;
        }
        game->managers_[i] = assets.RequestJsonAsset(path, *type, site, errors);
    }
    assets.LoadPending(errors);

    // The content is dropped at the end of the block; the read serves to collect errors and to
    // count root objects. Null content skips the count.
    if (!def.persistentEngine.empty()) {
        ContentSite site{file, "/persistentEngine"};
        auto content = ReadSceneFile(def.persistentEngine, assets, errors, &site);
        if (content && content->file.objects.size() != 1)
            errors.Add(def.persistentEngine, "/objects", "exactly one root object (the persistent engine)",
                       std::to_string(content->file.objects.size()) + " objects");
    }

    for (std::size_t i = 0; i < def.templates.size(); ++i) {
        ContentSite site{file, PointerAppend("/templates", i)};
        auto content = ReadSceneFile(def.templates[i], assets, errors, &site);
        if (content && content->file.objects.size() != 1)
            errors.Add(def.templates[i], "/objects", "exactly one root object (the template)",
                       std::to_string(content->file.objects.size()) + " objects");
    }

    // Every scene is read and checked now, so that a game with a broken scene never starts; the
    // scene is read again when it loads, since loading consumes what was read.
    for (std::size_t i = 0; i < game->scenes_.size(); ++i) {
        ContentSite site{file, PointerAppend("/scenes", i)};
        ReadSceneFile(game->scenes_[i].path, assets, errors, &site);
    }

    if (errors.count() > before) return nullptr;
    return game;
}

bool Game::BuildScene(engine::World& world, engine::Scene& scene) {
    int index = scene.buildIndex();
    // The range tests come first so that the subscript is never reached with a bad index. The name
    // must match too, so a scene with a valid index but another name is refused.
    if (index < 0 || index >= static_cast<int>(scenes_.size()) || scenes_[index].name != scene.name()) {
        engine::LogError("Scene '" + scene.name() + "' is not in the build list of '" + title() + "'");
        return false;
    }
    ContentErrors errors;
    assets_->BeginLoad();
    auto content = ReadSceneFile(scenes_[index].path, *assets_, errors);
    // Both are tested, so content that came with errors is refused too; Instantiate has not run
    // yet, so a refused scene gets no objects from here.
    if (!content || !errors.empty()) {
        engine::LogError("Scene '" + scene.name() + "' cannot be built:\n" + errors.ToString());
        return false;
    }
    content->Instantiate(world, scene);
    return true;
}

bool Game::HasManagers() const {
    for (const auto& path : definition_.references.paths)
        if (!path.empty()) return true;
    return false;
}

engine::Object* Game::InstantiatePersistentEngine(engine::World& world) {
    if (!HasPersistentEngineTemplate()) return nullptr;
    engine::Scene* scene = world.activeScene();
    if (!scene) {
        engine::LogError("The persistent engine template of '" + title() + "' needs an active scene");
        return nullptr;
    }
    return InstantiateObjectFile(world, *scene, definition_.persistentEngine);
}

engine::Object* Game::InstantiateTemplate(engine::World& world, engine::Scene& scene, std::size_t index) {
    if (index >= definition_.templates.size()) return nullptr;
    return InstantiateObjectFile(world, scene, definition_.templates[index]);
}

std::unique_ptr<SceneContent> Game::ReadTemplate(std::size_t index) {
    if (index >= definition_.templates.size()) return nullptr;
    ContentErrors errors;
    assets_->BeginLoad();
    auto content = ReadSceneFile(definition_.templates[index], *assets_, errors);
    // The error list is local and dropped here, so a caller learns only that the read failed, not
    // why. Exactly one root object is required, as in InstantiateObjectFile.
    if (!content || !errors.empty() || content->file.objects.size() != 1) return nullptr;
    return content;
}

engine::Object* Game::InstantiateObjectFile(engine::World& world, engine::Scene& scene,
                                            const std::string& path) {
    ContentErrors errors;
    assets_->BeginLoad();
    auto content = ReadSceneFile(path, *assets_, errors);
    if (!content || !errors.empty() || content->file.objects.size() != 1) {
        engine::LogError("The template '" + path + "' cannot be copied:\n" + errors.ToString());
        return nullptr;
    }
    // The check above left exactly one root object, so front() picks the copy of it.
    return content->Instantiate(world, scene).front();
}

void Game::Install(engine::World& world) {
    std::vector<std::string> names;
    // Names go out in scenes_ order, so the build index of a scene finds the same entry again in
    // BuildScene.
    for (const auto& s : scenes_) names.push_back(s.name);
    world.SetBuildList(std::move(names));
    world.SetSceneBuilder([this, &world](engine::Scene& scene) { return BuildScene(world, scene); });
    world.input().SetInputMap(inputMap());
}

}  // namespace fw
