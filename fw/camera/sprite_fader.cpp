/*
 * Fades an object's sprite, and optionally those of its children, by changing their colour alpha
 * over time. Fade sets the starting state and either starts FadeRoutine or finishes at once
 * through EndFade. Both endings take the final alpha from fadeType, and routine_ is nonzero only
 * while a routine may need stopping.
 */
#include "fw/camera/sprite_fader.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fw/core/adv_game.h"

namespace fw {

void SpriteFader::VisitFields(FieldVisitor& v) {
    v.Field("affectChildren", affectChildren);
}

std::vector<engine::SpriteRenderer*> SpriteFader::Sprites() const {
    if (affectChildren) return object()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    std::vector<engine::SpriteRenderer*> own;
    if (auto* sprite = object()->GetComponent<engine::SpriteRenderer>()) own.push_back(sprite);
    return own;
}

// Reads the object's own sprite even when children are affected, and counts as opaque without one.
float SpriteFader::GetAlpha() const {
    const auto* sprite = object()->GetComponent<engine::SpriteRenderer>();
    return sprite ? sprite->color.a : 1.0f;
}

void SpriteFader::SetAlpha(float alpha) {
    for (engine::SpriteRenderer* sprite : Sprites()) sprite->color.a = alpha;
}

void SpriteFader::SetEnabledState(bool enabled) {
    for (engine::SpriteRenderer* sprite : Sprites()) sprite->SetEnabled(enabled);
}

void SpriteFader::Fade(FadeType type, float time, float startAlpha) {
    if (routine_ != 0) StopRoutine(routine_);
    routine_ = 0;
    isFading = false;
    fadeType = type;

    const auto* sprite = object()->GetComponent<engine::SpriteRenderer>();
    // A negative startAlpha continues from the present alpha, except that a disabled sprite fading
    // in begins at 0.
    if (startAlpha >= 0.0f) {
        SetAlpha(engine::Clamp01(startAlpha));
    } else if (sprite && !sprite->enabled() && type == FadeType::fadeIn) {
        SetAlpha(0.0f);
    }
    if (sprite && !sprite->enabled()) SetEnabledState(true);

    // The share of the fade already done by the alpha the sprite has now.
    const float alpha = engine::Clamp01(GetAlpha());
    const float done = type == FadeType::fadeIn ? alpha : 1.0f - alpha;
    fadeTime = time;
    // Backdating the start keeps the alpha continuous: a 2 second fade in from alpha 0.25 starts
    // 0.5 seconds in the past and has 1.5 seconds left.
    fadeStartTime = static_cast<float>(world().time().time) - done * time;
    if (time > 0.0f && done < 1.0f) {
        routine_ = StartRoutine(FadeRoutine());
        // Drops the handle of a routine that is already over, so later calls do not try to stop
        // it.
        if (!IsRoutineRunning(routine_)) routine_ = 0;
    } else {
        EndFade();
    }
}

// Jumps to the end alpha; after a fade out the sprites stay enabled, just transparent.
void SpriteFader::EndFade() {
    if (routine_ != 0) StopRoutine(routine_);
    routine_ = 0;
    isFading = false;
    SetAlpha(fadeType == FadeType::fadeIn ? 1.0f : 0.0f);
}

engine::Routine SpriteFader::FadeRoutine() {
    SetEnabledState(true);
    isFading = true;
    while (true) {
        co_await engine::WaitPhysicsStep();
        const float progress = AdvGame::Interpolate(fadeStartTime, fadeTime, MoveMethod::Linear);
        const float alpha = fadeType == FadeType::fadeIn ? progress : 1.0f - progress;
        if (progress >= 1.0f) break;
        SetAlpha(alpha);
    }
    SetAlpha(fadeType == FadeType::fadeIn ? 1.0f : 0.0f);
    isFading = false;
    routine_ = 0;
}

}  // namespace fw
