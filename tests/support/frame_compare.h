// How far a frame drawn by one renderer is from the same frame drawn by another. Renderers differ in
// how they round 8-bit blending and where a scaled texel edge lands, so frames are compared by the
// share of pixels that match closely and by how far each pixel is from the best of its 3 x 3
// neighbours in the other frame: a lost batch, a wrong clip, swapped channels or a misplaced picture
// moves far more than either allows.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "engine/image.h"

namespace fwtest {

inline int ChannelDiff(engine::Rgba8 p, engine::Rgba8 q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
}

struct Difference {
    int maxSamePlace = 0;       // largest channel difference pixel for pixel
    double closeFraction = 0;   // share of pixels within 2 levels, pixel for pixel
    int maxNearby = 0;          // largest difference to the best match among the 3 x 3 neighbours
    double nearbyFraction = 0;  // share of pixels within 4 levels of the best of their neighbours
};

// `a` and `b` are the same size.
inline Difference Compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    int close = 0, nearby = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int same = ChannelDiff(a.GetPixel(x, y), b.GetPixel(x, y));
            d.maxSamePlace = std::max(d.maxSamePlace, same);
            close += same <= 2;
            int best = same;
            for (int dy = -1; dy <= 1 && best > 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < b.width() && y + dy < b.height())
                        best = std::min(best, ChannelDiff(a.GetPixel(x, y), b.GetPixel(x + dx, y + dy)));
            d.maxNearby = std::max(d.maxNearby, best);
            nearby += best <= 4;
        }
    const double pixels = static_cast<double>(a.width()) * a.height();
    d.closeFraction = pixels > 0 ? close / pixels : 1;
    d.nearbyFraction = pixels > 0 ? nearby / pixels : 1;
    return d;
}

}  // namespace fwtest
