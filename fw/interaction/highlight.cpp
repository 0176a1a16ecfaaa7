/*
 * Fades a colour multiplier over a set of sprites. The control methods set a mode and a target,
 * and the two instant ones also write the colours at once; otherwise _Update moves the intensity
 * by a step and applies it. tinted_ holds each sprite's untinted colour for as long as a highlight
 * is in progress, and every tint is computed from that stored colour, so rounding never builds up
 * over frames.
 */
#include "fw/interaction/highlight.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

void Highlight::VisitFields(FieldVisitor& v) {
    v.Field("highlightWhenSelected", highlightWhenSelected);
    v.Field("highlightColour", highlightColour);
    v.Field("fadeTime", fadeTime);
    v.Field("flashHoldTime", flashHoldTime);
    v.Field("affectChildren", affectChildren);
}

void Highlight::OnEnable() {
    if (StateHandler* state = KickStarter::stateHandler())
        state->Register(ComponentRef<HighlightPort>(this, this));
}

void Highlight::OnDisable() {
    if (StateHandler* state = KickStarter::stateHandler()) state->Unregister(this);
    // No longer updated: the sprites get their own colours back rather than keeping a half fade.
    HighlightOffInstant();
}

// ---- Control ----

void Highlight::HighlightOn() {
    // Colours are captured only from zero intensity. During a fade the sprites already carry a
    // tint, and storing that as their own colour would leave them tinted after the fade.
    if (intensity_ <= 0.0f) CaptureOwnColours();
    mode_ = HighlightMode::Normal;
    target_ = 1.0f;
}

void Highlight::HighlightOff() {
    if (mode_ == HighlightMode::None) return;
    mode_ = HighlightMode::Normal;
    target_ = 0.0f;
}

void Highlight::HighlightOnInstant() {
    if (intensity_ <= 0.0f) CaptureOwnColours();
    mode_ = HighlightMode::On;
    target_ = 1.0f;
    intensity_ = 1.0f;
    Apply();
}

void Highlight::HighlightOffInstant() {
    if (mode_ == HighlightMode::None && intensity_ <= 0.0f) return;
    target_ = 0.0f;
    intensity_ = 0.0f;
    // Apply must run before the list is cleared: at intensity 0 the multiplier is 1, which writes
    // each sprite's own colour back.
    Apply();
    mode_ = HighlightMode::None;
    tinted_.clear();
}

void Highlight::Flash() {
    if (intensity_ <= 0.0f) CaptureOwnColours();
    mode_ = HighlightMode::Flash;
    target_ = 1.0f;
    holdLeft_ = flashHoldTime;
}

void Highlight::Pulse() {
    if (intensity_ <= 0.0f) CaptureOwnColours();
    mode_ = HighlightMode::Pulse;
    target_ = 1.0f;
}

// ---- Frame pass ----

void Highlight::_Update() {
    if (mode_ == HighlightMode::None) return;
    Advance(engine::World::Instance().time().deltaTime);
    Apply();
    // A pulse touches zero at the bottom of every cycle, so it is exempt here. HighlightOff
    // changes the mode to Normal, which lets a pulse end through this branch.
    if (intensity_ <= 0.0f && target_ <= 0.0f && mode_ != HighlightMode::Pulse) {
        // Faded out: the sprites have their own colours back; later colour changes are theirs.
        mode_ = HighlightMode::None;
        tinted_.clear();
    }
}

void Highlight::Advance(float deltaTime) {
    // Exact comparison works because the min and max below land on the target itself, never past
    // it.
    if (intensity_ == target_) {
        // At an end: a flash holds at full, then falls; a pulse turns at either end; a plain
        // highlight that reached full is simply on.
        if (mode_ == HighlightMode::Flash && target_ >= 1.0f) {
            holdLeft_ -= deltaTime;
            if (holdLeft_ <= 0.0f) target_ = 0.0f;
        } else if (mode_ == HighlightMode::Pulse) {
            target_ = target_ >= 1.0f ? 0.0f : 1.0f;
        } else if (mode_ == HighlightMode::Normal && target_ >= 1.0f) {
            mode_ = HighlightMode::On;
        }
    }
    // With fadeTime 0.3 and a frame of 0.03 seconds the step is 0.1, about ten frames from off to
    // full. A fadeTime of zero or less covers the whole range in one step.
    const float step = fadeTime > 0.0f ? deltaTime / fadeTime : 1.0f;
    if (intensity_ < target_)
        intensity_ = std::min(target_, intensity_ + step);
    else if (intensity_ > target_)
        intensity_ = std::max(target_, intensity_ - step);
}

void Highlight::CaptureOwnColours() {
    tinted_.clear();
    std::vector<engine::SpriteRenderer*> renderers =
        affectChildren ? object()->GetComponentsInChildren<engine::SpriteRenderer>(true)
                       : object()->GetComponents<engine::SpriteRenderer>();
    for (engine::SpriteRenderer* renderer : renderers) tinted_.push_back({renderer, renderer->color});
}

void Highlight::Apply() {
    // Halfway, with a highlight red of 1.5, the multiplier is 1 + 0.5 * 0.5 = 1.25, so a sprite's
    // own red of 0.4 becomes 0.5.
    const float t = std::clamp(intensity_, 0.0f, 1.0f);
    const float r = 1.0f + (highlightColour.r - 1.0f) * t;
    const float g = 1.0f + (highlightColour.g - 1.0f) * t;
    const float b = 1.0f + (highlightColour.b - 1.0f) * t;
    for (Tinted& entry : tinted_) {
        engine::SpriteRenderer* renderer = entry.renderer.get();
        if (!renderer) continue;
        renderer->color.r = entry.own.r * r;
        renderer->color.g = entry.own.g * g;
        renderer->color.b = entry.own.b * b;
    }
}

}  // namespace fw
