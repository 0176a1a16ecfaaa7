// What the scene changer asks of the level storage: storing the state of the open scenes when they
// are left, and restoring a scene from its stored record when it is entered or added; and what a
// restart asks of it: forgetting every stored scene.
//
// Implemented by LevelStorage; KickStarter::levelStoragePort() finds it on the persistent engine
// object. Without one, the null port does nothing: scenes always start as authored.
#pragma once

namespace engine {
class Scene;
}

namespace fw {

class LevelStoragePort {
  public:
    virtual ~LevelStoragePort() = default;

    // Stores the active scene, then each open sub-scene in list order.
    virtual void StoreAllOpenLevelData() = 0;
    // Stores one open sub-scene (before it is closed).
    virtual void StoreSubSceneData(engine::Scene& subScene) = 0;
    // Restores the active scene from its stored record, if it has one.
    virtual void ReturnCurrentLevelData() = 0;
    // Restores an added sub-scene from its stored record, if it has one.
    virtual void ReturnSubSceneData(engine::Scene& subScene) = 0;
    // Removes the active scene's stored record, so that it restarts as authored.
    virtual void ClearCurrentLevelData() = 0;
    // Removes every scene's stored record (the game restarts).
    virtual void ClearAllLevelData() = 0;

    static LevelStoragePort& Null();
};

}  // namespace fw
