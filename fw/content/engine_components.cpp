#include "fw/content/engine_components.h"

#include <span>

#include "engine/image.h"

namespace fw {

void AuthoredCamera::VisitFields(FieldVisitor& v) {
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("rect", rect);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("backgroundColor", backgroundColor);
    v.Field("clearFlags", clearFlags);
}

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
    if (picture && !sprite) {
        std::optional<engine::Rect> area;
        if (spriteRect.width > 0 && spriteRect.height > 0) area = spriteRect;
        // Drawing never changes a texture's pixels, so the shared, read-only asset can back the sprite.
        auto texture = std::const_pointer_cast<engine::Texture>(picture.shared());
        sprite = engine::Sprite::Create(texture, area, pivot, pixelsPerUnit);
    }
    engine::SpriteRenderer::Awake();
}

void RegisterEngineComponentClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, AuthoredCamera>("Camera");
    registry.Register<engine::Component, AuthoredSpriteRenderer>("SpriteRenderer");
    registry.RegisterAssetLoader<engine::Texture>(
        [](const AssetFile& file, std::string& whyNot) -> std::shared_ptr<engine::Texture> {
            auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
            engine::Image image = engine::DecodeImage(bytes);
            if (image.empty()) {
                whyNot = "not a PNG or JPEG picture";
                return nullptr;
            }
            auto texture = engine::Texture::Create(std::move(image), engine::FilterMode::Bilinear);
            texture->SetName(file.contentPath);
            return texture;
        });
}

}  // namespace fw
