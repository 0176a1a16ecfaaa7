/*
 * Checks a game folder or prints the content schema, reporting through the given streams and an
 * exit status. Validation loads the game with LoadGameOrExplain, then passes its scene names to
 * PlayerIDCollisions, so a folder that loads can still fail on clashing IDs. Neither command
 * registers classes, so the registry must be filled beforehand.
 */
#include "apps/common/content_commands.h"

#include <map>

#include "apps/common/game_loading.h"
#include "fw/content/schema.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"

namespace apps {

std::vector<std::string> PlayerIDCollisions(const std::vector<std::string>& sceneNames) {
    std::vector<std::string> lines;
    std::map<int, std::string> firstWithID;
    for (const std::string& name : sceneNames) {
        const int id = fw::KickStarter::SceneSpecificPlayerID(true, name, 0);
        // emplace keeps an existing entry, so `at` points to the first scene that took this ID. If
        // A, B and C all get ID 7, the lines pair A with B and A with C.
        auto [at, added] = firstWithID.emplace(id, name);
        if (added || at->second == name) continue;
        lines.push_back("scenes '" + at->second + "' and '" + name + "' share the scene-specific player ID " +
                        std::to_string(id) + ": rename one, or their players' saved data will mix");
    }
    return lines;
}

int RunValidate(const std::filesystem::path& folder, std::ostream& out, const fw::ClassRegistry& classes) {
    auto game = LoadGameOrExplain(folder, out, classes);
    if (!game) return 1;
    std::vector<std::string> names;
    for (const auto& scene : game->scenes()) names.push_back(scene.name);
    const std::vector<std::string> collisions = PlayerIDCollisions(names);
    if (!collisions.empty()) {
        for (const std::string& line : collisions) out << folder.string() << ": " << line << "\n";
        // The installed resources depend on the game, so they are cleared before `game` is
        // destroyed on return.
        fw::Resource::Clear();
        return 1;
    }
    out << folder.string() << ": no errors (" << game->scenes().size()
        << (game->scenes().size() == 1 ? " scene, " : " scenes, ") << game->assets().assetCount()
        << (game->assets().assetCount() == 1 ? " asset)\n" : " assets)\n");
    fw::Resource::Clear();
    return 0;
}

int RunSchema(std::ostream& out, std::ostream& err, const fw::ClassRegistry& classes) {
    std::vector<std::string> problems;
    nlohmann::ordered_json schema = fw::BuildContentSchema(classes, &problems);
    // Problems go to `err` so that `out` holds nothing but JSON; the schema is written even when
    // there are problems.
    for (const auto& p : problems) err << "schema: " << p << "\n";
    out << schema.dump(2) << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace apps
