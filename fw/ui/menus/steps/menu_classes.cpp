/*
 * Fills a class registry with the menu system's concrete classes, each filed under a base type and
 * a string name, then adds the menu manager and a loader that turns asset bytes into fonts. The
 * overload without arguments does the same on the global registry.
 */
#include "fw/ui/menus/steps/menu_classes.h"

#include <span>

#include "engine/font.h"
#include "fw/content/class_registry.h"
#include "fw/ui/menus/menu_dialog_list.h"
#include "fw/ui/menus/menu_elements.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/ui/menus/menu_profiles_list.h"
#include "fw/ui/menus/menu_saves_list.h"
#include "fw/ui/menus/menu_timer.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/ui/menus/steps/action_menu_state.h"

namespace fw {

// Works only on the registry passed in, so a separate registry can be filled without touching the
// global one.
void RegisterMenuClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, PlayerMenus>("PlayerMenus");

    // The first template argument is the family, the second the concrete class. The name is a
    // plain string, so renaming a class does not change it.
    registry.Register<MenuElement, MenuButton>("MenuButton");
    registry.Register<MenuElement, MenuLabel>("MenuLabel");
    registry.Register<MenuElement, MenuInventoryBox>("MenuInventoryBox");
    registry.Register<MenuElement, MenuCrafting>("MenuCrafting");
    registry.Register<MenuElement, MenuInteraction>("MenuInteraction");
    registry.Register<MenuElement, MenuGraphic>("MenuGraphic");
    registry.Register<MenuElement, MenuSlider>("MenuSlider");
    registry.Register<MenuElement, MenuToggle>("MenuToggle");
    registry.Register<MenuElement, MenuCycle>("MenuCycle");
    registry.Register<MenuElement, MenuInput>("MenuInput");
    registry.Register<MenuElement, MenuDrag>("MenuDrag");
    registry.Register<MenuElement, MenuDialogList>("MenuDialogList");
    registry.Register<MenuElement, MenuTimer>("MenuTimer");
    registry.Register<MenuElement, MenuSavesList>("MenuSavesList");
    registry.Register<MenuElement, MenuProfilesList>("MenuProfilesList");
    registry.Register<MenuElement, MenuJournal>("MenuJournal");

    registry.Register<Action, ActionMenuState>("ActionMenuState");

    registry.RegisterManager<MenuManager>(ManagerKind::Menu);

    registry.RegisterAssetLoader<engine::Font>(
        [](const AssetFile& file, std::string& whyNot) -> std::shared_ptr<engine::Font> {
            // The file is const, so its bytes are copied into a vector that can be moved into the
            // font loader.
            std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());
            auto font = engine::Font::LoadFromBytes(std::move(bytes), file.contentPath);
            // whyNot is written only on failure, and the null font is then returned with it.
            if (!font) whyNot = "not a TrueType or OpenType font";
            return font;
        });
}

void RegisterMenuClasses() {
    RegisterMenuClasses(ClassRegistry::Global());
}

}  // namespace fw
