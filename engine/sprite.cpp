/*
 * Cuts textures into sprites, groups sprites into sheets of frames, and works out where a
 * renderer's current sprite stands in the world. Both sheet builders make their frames through
 * Sprite::Create, so its checks and log messages apply to them too, and the frames share one
 * texture. A builder that fails logs the reason and returns null. At draw level, SpriteRenderer
 * picks a sprite, takes its corners around the pivot, mirrors them if asked and moves them through
 * the object's transform.
 */
#include "engine/sprite.h"

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_renderer.h"

namespace engine {

namespace {

std::string Describe(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g x %g)", r.x, r.y, r.width, r.height);
    return buf;
}

// Falls back to the id so that a message about an unnamed texture still tells which one it is.
std::string TextureName(const Texture& t) {
    return t.name().empty() ? "texture #" + std::to_string(t.id()) : t.name();
}

// Counts up with each renderer constructed, so creation indices follow construction order.
std::uint64_t gNextRendererIndex = 0;  // main thread only, like every component

}  // namespace

// ---- Sprite ----

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::optional<Rect> rect,
                                       Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        LogError("sprite: no texture");
        return nullptr;
    }
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(pixelsPerUnit > 0)) {
        LogError("sprite: pixelsPerUnit must be positive, got " + std::to_string(pixelsPerUnit) + " for " +
                 TextureName(*texture));
        return nullptr;
    }
    const Rect whole{0, 0, float(texture->width()), float(texture->height())};
    Rect r = rect.value_or(whole);
    // On a 64 x 64 texture, a rectangle at x = 48 with width 32 is cut to width 16. The pivot is a
    // fraction of the cut rectangle, so cutting also moves the point the sprite hangs from.
    Rect cut = r.Intersect(whole);
    if (!(cut.width > 0) || !(cut.height > 0)) {
        LogError("sprite: rectangle " + Describe(r) + " lies outside " + TextureName(*texture) + " (" +
                 std::to_string(texture->width()) + " x " + std::to_string(texture->height()) + ")");
        return nullptr;
    }
    if (cut != r)
        LogWarning("sprite: rectangle " + Describe(r) + " cut to " + Describe(cut) + " to fit " +
                   TextureName(*texture));
    auto sprite = std::make_shared<Sprite>();
    // The pointer is moved from here, so messages that name the texture have to come before this.
    sprite->texture = std::move(texture);
    sprite->rect = cut;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// Tests the fields as they are now, not how the sprite was made.
bool Sprite::valid() const {
    return texture && rect.width > 0 && rect.height > 0 && pixelsPerUnit > 0;
}

// 64 pixels at 32 pixels per unit measure 2 units.
Vector2 Sprite::size() const {
    if (!(pixelsPerUnit > 0)) return {};
    return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
}

// The rectangle as fractions of the texture: x = 16 and width 16 in a 64-pixel-wide texture give
// 0.25 and 0.25. Without a usable texture it is the full unit square, which avoids dividing by
// zero.
Rect Sprite::uvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// Corners run top left, top right, bottom right, bottom left, with y up and the pivot at the
// origin. A 2 x 1 sprite with pivot (0.5, 0) spans -1..1 across and 0..1 upwards.
std::array<Vector3, 4> Sprite::LocalCorners() const {
    Vector2 s = size();
    float left = -pivot.x * s.x, right = (1 - pivot.x) * s.x;
    float bottom = -pivot.y * s.y, top = (1 - pivot.y) * s.y;
    return {Vector3{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
}

// ---- SpriteSheet ----

std::shared_ptr<SpriteSheet> SpriteSheet::FromGrid(const std::shared_ptr<Texture>& texture, const Grid& g,
                                                   Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        LogError("sprite sheet: no texture");
        return nullptr;
    }
    if (g.frameWidth <= 0 || g.frameHeight <= 0 || g.margin < 0 || g.spacing < 0) {
        LogError("sprite sheet: invalid grid (frame " + std::to_string(g.frameWidth) + " x " +
                 std::to_string(g.frameHeight) + ", margin " + std::to_string(g.margin) + ", spacing " +
                 std::to_string(g.spacing) + ") for " + TextureName(*texture));
        return nullptr;
    }
    // Whole frames that fit along a side of `length` pixels.
    auto fit = [&](int length, int frame) {
        // n frames have only n - 1 gaps, so one spacing is added to let each frame count as frame
        // + spacing. Length 100, margin 2, spacing 4 and frame 20 give 100 / 24 = 4 frames. The
        // explicit 0 matters for large margins: two negative results would multiply to a positive
        // count.
        int usable = length - 2 * g.margin + g.spacing;
        return usable < frame + g.spacing ? 0 : usable / (frame + g.spacing);
    };
    const int columns = fit(texture->width(), g.frameWidth), rows = fit(texture->height(), g.frameHeight);
    int count = columns * rows;
    if (count == 0) {
        LogError("sprite sheet: no whole " + std::to_string(g.frameWidth) + " x " +
                 std::to_string(g.frameHeight) + " frame fits in " + TextureName(*texture));
        return nullptr;
    }
    // A count of zero or less takes every frame that fits; a smaller positive count keeps the
    // first ones in reading order.
    if (g.count > count)
        LogWarning("sprite sheet: " + std::to_string(g.count) + " frames asked for but only " +
                   std::to_string(count) + " fit in " + TextureName(*texture));
    else if (g.count > 0)
        count = g.count;
    std::vector<std::shared_ptr<Sprite>> frames;
    frames.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Frames run along a row first: with 4 columns, frame 6 is column 2 of row 1.
        const int col = i % columns, row = i / columns;
        const Rect r{float(g.margin + col * (g.frameWidth + g.spacing)),
                     float(g.margin + row * (g.frameHeight + g.spacing)), float(g.frameWidth),
                     float(g.frameHeight)};
        frames.push_back(Sprite::Create(texture, r, pivot, pixelsPerUnit));
        if (!frames.back()) return nullptr;  // only for a bad pixelsPerUnit, already logged
    }
    return std::make_shared<SpriteSheet>(std::move(frames));
}

std::shared_ptr<SpriteSheet> SpriteSheet::FromRects(const std::shared_ptr<Texture>& texture,
                                                    const std::vector<Rect>& rects, Vector2 pivot,
                                                    float pixelsPerUnit) {
    std::vector<std::shared_ptr<Sprite>> frames;
    // Unusable rectangles are skipped, so later frames move down: if the second of three fails,
    // frame 1 is the third rectangle.
    for (const Rect& r : rects)
        if (auto s = Sprite::Create(texture, r, pivot, pixelsPerUnit)) frames.push_back(std::move(s));
    if (frames.empty()) {
        LogError("sprite sheet: no usable frame among " + std::to_string(rects.size()) + " rectangles");
        return nullptr;
    }
    return std::make_shared<SpriteSheet>(std::move(frames));
}

// An index out of range gives null without logging.
std::shared_ptr<Sprite> SpriteSheet::frame(int index) const {
    if (index < 0 || index >= frameCount()) return nullptr;
    return frames_[static_cast<std::size_t>(index)];
}

// ---- SpriteRenderer ----

SpriteRenderer::SpriteRenderer() : creationIndex_(gNextRendererIndex++) {}

void SpriteRenderer::Awake() {
    world().System<WorldRenderer>().Register(this);
}

// A sheet takes precedence over the single sprite, even when its frame index is out of range: the
// result is then null, not the sprite.
std::shared_ptr<Sprite> SpriteRenderer::currentSprite() const {
    std::shared_ptr<Sprite> s = sheet ? sheet->frame(frame) : sprite;
    return s && s->valid() ? s : nullptr;
}

// Returns false and leaves corners untouched when there is nothing to show.
bool SpriteRenderer::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    std::shared_ptr<Sprite> s = currentSprite();
    if (!s) return false;
    const Transform& t = transform();
    corners = s->LocalCorners();
    for (Vector3& c : corners) {
        // Mirrors about the pivot, before the transform, so the flip follows the object's
        // rotation. The array order stays the same: after flipX, corner 0 is still the picture's
        // top left but lies on the other side.
        if (flipX) c.x = -c.x;
        if (flipY) c.y = -c.y;
        c = t.TransformPoint(c);
    }
    return true;
}

}  // namespace engine
