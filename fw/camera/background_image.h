// BackgroundImage: a full-screen picture behind the scene, drawn by the background camera.
//
// The object's layer says whether it is shown: on the settings' background-image layer it is (it
// shows from the start when authored there), on the deactivated layer it is not. TurnOn moves it to
// the background layer and gives its picture to the background camera (which then draws it over its
// viewport, the playable screen area, before the main camera draws the scene on top); TurnOff moves
// it to the deactivated layer and takes the picture back. The main camera stops clearing to a colour
// while a picture is behind it.
//
// Shake shakes the picture on its own (not the view): each frame while the intensity is above 0 the
// picture is moved by a random amount in [0, intensity] x 0.2, in hundredths of the viewport's height,
// and the intensity dies away as the main camera's shake does (linearly or along the curve, never
// below 0.001 before the end, 0 at the end).
//
// Only still pictures can be shown: the engine plays no video.
#pragma once

#include <random>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/texture.h"
#include "fw/content/fields.h"
#include "fw/core/animation_curve.h"

namespace fw {

class BackgroundImage : public engine::Component, public Authored {
  public:
    AssetRef<engine::Texture> backgroundTexture;

    float shakeDuration = 0.0f;
    float startTime = 0.0f;
    float startShakeIntensity = 0.0f;
    float shakeIntensity = 0.0f;
    AnimationCurve shakeCurve;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnDisable() override;

    void TurnOn();
    void TurnOff();
    // Give the picture to the background camera, or take it back; the layer is left as it is.
    void TurnOnUI();
    void TurnOffUI();
    // A new picture; shown at once when this image is on.
    void SetImage(std::shared_ptr<const engine::Texture> texture);
    void SetBackgroundTexture(std::shared_ptr<const engine::Texture> texture) {
        SetImage(std::move(texture));
    }
    // Whether this image's picture is the one the background camera draws.
    bool IsShowing() const;

    void Shake(float intensity, float duration, const AnimationCurve* curve = nullptr);
    // For tests: the shake's random numbers come from this seed.
    void SeedShake(unsigned seed) { random_.seed(seed); }

  private:
    engine::Routine ShakeRoutine();
    void SetDisplayShake(float amount);
    std::shared_ptr<engine::Texture> Picture() const;

    engine::RoutineId shakeRoutine_ = 0;
    std::minstd_rand random_{54321u};
};

}  // namespace fw
