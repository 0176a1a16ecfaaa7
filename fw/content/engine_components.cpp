/*
 * Describes the authored fields of the engine's components and registers them under their content
 * class names, together with the loaders for sounds and pictures. Simple components need only a
 * Describe function, which passes each member by reference to the visitor under its content key.
 * The sprite, animator and audio classes also hold authored values in fields of their own; their
 * Awake turns these into engine objects or setter calls and then runs the engine's Awake. Fields
 * must therefore be filled before Awake, where they are applied.
 */
#include "fw/content/engine_components.h"

#include <span>

#include "engine/image.h"

namespace fw {

namespace {

// The strings are the keys that content uses, so a member can be renamed freely, while changing a
// string breaks existing files.
void DescribeCamera(FieldVisitor& v, engine::Camera& c) {
    v.Field("orthographic", c.orthographic);
    v.Field("orthographicSize", c.orthographicSize);
    v.Field("fieldOfView", c.fieldOfView);
    v.Field("nearClipPlane", c.nearClipPlane);
    v.Field("farClipPlane", c.farClipPlane);
    v.Field("rect", c.rect);
    v.Field("depth", c.depth);
    v.Field("cullingMask", c.cullingMask);
    v.Field("backgroundColor", c.backgroundColor);
    v.Field("clearFlags", c.clearFlags);
}

// The part shared by the collider descriptions below, 2D and 3D; each calls it first and then adds
// its own shape.
void DescribeCollider(FieldVisitor& v, engine::Collider& c) {
    v.Field("isTrigger", c.isTrigger);
}

void DescribeBox2D(FieldVisitor& v, engine::BoxCollider2D& c) {
    DescribeCollider(v, c);
    v.Field("offset", c.offset);
    v.Field("size", c.size);
}

void DescribeCircle2D(FieldVisitor& v, engine::CircleCollider2D& c) {
    DescribeCollider(v, c);
    v.Field("offset", c.offset);
    v.Field("radius", c.radius);
}

void DescribePolygon2D(FieldVisitor& v, engine::PolygonCollider2D& c) {
    DescribeCollider(v, c);
    v.Field("offset", c.offset);
    v.Field("points", c.points);
}

void DescribeBox(FieldVisitor& v, engine::BoxCollider& c) {
    DescribeCollider(v, c);
    v.Field("center", c.center);
    v.Field("size", c.size);
}

void DescribeSphere(FieldVisitor& v, engine::SphereCollider& c) {
    DescribeCollider(v, c);
    v.Field("center", c.center);
    v.Field("radius", c.radius);
}

void DescribeCapsule(FieldVisitor& v, engine::CapsuleCollider& c) {
    DescribeCollider(v, c);
    v.Field("center", c.center);
    v.Field("radius", c.radius);
    v.Field("height", c.height);
    v.Field("direction", c.direction);
}

void DescribeRigidbody(FieldVisitor& v, engine::Rigidbody& b) {
    v.Field("mass", b.mass);
    v.Field("drag", b.drag);
    v.Field("angularDrag", b.angularDrag);
    v.Field("useGravity", b.useGravity);
    v.Field("isKinematic", b.isKinematic);
    v.Field("constraints", b.constraints);
}

void DescribeRigidbody2D(FieldVisitor& v, engine::Rigidbody2D& b) {
    v.Field("mass", b.mass);
    v.Field("drag", b.drag);
    v.Field("angularDrag", b.angularDrag);
    v.Field("gravityScale", b.gravityScale);
    v.Field("isKinematic", b.isKinematic);
    v.Field("constraints", b.constraints);
}

void DescribeAnimator(FieldVisitor& v, engine::Animator& a) {
    v.Field("speed", a.speed);
}

// Describe is a template argument, so each pairing with T forms a class of its own and the
// component stores no function pointer.
template <class T, void (*Describe)(FieldVisitor&, T&)>
void RegisterEngineComponent(ClassRegistry& registry, std::string_view name) {
    registry.Register<engine::Component, AuthoredEngineComponent<T, Describe>>(name);
}

}  // namespace

// The picture, its rectangle, pivot and scale are only inputs for Awake; the colour, flip and
// sorting values go straight into the engine renderer's own members.
void AuthoredSpriteRenderer::VisitFields(FieldVisitor& v) {
    v.Field("picture", picture);
    v.Field("spriteRect", spriteRect);
    v.Field("pivot", pivot);
    v.Field("pixelsPerUnit", pixelsPerUnit);
    v.Field("color", color);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("sortingLayerName", sortingLayerName);
    v.Field("sortingOrder", sortingOrder);
}

void AuthoredSpriteRenderer::Awake() {
    // A sprite that is already set wins over the authored picture, and without a picture none is
    // created.
    if (picture && !sprite) {
        std::optional<engine::Rect> area;
        // Both sides must be positive for the rectangle to count: 32 x 16 cuts out that part,
        // while 32 x 0 leaves area unset and the whole picture is used.
        if (spriteRect.width > 0 && spriteRect.height > 0) area = spriteRect;
        // Drawing never changes a texture's pixels, so the shared, read-only asset can back the sprite.
        auto texture = std::const_pointer_cast<engine::Texture>(picture.shared());
        sprite = engine::Sprite::Create(texture, area, pivot, pixelsPerUnit);
    }
    // Runs last so that the engine renderer wakes with its sprite in place.
    engine::SpriteRenderer::Awake();
}

void AuthoredSpriteAnimator::VisitFields(FieldVisitor& v) {
    v.Field("picture", picture);
    v.Field("frameWidth", frameWidth);
    v.Field("frameHeight", frameHeight);
    v.Field("pivot", pivot);
    v.Field("pixelsPerUnit", pixelsPerUnit);
    // The key "animations" fills authoredAnimations, because the inherited animations list holds
    // the engine's own type, which Awake builds from these entries.
    v.Field("animations", authoredAnimations);
    v.Field("defaultAnimation", defaultAnimation);
    v.Field("speed", speed);
}

void AuthoredSpriteAnimator::Awake() {
    // Converted animations are appended, so entries already in the list stay ahead of the authored
    // ones.
    for (const AuthoredSpriteAnimation& a : authoredAnimations) {
        animations.push_back(
            engine::SpriteAnimation::FromIndices(a.name, a.frames, a.framesPerSecond, a.loop));
    }
    auto* renderer = object()->GetComponent<engine::SpriteRenderer>();
    // The renderer on the same object receives the sheet only if it has none yet; without a
    // renderer or picture this step is skipped and the animations still play.
    if (renderer && picture && !renderer->sheet) {
        auto texture = std::const_pointer_cast<engine::Texture>(picture.shared());
        renderer->sheet =
            engine::SpriteSheet::FromGrid(texture, {frameWidth, frameHeight, 0, 0, 0}, pivot, pixelsPerUnit);
    }
    engine::SpriteAnimator::Awake();
}

void AuthoredSpriteAnimator::Update() {
    // The engine's update has to come first, since it advances the animation; reading the frame
    // before it would show the previous step's cell.
    engine::SpriteAnimator::Update();
    auto* renderer = object()->GetComponent<engine::SpriteRenderer>();
    const engine::SpriteFrame* frame = currentSpriteFrame();
    // The index selects a cell of the sheet. With no current frame the renderer keeps the cell it
    // last showed, and a renderer without a sheet is left alone.
    if (renderer && renderer->sheet && frame) renderer->frame = frame->index;
}

// The audio source takes its settings through setters, while the visitor needs variables to refer
// to. Clip, volume, pitch, loop and mute are therefore held in separate fields until Awake;
// playOnAwake is the inherited member itself.
void AuthoredAudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", audioClip);
    v.Field("volume", authoredVolume);
    v.Field("pitch", authoredPitch);
    v.Field("loop", authoredLoop);
    v.Field("mute", authoredMute);
    v.Field("playOnAwake", playOnAwake);
}

// The clip and settings are applied before the engine's Awake, so that a sound started on waking
// already has the authored volume, pitch and looping.
void AuthoredAudioSource::Awake() {
    SetClip(audioClip.shared());
    SetVolume(authoredVolume);
    SetPitch(authoredPitch);
    SetLoop(authoredLoop);
    SetMute(authoredMute);
    engine::AudioSource::Awake();
}

// Components that need only a field list go through the helper template; the three with an Awake
// of their own are registered directly. The names are what scenes refer to, so changing one breaks
// existing content.
void RegisterEngineComponentClasses(ClassRegistry& registry) {
    RegisterEngineComponent<engine::Camera, DescribeCamera>(registry, "Camera");
    RegisterEngineComponent<engine::BoxCollider2D, DescribeBox2D>(registry, "BoxCollider2D");
    RegisterEngineComponent<engine::CircleCollider2D, DescribeCircle2D>(registry, "CircleCollider2D");
    RegisterEngineComponent<engine::PolygonCollider2D, DescribePolygon2D>(registry, "PolygonCollider2D");
    RegisterEngineComponent<engine::BoxCollider, DescribeBox>(registry, "BoxCollider");
    RegisterEngineComponent<engine::SphereCollider, DescribeSphere>(registry, "SphereCollider");
    RegisterEngineComponent<engine::CapsuleCollider, DescribeCapsule>(registry, "CapsuleCollider");
    RegisterEngineComponent<engine::Rigidbody, DescribeRigidbody>(registry, "Rigidbody");
    RegisterEngineComponent<engine::Rigidbody2D, DescribeRigidbody2D>(registry, "Rigidbody2D");
    RegisterEngineComponent<engine::Animator, DescribeAnimator>(registry, "Animator");
    registry.Register<engine::Component, AuthoredSpriteRenderer>("SpriteRenderer");
    registry.Register<engine::Component, AuthoredSpriteAnimator>("SpriteAnimator");
    registry.Register<engine::Component, AuthoredAudioSource>("AudioSource");
    registry.RegisterAssetLoader<engine::AudioClip>(
        [](const AssetFile& file, std::string& whyNot) -> std::shared_ptr<engine::AudioClip> {
            // This is a view of the file's bytes, not a copy, so it must not be kept beyond the
            // life of file.
            auto bytes =
                std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
            auto clip = engine::AudioClip::LoadBytes(bytes, file.contentPath);
            if (!clip) {
                // A loader reports failure by returning null, with the reason in whyNot, rather
                // than by throwing.
                whyNot = "not a WAV or OGG sound";
                return nullptr;
            }
            return std::const_pointer_cast<engine::AudioClip>(clip);
        });
    registry.RegisterAssetLoader<engine::Texture>(
        [](const AssetFile& file, std::string& whyNot) -> std::shared_ptr<engine::Texture> {
            auto bytes =
                std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
            std::string reason;
            engine::Image image = engine::DecodeNamedImage(bytes, file.contentPath, &reason);
            // An empty image means decoding failed. The decoder's own reason goes in brackets: a
            // reason of "truncated" gives "not a PNG or JPEG picture (truncated)".
            if (image.empty()) {
                whyNot = "not a PNG or JPEG picture (" + reason + ")";
                return nullptr;
            }
            auto texture = engine::Texture::Create(std::move(image), engine::FilterMode::Bilinear);
            // Naming the texture after its content path lets it be traced back to its file.
            texture->SetName(file.contentPath);
            return texture;
        });
}

}  // namespace fw
