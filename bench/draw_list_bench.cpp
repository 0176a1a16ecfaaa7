// Building and software-rendering a typical GUI frame: 640x360, ~200 sprites and a few text runs.
#include <benchmark/benchmark.h>

#include "engine/draw_list.h"
#include "engine/software_renderer.h"

namespace {

using namespace engine;

// Alpha drops to zero wherever (x + y) % 64 is 48 or more, which cuts transparent diagonal bands
// into the sprite: pixel (40, 10) sums to 50 and is clear, (10, 10) sums to 20 and is opaque. The
// renderer therefore meets both kinds of texel in each sprite.
std::shared_ptr<Texture> SpriteTexture() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.SetPixel(x, y,
                         Rgba8{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128,
                               static_cast<std::uint8_t>((x + y) % 64 < 48 ? 255 : 0)});
    return Texture::Create(std::move(img), FilterMode::Bilinear);
}

// Clearing first keeps the list the same size however often it is rebuilt; without it every pass
// would append to the last. A null font only drops the two text runs.
void BuildFrame(DrawList& list, const std::shared_ptr<Texture>& sprite, Font* font) {
    list.Clear();
    list.AddRect({0, 0, 640, 360}, Color{0.1f, 0.1f, 0.15f, 1});
    for (int i = 0; i < 200; ++i) {
        // Positions are scattered but fixed, so each run draws the same overlaps. Sprite 7 lands
        // at x = 679 % 600 = 79 and y = 371 % 320 = 51.
        const float x = static_cast<float>((i * 97) % 600), y = static_cast<float>((i * 53) % 320);
        const float s = 24.0f + static_cast<float>(i % 5) * 8.0f;
        // Indices divisible by three get an alpha of 0.6, which makes 67 of the 200 sprites
        // translucent even where their texture is opaque.
        list.AddQuad(sprite, {x, y, s, s}, {0, 0, 1, 1}, Color{1, 1, 1, i % 3 ? 1.0f : 0.6f});
    }
    if (font) {
        list.AddText(*font, 18, "The lighthouse keeper counted seven gulls, then eight, then gave up.",
                     {20, 280, 600, 60}, TextAnchor::MiddleCenter, true, Color::White(), 1.0f,
                     Color::Black());
        list.AddText(*font, 14, "Inventory: rope, lantern, brass key", {10, 10, 300, 20},
                     TextAnchor::UpperLeft, false, Color{1, 0.9f, 0.6f, 1});
    }
}

void BM_BuildFrame(benchmark::State& state) {
    auto sprite = SpriteTexture();
    auto font = Font::Default();
    DrawList list;
    BuildFrame(list, sprite, font.get());  // warm the glyph atlas
    for (auto _ : state) {
        BuildFrame(list, sprite, font.get());
        benchmark::DoNotOptimize(list.vertexCount());
    }
}
BENCHMARK(BM_BuildFrame);

void BM_RenderFrame640x360(benchmark::State& state) {
    auto sprite = SpriteTexture();
    auto font = Font::Default();
    DrawList list;
    BuildFrame(list, sprite, font.get());
    Image target(640, 360);
    for (auto _ : state) {
        // The same list is drawn each time, so the target goes back to opaque black first;
        // otherwise translucent sprites would blend over the previous result. The fill is part of
        // the measured time.
        target.Fill(Rgba8{0, 0, 0, 255});
        RenderDrawList(list, target);
        benchmark::DoNotOptimize(target.data());
    }
    // An item here is one target pixel, so the reported rate is pixels per second, whatever the
    // overdraw.
    state.SetItemsProcessed(state.iterations() * 640 * 360);
}
BENCHMARK(BM_RenderFrame640x360)->Unit(benchmark::kMillisecond);

void BM_MeasureWrappedText(benchmark::State& state) {
    auto font = Font::Default();
    if (!font) {
        // SkipWithError only marks the run as failed, so the return is what keeps the null font
        // from being used below.
        state.SkipWithError("default font missing");
        return;
    }
    const std::string text(
        "A longer paragraph of dialogue, as a character might say it when the player asks about the old "
        "mill, the river, the missing ferryman and the strange lights that were seen on the moor last "
        "night.");
    for (auto _ : state) benchmark::DoNotOptimize(font->MeasureText(text, 16, 300));
}
BENCHMARK(BM_MeasureWrappedText);

void BM_LayoutMixedDirectionText(benchmark::State& state) {
    auto font = Font::Default();
    if (!font) {
        state.SkipWithError("default font missing");
        return;
    }
    // Arabic with Latin and digits, wrapped: bidirectional levels, joining and reordering on every line.
    const std::string text(
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 Moorglass 1899 "
        "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB1\xD9\x83\xD8\xA8 \xD9\x81\xD9\x8A "
        "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xA7\xD8\xA1 "
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 ferry");
    font->LayoutText(text, 16, {0, 0, 200, 200}, TextAnchor::UpperRight, true);  // warm the atlas
    for (auto _ : state)
        benchmark::DoNotOptimize(font->LayoutText(text, 16, {0, 0, 200, 200}, TextAnchor::UpperRight, true));
}
BENCHMARK(BM_LayoutMixedDirectionText);

}  // namespace
