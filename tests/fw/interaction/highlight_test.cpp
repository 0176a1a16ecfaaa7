// Highlights in the highlights fixture game: the door's picture brightens while the pointer is over
// the door and fades back when it leaves; flashes and pulses; the sprite's own colour and alpha are
// kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/draw_list.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/interaction/highlight.h"
#include "fw/interaction/hotspot.h"
#include "fw/ui/player_cursor.h"
#include "interaction_test_support.h"

namespace {

// The interaction room with a picture and a highlight on the door.
class HighlightGameTest : public inttest::InteractionGameTest {
  protected:
    std::string FixtureDir() const override { return FW_FIXTURES_DIR "/highlights"; }

    void SetUp() override {
        inttest::InteractionGameTest::SetUp();
        if (HasFatalFailure()) return;
        highlight = door->object()->GetComponent<fw::Highlight>();
        sprite = door->object()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(highlight && sprite);
        ASSERT_EQ(door->highlight.get(), highlight);
    }

    // Moves the pointer to a world point on the next frame (20 pixels to the unit).
    void PointAt(float x, float y) {
        const int frame = world().time().frameCount + 1;
        const std::string script = "f" + std::to_string(frame) + " move " + std::to_string(x * 20) + " " +
                                   std::to_string(y * 20) + "\n";
        backend->SetScript(engine::InputScript::Parse(script, nullptr));
    }
    // The red channel drawn at the door's centre.
    int DoorPixel() { return backend->CaptureFrame().GetPixel(160, 80).r; }

    fw::Highlight* highlight = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(HighlightGameTest, HoveringTheDoorBrightensItsPictureAndLeavingFadesItBack) {
    const int grey = DoorPixel();
    EXPECT_NEAR(grey, 128, 1);

    PointAt(8, 6);
    Frames(1);
    ASSERT_TRUE(door->IsSelected());
    EXPECT_TRUE(highlight->IsOn());
    EXPECT_GT(highlight->GetHighlightIntensity(), 0.0f);
    EXPECT_LT(highlight->GetHighlightIntensity(), 1.0f);  // fading in, not switched at once

    Frames(12);
    EXPECT_FLOAT_EQ(highlight->GetHighlightIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(sprite->color.r, 1.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
    EXPECT_NEAR(DoorPixel(), grey * 1.5, 2);

    PointAt(2, 8);
    Frames(5);
    EXPECT_FALSE(door->IsSelected());
    EXPECT_GT(sprite->color.r, 1.0f);
    EXPECT_LT(sprite->color.r, 1.5f);

    Frames(10);
    EXPECT_EQ(highlight->Mode(), fw::HighlightMode::None);
    EXPECT_EQ(sprite->color, engine::Color::White());
    EXPECT_EQ(DoorPixel(), grey);
}

TEST_F(HighlightGameTest, ASpritesOwnColourAndAlphaAreKeptAndGivenBack) {
    const engine::Color own{1.0f, 0.5f, 0.25f, 0.5f};
    sprite->color = own;
    highlight->HighlightOnInstant();
    EXPECT_FLOAT_EQ(sprite->color.r, 1.5f);
    EXPECT_FLOAT_EQ(sprite->color.g, 0.75f);
    EXPECT_FLOAT_EQ(sprite->color.b, 0.375f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);

    // Switched back on while fading out: the colour it fades from is still the sprite's own.
    highlight->HighlightOff();
    Frames(4);
    highlight->HighlightOn();
    Frames(12);
    highlight->HighlightOffInstant();
    EXPECT_EQ(sprite->color, own);
}

TEST_F(HighlightGameTest, AFlashGoesUpHoldsAndComesDownOnceAPulseRepeatsUntilSwitchedOff) {
    highlight->flashHoldTime = 0.1f;  // 5 frames
    highlight->Flash();
    Frames(10);
    EXPECT_FLOAT_EQ(highlight->GetHighlightIntensity(), 1.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(highlight->GetHighlightIntensity(), 1.0f);  // held
    Frames(14);
    EXPECT_EQ(highlight->Mode(), fw::HighlightMode::None);
    EXPECT_EQ(sprite->color, engine::Color::White());

    highlight->Pulse();
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, highlight->GetHighlightIntensity());
        highest = std::max(highest, highlight->GetHighlightIntensity());
    }
    EXPECT_TRUE(highlight->IsFlashing());
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_FLOAT_EQ(lowest, 0.0f);  // down to the bottom and up again
    highlight->HighlightOff();
    Frames(12);
    EXPECT_EQ(highlight->Mode(), fw::HighlightMode::None);
    EXPECT_EQ(sprite->color, engine::Color::White());
}

TEST_F(HighlightGameTest, ALockedInteractionHoldsTheHighlightWhereItIs) {
    highlight->HighlightOn();
    Frames(3);
    const float held = highlight->GetHighlightIntensity();
    fw::KickStarter::stateHandler()->SetInteractionSystem(false);
    Frames(5);
    EXPECT_FLOAT_EQ(highlight->GetHighlightIntensity(), held);
}

// The alpha of a textured quad of the last frame centred on the door (GUI pixels 160, 80), other
// than the door's own picture; nullopt when there is none.
std::optional<float> IconAlphaOverDoor(const engine::DrawList& frame, const engine::Texture* doorPicture) {
    for (const engine::DrawBatch& batch : frame.batches()) {
        if (!batch.texture || batch.texture.get() == doorPicture) continue;
        for (std::size_t i = 0; i + 6 <= batch.vertices.size(); i += 6) {
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (std::size_t k = i; k < i + 6; ++k) {
                minX = std::min(minX, batch.vertices[k].position.x);
                maxX = std::max(maxX, batch.vertices[k].position.x);
                minY = std::min(minY, batch.vertices[k].position.y);
                maxY = std::max(maxY, batch.vertices[k].position.y);
            }
            if (std::abs((minX + maxX) / 2 - 160) <= 1 && std::abs((minY + maxY) / 2 - 80) <= 1)
                return batch.vertices[i].color.a;
        }
    }
    return std::nullopt;
}

TEST_F(HighlightGameTest, TheDoorsIconShowsByTheIconDisplaySetting) {
    using D = fw::HotspotIconDisplay;
    enum class Then { Nothing, Hover, HoverBriefly, Flash };
    struct Case {
        D display;
        Then then;
        std::optional<float> alpha;  // nullopt: no icon; -1: fading (between 0 and 1)
    } cases[] = {
        {D::Never, Then::Hover, std::nullopt},
        {D::Always, Then::Nothing, 1.0f},
        {D::OnlyWhenHighlighting, Then::Nothing, std::nullopt},
        {D::OnlyWhenHighlighting, Then::Hover, 1.0f},
        {D::OnlyWhenHighlighting, Then::HoverBriefly, -1.0f},
        {D::OnlyWhenFlashing, Then::Hover, std::nullopt},
        {D::OnlyWhenFlashing, Then::Flash, 1.0f},
    };
    const engine::Texture* doorPicture = sprite->currentSprite()->texture.get();
    for (const Case& c : cases) {
        SCOPED_TRACE("display " + std::to_string(static_cast<int>(c.display)) + " then " +
                     std::to_string(static_cast<int>(c.then)));
        auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
        settings->hotspotIconDisplay = c.display;
        fw::KickStarter::SetSettingsManager(settings);
        // The pointer rests on the door's corner, so that the cursor is not drawn where the icon is.
        PointAt(c.then == Then::Nothing || c.then == Then::Flash ? 2.0f : 8.8f, 6.8f);
        if (c.then == Then::Flash) highlight->Flash();
        Frames(c.then == Then::HoverBriefly ? 4 : 11);
        const std::optional<float> alpha = IconAlphaOverDoor(world().lastFrame(), doorPicture);
        if (!c.alpha) {
            EXPECT_FALSE(alpha) << *alpha;
        } else if (*c.alpha < 0) {
            ASSERT_TRUE(alpha);
            EXPECT_GT(*alpha, 0.0f);
            EXPECT_LT(*alpha, 1.0f);
        } else {
            ASSERT_TRUE(alpha);
            EXPECT_FLOAT_EQ(*alpha, *c.alpha);
        }
        // Back to rest for the next case.
        PointAt(2, 8);
        highlight->HighlightOffInstant();
        Frames(2);
    }
}

}  // namespace

namespace {

TEST_F(HighlightGameTest, WithUnhandledHotspotsHiddenOnlyAHotspotThatHandlesTheChosenIconShowsItsIcon) {
    auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    settings->interactionMethod = fw::FW_InteractionMethod::ChooseInteractionThenHotspot;
    settings->hideUnhandledHotspots = true;
    settings->hotspotIconDisplay = fw::HotspotIconDisplay::Always;
    fw::KickStarter::SetSettingsManager(settings);
    fw::PlayerCursor* cursor = fw::KickStarter::playerCursor();
    ASSERT_TRUE(cursor);
    const engine::Texture* doorPicture = sprite->currentSprite()->texture.get();
    const struct {
        int cursorID;
        bool shown;
    } cases[] = {{1, true}, {0, false}, {-1, true}};  // Use is handled, Look at is not
    for (const auto& c : cases) {
        SCOPED_TRACE("cursor " + std::to_string(c.cursorID));
        cursor->SetSelectedCursorID(c.cursorID);
        Frames(2);
        EXPECT_EQ(IconAlphaOverDoor(world().lastFrame(), doorPicture).has_value(), c.shown);
    }
}

}  // namespace
