// What the engine core asks of the action-list subsystem: whether running lists block gameplay,
// and running the game-wide on-start list.
//
// Implemented by the scene's ActionListManager; KickStarter::actionListPort() finds it on the game
// engine object like the component itself. Without one, the null port answers as a scene with no
// running list: nothing blocks gameplay and no list can be run.
#pragma once

#include <memory>

namespace fw {

class ActionListAsset;

class ActionListPort {
  public:
    virtual ~ActionListPort() = default;

    // Some running list blocks gameplay (the cutscene state).
    virtual bool IsGameplayBlocked() const = 0;
    // Some running list blocks gameplay and may run while pause menus are on (the game state is then
    // Cutscene, not Paused).
    virtual bool IsGameplayBlockedAndUnfrozen() const = 0;
    // Runs a list asset with no parameter; false when it could not be started.
    virtual bool RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset) = 0;

    static ActionListPort& Null();
};

}  // namespace fw
