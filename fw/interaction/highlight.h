// Highlight: brightens the sprites of its object (and its children) while a hotspot is selected,
// or when steps and scripts ask for it.
//
// The highlight has an intensity from 0 (off) to 1 (full), which moves toward its target at a rate
// of one unit per fadeTime seconds. At intensity i each sprite's colour is its own colour with the
// red, green and blue multiplied by Lerp(1, highlightColour, i); the alpha is left alone, so fades
// of the sprite go on working. The sprite's own colour is taken when a highlight starts from off,
// and put back exactly once it has faded out.
//
// Besides on and off it can flash (up to full, held for flashHoldTime, then back down once) and
// pulse (up and down until switched off). A hotspot whose `highlight` is set switches it on when
// selected and off when deselected, when highlightWhenSelected is on.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "fw/content/fields.h"
#include "fw/core/highlight_port.h"

namespace engine {
class SpriteRenderer;
}

namespace fw {

// What the highlight is doing: nothing, fading toward on or off, flashing once, pulsing, or on.
enum class HighlightMode { None = 0, Normal = 1, Flash = 2, Pulse = 3, On = 4 };
FW_ENUM(HighlightMode, None, Normal, Flash, Pulse, On)

class Highlight : public engine::Component, public Authored, public HighlightPort {
  public:
    // ---- Authored ----
    bool highlightWhenSelected = true;
    // Multiplies the sprites' colour at full intensity; components above 1 brighten.
    engine::Color highlightColour{1.5f, 1.5f, 1.5f, 1.0f};
    // Seconds to go from off to full (0: at once).
    float fadeTime = 0.3f;
    // Seconds a flash stays at full before fading back.
    float flashHoldTime = 0.0f;
    // Also colour the sprites of child objects.
    bool affectChildren = true;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- Control ----
    void HighlightOn();
    void HighlightOff();
    void HighlightOnInstant();
    void HighlightOffInstant();
    // Up to full, held for flashHoldTime, then back to off.
    void Flash();
    // Up and down continually until HighlightOff.
    void Pulse();

    // ---- State ----
    float GetHighlightIntensity() const { return intensity_; }
    HighlightMode Mode() const { return mode_; }
    // Going toward full or at it (a flash or pulse counts while it runs).
    bool IsOn() const { return mode_ != HighlightMode::None && target_ > 0.0f; }
    bool IsFlashing() const { return mode_ == HighlightMode::Flash || mode_ == HighlightMode::Pulse; }

    // HighlightPort
    void _Update() override;

  private:
    struct Tinted {
        engine::Handle<engine::SpriteRenderer> renderer;
        engine::Color own;
    };
    // Steps the intensity by deltaTime toward target_ and handles flash and pulse turns.
    void Advance(float deltaTime);
    void CaptureOwnColours();
    void Apply();

    HighlightMode mode_ = HighlightMode::None;
    float intensity_ = 0.0f;
    float target_ = 0.0f;
    float holdLeft_ = 0.0f;
    std::vector<Tinted> tinted_;
};

}  // namespace fw
