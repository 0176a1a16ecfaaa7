/*
 * Builds the list of object templates from a game's template files and picks those that level
 * storage may copy into a scene. InstallGame fills the list; ForSaveableObjects hands out pointers
 * into it, which stay valid until the next Install or Clear.
 */
#include "fw/persistence/loadable_templates.h"

#include "engine/world.h"
#include "fw/content/game.h"
#include "fw/persistence/remember_transform.h"

namespace fw {

void LoadableTemplates::InstallGame(Game& game) {
    std::vector<ObjectTemplate> found;
    for (std::size_t i = 0; i < game.templates().size(); ++i) {
        auto content = game.ReadTemplate(i);
        // An unreadable template is skipped, but `i` still counts it, so the index captured below
        // names the right template.
        if (!content) continue;
        const SceneObjectDesc& root = content->file.objects.front();
        ObjectTemplate entry;
        entry.name = root.name;
        entry.path = game.templates()[i];
        for (const auto& component : root.components)
            if (auto* transform = dynamic_cast<const RememberTransform*>(component.get())) {
                entry.transformID = transform->constantID;
                break;
            }
        entry.instantiate = [&game, i](engine::Scene& scene) {
            return game.InstantiateTemplate(engine::World::Instance(), scene, i);
        };
        found.push_back(std::move(entry));
    }
    Install(std::move(found));
}

bool LoadableTemplates::InSaveableFolder(std::string_view path) {
    if (path.starts_with(kSaveableFolder)) return true;
    // The leading slash makes the folder match as a whole path part: Art/SaveableData/Prefabs/Box
    // counts, MySaveableData/Prefabs/Box does not.
    std::string nested = "/" + std::string(kSaveableFolder);
    return path.find(nested) != std::string_view::npos;
}

std::vector<const ObjectTemplate*> LoadableTemplates::ForSaveableObjects() {
    std::vector<const ObjectTemplate*> out;
    for (const ObjectTemplate& t : templates_)
        if (InSaveableFolder(t.path)) out.push_back(&t);
    if (out.empty())
        for (const ObjectTemplate& t : templates_) out.push_back(&t);
    return out;
}

}  // namespace fw
