// The immediate-mode 2D draw list: what the GUI pass and world sprites ask to be drawn this frame.
//
// Coordinates are GUI pixels, x right and y down from the TOP-left of the screen. UVs are 0..1 with v
// measured from the top of the texture (row 0 of its Image). Colours are straight (not premultiplied)
// alpha and multiply the texture sample; a null texture samples as opaque white.
//
// The list is a sequence of batches, drawn in order; each batch is a texture, an optional clip rectangle
// (pixels whose centres lie outside it are not touched) and a triangle list (every three vertices make
// one triangle, either winding). Consecutive commands with the same texture and clip go into one batch,
// so a back end issues one draw call per batch. Batches hold shared pointers to their textures, which
// therefore live until Clear().
//
// Clips nest: PushClip intersects with the current clip; PopClip restores the previous one. A PopClip
// without a matching push logs a warning and does nothing. While the current clip is empty, commands
// add nothing. Clear() also resets the clip stack.
//
// Everything here is main-thread, value-like state: a DrawList may be copied and appended freely.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/font.h"
#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

struct Vertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct DrawBatch {
    std::shared_ptr<Texture> texture;  // null: untextured (white)
    std::optional<Rect> clip;          // none: the whole target
    std::vector<Vertex> vertices;      // triangle list
};

class DrawList {
  public:
    void Clear();
    bool empty() const { return batches_.empty(); }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t vertexCount() const;

    // A textured quad; `uvSource` selects the part of the texture (0..1, v from the top). A dest with
    // no area (width or height <= 0) draws nothing; to mirror, swap the uvs (negative uvSource size).
    void AddQuad(const std::shared_ptr<Texture>& texture, const Rect& dest,
                 const Rect& uvSource = {0, 0, 1, 1}, Color tint = Color::White());
    // A quad of any shape (e.g. a rotated world sprite). Corners go round the quad in order, normally
    // top-left, top-right, bottom-right, bottom-left; uvs pair with them.
    void AddQuadCorners(const std::shared_ptr<Texture>& texture, const std::array<Vector2, 4>& corners,
                        const std::array<Vector2, 4>& uvs, Color tint = Color::White());
    // Raw triangles (a multiple of three vertices; a remainder is ignored with a warning).
    void AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> vertices);

    void AddRect(const Rect& rect, Color color);
    // A frame of `thickness` pixels drawn inside `rect`, as four non-overlapping bands so translucent
    // colours do not double up at the corners. A thickness of half the smaller side or more fills it.
    void AddRectOutline(const Rect& rect, Color color, float thickness = 1.0f);

    // Text laid out by font.LayoutText in `box`. With outlineSize > 0, eight copies in outlineColor,
    // offset by outlineSize in each direction (sides and diagonals), are drawn beneath the text.
    void AddText(Font& font, float pixelSize, std::string_view utf8, const Rect& box,
                 TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = false,
                 Color color = Color::White(), float outlineSize = 0.0f, Color outlineColor = Color::Black());
    // Draws an existing layout, moved by `offset`.
    void AddTextLayout(const TextLayout& layout, Color color, Vector2 offset = {});

    void PushClip(const Rect& rect);
    void PopClip();
    std::optional<Rect> currentClip() const;

    // Appends another list's batches, each clipped further by this list's current clip.
    void Append(const DrawList& other);

  private:
    std::vector<Vertex>* Target(const std::shared_ptr<Texture>& texture, const std::optional<Rect>& clip);
    bool ClippedAway() const;

    std::vector<DrawBatch> batches_;
    std::vector<Rect> clipStack_;
};

}  // namespace engine
