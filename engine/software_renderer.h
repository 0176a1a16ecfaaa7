// A CPU rasteriser for draw lists: the headless back end's renderer, used for screenshots and tests.
//
// RenderDrawList draws every batch of `list`, in order, onto `target` (whose existing pixels are the
// background; clear it first for a fresh frame). It is deterministic: the same list drawn onto the same
// image gives byte-identical pixels, on every run.
//
// Rules, matching what a GPU back end produces for the same list:
// - A pixel is covered when its centre (x + 0.5, y + 0.5) is inside the triangle. Centres exactly on an
//   edge belong to the triangle only if the edge is a top or left edge, so triangles sharing an edge
//   (the two halves of a quad) cover each pixel once. Vertex positions snap to 1/256 pixel.
// - Clip rectangles keep pixels whose centres are inside [x, x + width) x [y, y + height).
// - UVs and colours are interpolated linearly. The texture is sampled with clamp-to-edge addressing, by
//   its filter mode: point (the texel under the uv) or bilinear (texel centres at (i + 0.5) / size,
//   filtered with alpha weighting so transparent texels do not darken edges). A null texture samples as
//   opaque white; a texture with an empty image as transparent.
// - The sample times the vertex colour is blended source-over with straight alpha:
//   outA = sA + dA (1 - sA), outRGB = (sRGB sA + dRGB dA (1 - sA)) / outA.
// An empty target does nothing.
#pragma once

#include "engine/draw_list.h"
#include "engine/image.h"

namespace engine {

void RenderDrawList(const DrawList& list, Image& target);

}  // namespace engine
