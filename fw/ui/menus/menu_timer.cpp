/*
 * Turns a fraction read from the active conversation or the scene changer into the width of a
 * drawn bar. PreDisplay reads GetProgress, clamps it, eases it when smoothing is on and stores the
 * result, inverted if asked, in progress. Display then works from that stored value alone, so
 * PreDisplay has to run first for the bar to be current.
 */
#include "fw/ui/menus/menu_timer.h"

#include <algorithm>

#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/dialogue/conversation.h"
#include "fw/input/player_input.h"
#include "fw/scenes/scene_changer.h"

namespace fw {

namespace {

Conversation* ActiveConversation() {
    PlayerInput* input = KickStarter::playerInput();
    return input ? input->activeConversation.get() : nullptr;
}

}  // namespace

void MenuTimer::VisitFields(FieldVisitor& v) {
    MenuElement::VisitFields(v);
    v.Field("timerType", timerType);
    v.Field("doInvert", doInvert);
    v.Field("smoothingFactor", smoothingFactor);
    v.Field("autoSetVisibility", autoSetVisibility);
    v.Field("timerTexture", timerTexture);
}

void MenuTimer::OnMenuTurnOn(Menu& menu) {
    MenuElement::OnMenuTurnOn(menu);
    progress = -1.0f;
    progressSmoothing.Reset();
    if (timerType == TimerType::Conversation && autoSetVisibility)
        if (Conversation* conversation = ActiveConversation()) SetVisible(conversation->isTimed);
}

float MenuTimer::GetProgress() const {
    switch (timerType) {
        case TimerType::Conversation: {
            Conversation* conversation = ActiveConversation();
            return conversation && conversation->isTimed ? conversation->GetTimeRemaining() : 0.0f;
        }
        case TimerType::LoadingProgress: {
            // Only the scene changer's own record: the public query warns when loading is not
            // asynchronous, which a bar asking every frame must not do.
            SceneChanger* changer = KickStarter::sceneChanger();
            return changer ? changer->loadingProgress : 0.0f;
        }
        case TimerType::QuickTimeEventProgress:
        case TimerType::QuickTimeEventRemaining:
            break;
    }
    return 0.0f;
}

void MenuTimer::PreDisplay(int /*languageNumber*/) {
    float value = std::clamp(GetProgress(), 0.0f, 1.0f);
    if (timerType == TimerType::LoadingProgress && progress < 0.0f) {
        // The first display after turning on starts the bar empty.
        value = 0.0f;
    } else if (progress >= 0.0f && smoothingFactor > 0.0f) {
        // progress is stored already inverted, so it is turned back before easing. With doInvert a
        // stored 0.7 stands for a measured 0.3, and both ends of the easing then have the same
        // meaning.
        const float shown = doInvert ? 1.0f - progress : progress;
        // A higher factor gives a lower speed: 0.5 gives 10 - 4.75 = 5.25, and 1 gives 0.5, so the
        // speed never reaches 0.
        const float speed = 10.0f - 9.5f * std::clamp(smoothingFactor, 0.0f, 1.0f);
        value = progressSmoothing.Update(
            shown, value, speed, static_cast<float>(engine::World::Instance().time().unscaledDeltaTime));
    }
    progress = doInvert ? 1.0f - value : value;
}

std::string MenuTimer::GetLabel(int /*slot*/, int /*languageNumber*/) const {
    return {};
}

void MenuTimer::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                        float alpha, float zoom, bool isActive) {
    MenuElement::Display(list, rect, slot, languageNumber, alpha, zoom, isActive);
    engine::Rect bar = rect;
    // Before the first PreDisplay progress is still -1. The clamp turns that into a width of 0,
    // and the early return keeps an empty bar from being drawn over the background.
    bar.width *= std::clamp(progress, 0.0f, 1.0f);
    if (bar.width <= 0.0f) return;
    if (std::shared_ptr<engine::Texture> texture = TextureOf(timerTexture)) {
        list.AddQuad(texture, bar, {0, 0, 1, 1}, engine::Color{1, 1, 1, alpha});
    } else {
        engine::Color fill = fontColor;
        fill.a *= alpha;
        list.AddRect(bar, fill);
    }
}

}  // namespace fw
