/*
 * Fills a class registry from the subsystems, then uses such a registry to turn a game folder into
 * a loaded game or a printed report. Registration has to come first, because loading takes the
 * registry as const and cannot add to it. A game that loads without errors is installed for
 * resource and template lookups before the caller receives it. From then on the caller owns the
 * game and must clear fw::Resource before destroying it.
 */
#include "apps/common/game_loading.h"

#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/flow/flow_step_classes.h"
#include "fw/audio/steps/audio_classes.h"
#include "fw/camera/steps/camera_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/content_classes.h"
#include "fw/core/core_classes.h"
#include "fw/core/resource.h"
#include "fw/dialogue/steps/dialogue_classes.h"
#include "fw/input/input_classes.h"
#include "fw/interaction/steps/interaction_classes.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/loadable_templates.h"
#include "fw/persistence/remember/remember_classes.h"
#include "fw/persistence/saves/steps/save_classes.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/scenes/steps/scene_step_classes.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"

namespace apps {

void RegisterAllClasses(fw::ClassRegistry& registry) {
    // One call per subsystem that has authored classes.
    fw::RegisterContentClasses(registry);
    fw::RegisterCoreClasses(registry);
    fw::RegisterActionClasses(registry);
    fw::RegisterVariableClasses(registry);
    fw::RegisterFlowStepClasses(registry);
    fw::RegisterInputClasses(registry);
    fw::RegisterSceneClasses(registry);
    fw::RegisterPersistenceClasses(registry);
    fw::RegisterUIClasses(registry);
    fw::RegisterInventoryClasses(registry);
    fw::RegisterCharacterClasses(registry);
    fw::RegisterCharacterStepClasses(registry);
    fw::RegisterCameraClasses(registry);
    fw::RegisterSceneStepClasses(registry);
    fw::RegisterRememberClasses(registry);
    fw::RegisterInteractionClasses(registry);
    fw::RegisterAudioClasses(registry);
    fw::RegisterDialogueClasses(registry);
    fw::RegisterMenuClasses(registry);
    fw::RegisterSaveClasses(registry);
}

std::string DescribeContentErrors(const std::filesystem::path& folder, const fw::ContentErrors& errors) {
    std::string out = errors.ToString();
    std::size_t n = errors.count();
    // The error lines come first and the total last: three errors end in "3 errors", a single one
    // in "1 error".
    out += folder.string() + ": " + std::to_string(n) + (n == 1 ? " error" : " errors") +
           ", the game cannot start\n";
    return out;
}

std::unique_ptr<fw::Game> LoadGameOrExplain(const std::filesystem::path& folder, std::ostream& out,
                                            const fw::ClassRegistry& classes) {
    fw::ContentErrors errors;
    auto game = fw::Game::Load(folder, errors, classes);
    // A non-null game is still refused if any error was collected; it is then destroyed on return,
    // before anything was installed.
    if (!game || !errors.empty()) {
        if (errors.empty()) errors.Add(folder.string(), "", "a loadable game", "an unexplained failure");
        out << DescribeContentErrors(folder, errors);
        return nullptr;
    }
    // Returning the unique_ptr moves only the pointer, so the game installed here stays at the
    // same address for the caller.
    fw::Resource::InstallGame(*game);
    fw::LoadableTemplates::InstallGame(*game);
    return game;
}

}  // namespace apps
