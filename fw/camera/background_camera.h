// BackgroundCamera: the camera that draws the background picture behind the scene.
//
// It sits on an object of its own beside an engine Camera. It draws only the objects on the
// settings' background-image layer, keeps to the main camera's viewport (the playable screen area)
// and draws before it, so whatever the main camera draws lies on top. The picture itself is the
// engine camera's backgroundTexture, given by a BackgroundImage.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "fw/content/fields.h"

namespace engine {
class Camera;
}

namespace fw {

class BackgroundCamera : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // The first background camera in the loaded scenes; null when there is none.
    static BackgroundCamera* Instance();

    // Copies the main camera's viewport rectangle, and draws just before the main camera.
    void UpdateRect();
    // Limits what is drawn to the background-image layer. Without a settings asset the warning "A
    // Settings Manager is required for this camera type" is logged and the mask is left.
    void SetCorrectLayer();

    engine::Camera* Camera() const;

  private:
    mutable engine::Handle<engine::Component> camera_;
};

}  // namespace fw
