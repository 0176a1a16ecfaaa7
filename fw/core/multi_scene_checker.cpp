#include "fw/core/multi_scene_checker.h"

#include "engine/object.h"
#include "engine/world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

MultiSceneChecker* MultiSceneChecker::GetSceneInstance(const engine::Scene* scene) {
    if (!scene) return nullptr;
    for (MultiSceneChecker* checker : engine::World::Instance().FindObjectsOfType<MultiSceneChecker>(true))
        if (checker->object()->scene() == scene) return checker;
    return nullptr;
}

bool MultiSceneChecker::IsInActiveScene() const {
    engine::World& w = world();
    const engine::Scene* scene = object()->scene();
    if (scene == w.persistentScene()) return true;
    if (scene != w.activeScene()) return false;
    // While a scene is added, the engine reports it as the active scene until it is built. The scene
    // that really is active still has its kick-starter registered then (a replacing load unloads it
    // first), so a registered kick-starter in another scene means this one was added.
    if (StateHandler* handler = KickStarter::stateHandler()) {
        KickStarter* active = handler->ActiveKickStarter();
        if (active && active->object() != object() && active->object()->scene() != scene) return false;
    }
    return true;
}

KickStarter* MultiSceneChecker::OwnKickStarter() const {
    return object()->GetComponent<KickStarter>();
}

void MultiSceneChecker::Awake() {
    if (!IsInActiveScene()) return;
    if (!KickStarter::TestManagerPresence()) return;
    if (KickStarter* kickStarter = OwnKickStarter()) {
        kickStarter->Initialise();
        runStart = true;
    }
}

void MultiSceneChecker::OnEnable() {
    if (!IsInActiveScene()) return;
    KickStarter* kickStarter = OwnKickStarter();
    StateHandler* handler = KickStarter::stateHandler();
    if (kickStarter && handler) handler->Register(kickStarter);
}

void MultiSceneChecker::OnDisable() {
    KickStarter* kickStarter = OwnKickStarter();
    StateHandler* handler = KickStarter::stateHandler();
    if (kickStarter && handler) handler->Unregister(kickStarter);
}

void MultiSceneChecker::Start() {
    if (!runStart) return;
    runStart = false;
    if (!IsInActiveScene()) return;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return;
    if (settings->IsInLoadingScene()) {
        FWDebug::Log("Bypassing regular FW startup because the current scene is the 'Loading' scene.");
        return;
    }
    // The save system finishes a load that is under way, or starts the scene the ordinary way.
    KickStarter::saveSystemPort().InitAfterLoad();
}

}  // namespace fw
