// Shared pieces of the desktop back end tests: a back end that suits the dummy drivers, and a fixed
// scene drawn through the draw list.
#pragma once

#include <memory>
#include <ostream>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/draw_list.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "world_fixture.h"

namespace engine {
inline void PrintTo(const Image& img, std::ostream* os) {
    *os << "Image " << img.width() << "x" << img.height();
}
}  // namespace engine

namespace sdltest {

// 320 x 180 reference pixels shown in a 640 x 360 window; no pacing and no sound unless asked.
inline engine::SdlBackend::Options TestOptions(bool audio = false) {
    engine::SdlBackend::Options o;
    o.title = "sdl test";
    o.windowWidth = 640;
    o.windowHeight = 360;
    o.vsync = false;
    o.fallbackFrameRate = 0;
    o.audio = audio;
    return o;
}

class SdlWorldTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        world().screen().width = 320;
        world().screen().height = 180;
    }
    void TearDown() override {
        world().screen() = engine::Screen{};
        WorldTest::TearDown();
    }
};

inline std::shared_ptr<engine::Texture> Solid(int w, int h, engine::Rgba8 c,
                                              engine::FilterMode f = engine::FilterMode::Point) {
    return engine::Texture::Create(engine::Image(w, h, c), f);
}

// A small picture with hard edges, soft alpha and colour everywhere, so that sampling, blending and
// clipping mistakes all show.
inline std::shared_ptr<engine::Texture> PatternTexture(int w, int h) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y,
                         engine::Rgba8{static_cast<std::uint8_t>(40 + x * 200 / w),
                                       static_cast<std::uint8_t>(30 + y * 180 / h),
                                       static_cast<std::uint8_t>(((x / 2 + y / 2) % 2) * 160 + 40),
                                       static_cast<std::uint8_t>(x == 0 || y == 0 ? 0 : 255 - (x * y) % 96)});
    return engine::Texture::Create(std::move(img), engine::FilterMode::Point);
}

// The fixture scene at 320 x 180: a background, two overlapping sprites (the later one on top, one
// tinted and translucent), a line of outlined text, and a panel clipped to a fractional rectangle
// with text of its own.
struct Scene {
    std::shared_ptr<engine::Texture> background = PatternTexture(32, 18);
    std::shared_ptr<engine::Texture> sprite = PatternTexture(16, 16);
    std::shared_ptr<engine::Font> font = engine::Font::Default();

    engine::DrawList Build() const {
        using engine::Color;
        using engine::Rect;
        engine::DrawList list;
        list.AddQuad(background, {0, 0, 320, 180});
        list.AddQuad(sprite, {40, 60, 64, 64});
        list.AddQuad(sprite, {72, 76, 64, 64}, {0, 0, 1, 1}, Color{1.0f, 0.6f, 0.4f, 0.7f});
        list.AddRect({150, 20, 60, 30}, Color{0.2f, 0.4f, 1.0f, 0.5f});
        if (font)
            list.AddText(*font, 16, "Moorglass: the ferry at dusk", {10, 150, 300, 24},
                         engine::TextAnchor::UpperLeft, false, Color{1.0f, 0.9f, 0.5f, 1.0f}, 1.0f,
                         Color::Black());
        list.PushClip({180.5f, 60.25f, 100.5f, 50.5f});
        list.AddRect({170, 50, 130, 80}, Color{0.1f, 0.1f, 0.1f, 0.85f});
        list.AddQuad(sprite, {250, 90, 48, 48});
        if (font)
            list.AddText(*font, 12, "a clipped panel with a long line", {184, 64, 200, 20},
                         engine::TextAnchor::UpperLeft, false, Color::White());
        list.PopClip();
        return list;
    }
};

}  // namespace sdltest
