// The menu manager asset: the game's menus as authored, and the picture shown behind pause menus.
// PlayerMenus copies the menus into runtime menus; the asset itself is never changed. The core only
// declares it (in references.h) and finds it for the other subsystems.
#pragma once

#include <string>
#include <vector>

#include "engine/texture.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/ui/menus/menu.h"

namespace fw {

struct MenuManager {
    std::vector<Menu> menus;
    // Drawn over the whole screen behind the menus while a pause menu is on, fading with them.
    AssetRef<engine::Texture> pauseTexture;

    void VisitFields(FieldVisitor& v) {
        v.Field("menus", menus);
        v.Field("pauseTexture", pauseTexture);
    }

    const Menu* GetMenuWithName(const std::string& name) const {
        for (const Menu& menu : menus)
            if (menu.title == name) return &menu;
        return nullptr;
    }
};

}  // namespace fw
