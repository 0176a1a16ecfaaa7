// The level storage's part in the start-up of the persistent engine: forgetting every stored scene
// (a new game starts with none).
//
// Implemented by LevelStorage; KickStarter::levelStorageInitPort() finds it on the persistent engine
// object. Without one, the null port does nothing.
#pragma once

namespace fw {

class LevelStorageInitPort {
  public:
    virtual ~LevelStorageInitPort() = default;

    virtual void OnInitPersistentEngine() = 0;

    static LevelStorageInitPort& Null();
};

}  // namespace fw
