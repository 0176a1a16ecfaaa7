/*
 * Builds depth bands, each with a random opaque colour. After and Between both start from the
 * z/order constructor, which sets scale to 100, and then overwrite the scale; neither carries over
 * the layer.
 */
#include "fw/characters/sorting_area.h"

#include <random>

namespace fw {

namespace {

engine::Color RandomEditorColour() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    const float r = channel(random);
    const float g = channel(random);
    const float b = channel(random);
    return {r, g, b, 1.0f};
}

}  // namespace

SortingArea::SortingArea() : color(RandomEditorColour()) {}

SortingArea::SortingArea(float z_, int order_)
    : z(z_), order(order_), color(RandomEditorColour()), scale(100) {}

SortingArea SortingArea::After(const SortingArea& last) {
    SortingArea area(last.z + 1.0f, last.order + 1);
    area.scale = last.scale;
    return area;
}

SortingArea SortingArea::Between(const SortingArea& a, const SortingArea& b) {
    // Widening to long long keeps the sum of two large orders from overflowing int. Orders 1 and 2
    // give 1.
    SortingArea area((a.z + b.z) * 0.5f, static_cast<int>((static_cast<long long>(a.order) + b.order) / 2));
    area.scale = static_cast<int>((static_cast<long long>(a.scale) + b.scale) / 2);
    return area;
}

}  // namespace fw
