#include "apps/common/content_commands.h"

#include "apps/common/game_loading.h"
#include "fw/content/schema.h"
#include "fw/core/resource.h"

namespace apps {

int RunValidate(const std::filesystem::path& folder, std::ostream& out, const fw::ClassRegistry& classes) {
    auto game = LoadGameOrExplain(folder, out, classes);
    if (!game) return 1;
    out << folder.string() << ": no errors (" << game->scenes().size()
        << (game->scenes().size() == 1 ? " scene, " : " scenes, ") << game->assets().assetCount()
        << (game->assets().assetCount() == 1 ? " asset)\n" : " assets)\n");
    fw::Resource::Clear();
    return 0;
}

int RunSchema(std::ostream& out, std::ostream& err, const fw::ClassRegistry& classes) {
    std::vector<std::string> problems;
    nlohmann::ordered_json schema = fw::BuildContentSchema(classes, &problems);
    for (const auto& p : problems) err << "schema: " << p << "\n";
    out << schema.dump(2) << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace apps
