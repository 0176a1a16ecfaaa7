// Authored forms of the engine's own components, so that scenes can place cameras, sprites and the
// like by class name ("Camera", "SpriteRenderer"). Each is the engine component plus its field
// description; behaviour stays in the engine. Pictures are assets: a PNG or JPEG path inside the
// game folder, loaded once and shared.
#pragma once

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "fw/content/class_registry.h"
#include "fw/content/fields.h"

namespace fw {

FW_EXTERNAL_ENUM(engine::CameraClearFlags, SolidColor, Depth, Nothing)

// An engine component whose authored fields are listed by `Describe`.
template <class EngineComponent, void (*Describe)(FieldVisitor&, EngineComponent&)>
class AuthoredEngineComponent : public EngineComponent, public Authored {
  public:
    void VisitFields(FieldVisitor& v) override { Describe(v, *this); }
};

// A sprite drawn from a picture asset: the whole picture, or the part `spriteRect` names (pixels,
// from the picture's top-left; an empty rectangle means all of it).
class AuthoredSpriteRenderer : public engine::SpriteRenderer, public Authored {
  public:
    AssetRef<engine::Texture> picture;
    engine::Rect spriteRect;
    engine::Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
};

// A sound source with its authored settings, handed to the mixer when it wakes. Clips are WAV or
// OGG files inside the game folder.
class AuthoredAudioSource : public engine::AudioSource, public Authored {
  public:
    AssetRef<engine::AudioClip> audioClip;
    float authoredVolume = 1;
    float authoredPitch = 1;
    bool authoredLoop = false;
    bool authoredMute = false;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
};

// One authored animation of a SpriteAnimator: cells of its sheet, played at framesPerSecond.
struct AuthoredSpriteAnimation {
    std::string name;
    std::vector<int> frames;
    float framesPerSecond = 12;
    bool loop = true;

    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("frames", frames);
        v.Field("framesPerSecond", framesPerSecond);
        v.Field("loop", loop);
    }
};

// Frame-sequence animation of a sprite sheet: `picture` cut into a grid of frameWidth x frameHeight
// pixel cells (read left to right, then top to bottom) is given to the SpriteRenderer on the same
// object when it wakes, and every frame the renderer shows the cell of the animation playing.
class AuthoredSpriteAnimator : public engine::SpriteAnimator, public Authored {
  public:
    AssetRef<engine::Texture> picture;
    int frameWidth = 0;
    int frameHeight = 0;
    engine::Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::vector<AuthoredSpriteAnimation> authoredAnimations;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
};

// Registers the classes above and the picture loader.
void RegisterEngineComponentClasses(ClassRegistry& registry);

}  // namespace fw
