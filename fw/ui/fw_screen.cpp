/*
 * Answers each call from the World's current screen and settings and keeps nothing itself, so a
 * new screen size or a changed relyOnSafeArea setting shows in the next result.
 */
#include "fw/ui/fw_screen.h"

#include "engine/world.h"
#include "fw/core/kick_starter.h"

namespace fw {

int FWScreen::width() {
    return engine::World::Instance().screen().width;
}

int FWScreen::height() {
    return engine::World::Instance().screen().height;
}

engine::Rect FWScreen::safeArea() {
    const engine::Screen& screen = engine::World::Instance().screen();
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->relyOnSafeArea) return screen.SafeArea();
    return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

}  // namespace fw
