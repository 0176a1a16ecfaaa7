// SpriteFader: fades a sprite (and, with affectChildren, every sprite below it) in or out.
//
// A fade starts from the sprite's current alpha (or the start alpha given) and runs linearly on the
// physics steps to the end: alpha = the share of the fade done for a fade-in, 1 − that share for a
// fade-out, so a fade begun half way takes half the time. A hidden (disabled) sprite is shown first,
// from fully transparent when fading in. A fade of no time jumps to its end.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "fw/camera/main_camera.h"
#include "fw/content/fields.h"

namespace engine {
class SpriteRenderer;
}

namespace fw {

class SpriteFader : public engine::Component, public Authored {
  public:
    bool affectChildren = false;

    bool isFading = false;
    float fadeStartTime = 0.0f;
    float fadeTime = 0.0f;
    FadeType fadeType = FadeType::fadeOut;

    void VisitFields(FieldVisitor& v) override;

    // Any running fade stops first. A startAlpha of 0 or more is applied at once and faded from.
    void Fade(FadeType type, float time, float startAlpha = -1.0f);
    // Sets the end alpha of the last fade at once.
    void EndFade();
    void SetAlpha(float alpha);
    // The sprite's alpha (1 without a sprite).
    float GetAlpha() const;
    void SetEnabledState(bool enabled);

  private:
    std::vector<engine::SpriteRenderer*> Sprites() const;
    engine::Routine FadeRoutine();
    engine::RoutineId routine_ = 0;
};

}  // namespace fw
