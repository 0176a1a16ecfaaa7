// The component that drives each scene's start-up from its game engine object.
//
// When its object is created in the active scene it tests the managers and initialises the
// KickStarter on the same object; on the first frame it hands over to the save system's after-load
// step (without a save system: raises OnInitialiseScene and starts the scene through the scene
// settings, which is what that step does when no saved game is pending). In a scene added to the active one
// the scene's own start-up does not run: the scene changer wraps the scene as a sub-scene. While enabled in
// the active scene, its KickStarter is the state handler's active kick-starter.
#pragma once

#include "engine/component.h"
#include "fw/content/fields.h"

namespace engine {
class Scene;
}

namespace fw {

class KickStarter;

class MultiSceneChecker : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}

    // Set when this checker performed the scene's start-up; cleared on the first frame.
    bool runStart = false;

    // The checker in that scene, or null.
    static MultiSceneChecker* GetSceneInstance(const engine::Scene* scene);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    bool IsInActiveScene() const;
    KickStarter* OwnKickStarter() const;
};

}  // namespace fw
