// Scenes: the loaded units of a game, each holding root objects.
//
// The world owns scenes; a Scene* stays valid while the scene is loaded (unloading destroys it, so
// refer to scenes across loads by build index or name). Besides the scenes of the build list there
// is one set of objects that survive scene changes (World::DontDestroyOnLoad), held in a scene of
// its own named "DontDestroyOnLoad" with build index -1, which is never unloaded and never active.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Object;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
  public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // A number unique to this load of the scene within the run.
    int handle() const { return handle_; }
    // Root objects in creation order (destroyed ones excluded).
    std::vector<Object*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

  private:
    friend class World;
    int buildIndex_ = -1;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    std::vector<Handle<Object>> roots_;
};

}  // namespace engine
