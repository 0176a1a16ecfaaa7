// SortingArea: one depth band of a 2D scene's sorting map. Characters standing beyond `z` draw with
// `order` (or on `layer`) and at `scale` percent of their size. `color` only marks the band in
// editing tools; each new band gets a random one.
#pragma once

#include <string>

#include "engine/math.h"
#include "fw/content/fields.h"

namespace fw {

struct SortingArea {
    float z = 0.0f;
    int order = 0;
    std::string layer;
    engine::Color color{1, 1, 1, 1};
    int scale = 100;
    std::string orderAsString;

    SortingArea();
    // At scale 100.
    SortingArea(float z, int order);
    // A band after `last`: one further and one order higher, at the same scale.
    static SortingArea After(const SortingArea& last);
    // A band between two: the averages (order and scale truncated).
    static SortingArea Between(const SortingArea& a, const SortingArea& b);

    void VisitFields(FieldVisitor& v) {
        v.Field("z", z);
        v.Field("order", order);
        v.Field("layer", layer);
        v.Field("color", color);
        v.Field("scale", scale);
        v.Field("orderAsString", orderAsString);
    }
};

}  // namespace fw
