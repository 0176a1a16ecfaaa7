// Sprites: pieces of textures placed in the world, and the component that shows them.
//
// A Sprite is a value: a shared texture, the rectangle of it to show (texture pixels, (x, y) the
// top-left corner, rows counted from the top as in Image), a pivot (normalised within that
// rectangle, (0, 0) its bottom-left, (1, 1) its top-right) and how many texture pixels make one world
// unit. The pivot sits at the owning transform's position; rotation and scale turn and stretch the
// sprite about it. Sprites are shared through std::shared_ptr, like the textures they hold.
//
// A SpriteSheet is an ordered list of sprites cut from one texture, as a grid or from explicit
// rectangles; a renderer can show one of its frames by index.
//
// A SpriteRenderer draws its current sprite (the sheet's frame when a sheet is set, otherwise
// `sprite`) through every camera whose culling mask holds its object's layer, while it is enabled on
// an active object; the order, clipping and projection are described in engine/world_renderer.h.
// The first renderer to wake creates that renderer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // A sprite showing `rect` of `texture` (the whole texture when not given). A null texture or a
    // non-positive pixelsPerUnit logs an error and gives null; a rectangle reaching outside the
    // texture is cut to it, with a warning (null, with an error, when nothing is left).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          std::optional<Rect> rect = std::nullopt,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    // Drawable: a texture, a non-empty rectangle and a positive pixelsPerUnit.
    bool valid() const;
    // Size in world units (before the transform's scale).
    Vector2 size() const;
    // The rectangle as texture coordinates (0..1, v from the top), as the draw list takes them.
    Rect uvRect() const;
    // Corners in the sprite's local space (world units, the pivot at the origin, z = 0), in the
    // order top-left, top-right, bottom-right, bottom-left.
    std::array<Vector3, 4> LocalCorners() const;
};

class SpriteSheet {
  public:
    // A regular grid of frames read left to right, then top to bottom.
    struct Grid {
        int frameWidth = 0;   // pixels
        int frameHeight = 0;  // pixels
        int count = 0;        // frames to take; 0 takes every whole frame that fits
        int margin = 0;       // pixels left free along every edge of the texture
        int spacing = 0;      // pixels between neighbouring frames
    };

    explicit SpriteSheet(std::vector<std::shared_ptr<Sprite>> frames = {}) : frames_(std::move(frames)) {}

    // Null (with an error logged) for a null texture, a non-positive frame size, or a grid that
    // leaves no whole frame. A count larger than what fits is cut to it, with a warning.
    static std::shared_ptr<SpriteSheet> FromGrid(const std::shared_ptr<Texture>& texture, const Grid& grid,
                                                 Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // One frame per rectangle (texture pixels, top-left origin), all with the same pivot. Rectangles
    // that make no sprite (see Sprite::Create) are left out; null when none is left.
    static std::shared_ptr<SpriteSheet> FromRects(const std::shared_ptr<Texture>& texture,
                                                  const std::vector<Rect>& rects,
                                                  Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    // The frame at `index`; null outside 0..frameCount()-1.
    std::shared_ptr<Sprite> frame(int index) const;
    const std::vector<std::shared_ptr<Sprite>>& frames() const { return frames_; }

  private:
    std::vector<std::shared_ptr<Sprite>> frames_;
};

class SpriteRenderer : public Component {
  public:
    SpriteRenderer();

    std::shared_ptr<Sprite> sprite;
    // Multiplies the texture; its alpha fades the sprite.
    Color color = Color::White();
    // Mirror the sprite about its pivot, as a negative scale on that axis would.
    bool flipX = false;
    bool flipY = false;
    // Name of a sorting layer of the world renderer (WorldRenderer::SetSortingLayers); an unknown
    // name sorts as "Default", with a warning the first time it is seen.
    std::string sortingLayerName = "Default";
    // Order within the sorting layer: higher draws on top.
    int sortingOrder = 0;
    // When set, `frame` picks the sprite from this sheet and `sprite` is not used. A frame outside
    // the sheet draws nothing (warned once per index).
    std::shared_ptr<SpriteSheet> sheet;
    int frame = 0;

    // What is drawn now: the sheet's frame or `sprite`; null when nothing is.
    std::shared_ptr<Sprite> currentSprite() const;
    // World-space corners of what is drawn (top-left, top-right, bottom-right, bottom-left of the
    // unflipped image), with flips, rotation and scale applied. False when nothing is drawn.
    bool GetWorldCorners(std::array<Vector3, 4>& corners) const;

    // Increases with every renderer made in the process; breaks ties in draw order.
    std::uint64_t creationIndex() const { return creationIndex_; }

    void Awake() override;

  private:
    friend class WorldRenderer;
    std::uint64_t creationIndex_;
    std::optional<int> warnedFrame_;  // the out-of-range frame last warned about
};

}  // namespace engine
