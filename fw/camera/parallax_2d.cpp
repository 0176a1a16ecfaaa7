/*
 * Turns the movement of a camera, cursor or object into a layer's local position. Initialise fixes
 * the start point, and UpdateOffset then recomputes the position from that point on each call, so
 * nothing accumulates between frames. ReactionOffset supplies the raw offset. ConstrainedDesired
 * replaces the usual formula on an axis that is limited and tied to a background sprite.
 * Registration with the state handler follows enabling and disabling.
 */
#include "fw/camera/parallax_2d.h"

#include <algorithm>
#include <array>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fw/camera/main_camera.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"

namespace fw {

void Parallax2D::VisitFields(FieldVisitor& v) {
    v.Field("depth", depth);
    v.Field("xScroll", xScroll);
    v.Field("yScroll", yScroll);
    v.Field("xOffset", xOffset);
    v.Field("yOffset", yOffset);
    v.Field("limitX", limitX);
    v.Field("minX", minX);
    v.Field("maxX", maxX);
    v.Field("limitY", limitY);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("reactsTo", reactsTo);
    v.Field("transformToReactTo", transformToReactTo);
    v.Field("horizontalConstraint", horizontalConstraint);
    v.Field("verticalConstraint", verticalConstraint);
    v.Field("backgroundConstraint", backgroundConstraint);
}

// Start calls this again, so a layer enabled while there was no state handler gets another chance
// to register.
void Parallax2D::OnEnable() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Register(ComponentRef<Parallax2D>::Of(this));
}

void Parallax2D::OnDisable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Unregister(this);
}

// Calling this again after the layer has scrolled would make the scrolled position the new start.
void Parallax2D::Initialise() {
    const engine::Vector3 local = object()->transform().localPosition;
    xStart = xDesired = local.x;
    yStart = yDesired = local.y;
}

// A missing source yields a zero offset, which leaves the layer at its start plus its own offset.
engine::Vector2 Parallax2D::ReactionOffset() const {
    switch (reactsTo) {
        case ParallaxReactsTo::Transform: {
            engine::Object* other = transformToReactTo.get();
            if (!other) return {};
            const engine::Vector3 p = other->transform().position();
            return {p.x, p.y};
        }
        case ParallaxReactsTo::Cursor: {
            const PlayerInput* input = KickStarter::playerInput();
            if (!input) return {};
            const engine::Vector2 cursor = input->GetMousePosition();
            const engine::Rect safe = world().screen().SafeArea();
            if (safe.width <= 0.0f || safe.height <= 0.0f) return {};
            // The offset runs against the cursor: with a safe width of 1920, x = 1 gives 1, x =
            // 961 gives 0 and x = 1921 gives -1.
            return {(1.0f - cursor.x) / (safe.width * 0.5f) + 1.0f,
                    (1.0f - cursor.y) / (safe.height * 0.5f) + 1.0f};
        }
        case ParallaxReactsTo::Camera:
        default: {
            MainCamera* main = KickStarter::mainCamera();
            if (!main) return {};
            const _Camera* attached = main->attachedCamera();
            const engine::Camera* camera = main->Camera();
            // With a 2D game camera under a perspective lens, the scroll is read from
            // perspectiveOffset instead of the main camera's position.
            if (attached && attached->Is2D() && camera && !camera->orthographic)
                return main->perspectiveOffset;
            const engine::Vector3 p = main->object()->transform().position();
            return {p.x, p.y};
        }
    }
}

float Parallax2D::ConstrainedDesired(bool horizontal, bool toMin) const {
    MainCamera* main = KickStarter::mainCamera();
    engine::Camera* camera = main ? main->Camera() : nullptr;
    if (!camera || !camera->orthographic) {
        FWDebug::LogWarning(object()->name() +
                                " cannot use background for parallax constraint unless the Main Camera uses "
                                "Orthographic projection.",
                            object());
        return 0.0f;
    }
    std::array<engine::Vector3, 4> corners;
    engine::SpriteRenderer* background = backgroundConstraint.get();
    // An unresolved background or one without corners keeps the axis at its start, without the
    // layer's own offset.
    if (!background || !background->GetWorldCorners(corners)) return horizontal ? xStart : yStart;
    float lo = horizontal ? corners[0].x : corners[0].y;
    float hi = lo;
    // Taking the extremes of all four corners makes the result independent of their order, as with
    // a rotated or flipped sprite.
    for (const engine::Vector3& c : corners) {
        lo = std::min(lo, horizontal ? c.x : c.y);
        hi = std::max(hi, horizontal ? c.x : c.y);
    }
    const float amount = horizontal ? xOffset : yOffset;
    if (toMin) {
        const engine::Vector3 edge = camera->ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
        const float view = horizontal ? edge.x : edge.y;
        // With the sprite's low edge at -10, the view's at -4, depth 0.5 and no own offset, this
        // gives -10 + 6 * 0.5 = -7. A view edge at or past the sprite's edge adds nothing.
        return lo + std::max(0.0f, view - lo) * depth + amount;
    }
    const engine::Vector3 edge = camera->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    const float view = horizontal ? edge.x : edge.y;
    return hi + std::min(0.0f, view - hi) * depth + amount;
}

void Parallax2D::UpdateOffset() {
    engine::Vector2 offset = ReactionOffset();
    // The limits apply before depth: offset 12 capped at 10, with depth 0.5, start 2 and own
    // offset 1, gives 8. Sorting the bounds matters because std::clamp is undefined when the low
    // one exceeds the high one.
    if (limitX) offset.x = std::clamp(offset.x, std::min(minX, maxX), std::max(minX, maxX));
    if (limitY) offset.y = std::clamp(offset.y, std::min(minY, maxY), std::max(minY, maxY));

    // This tests the stored ID, not whether the sprite resolves. On a constrained axis the limit
    // flag merely switches the constraint on, and the clamped offset goes unused.
    const bool constrained = reactsTo == ParallaxReactsTo::Camera && backgroundConstraint.constantID() != 0;
    xDesired = xStart;
    if (xScroll) {
        xDesired = (constrained && limitX)
                       ? ConstrainedDesired(true, horizontalConstraint == HorizontalParallaxConstraint::Left)
                       : xStart + offset.x * depth + xOffset;
    }
    yDesired = yStart;
    if (yScroll) {
        // Top keeps the view below the top edge of the background, Bottom above its bottom edge.
        yDesired = (constrained && limitY)
                       ? ConstrainedDesired(false, verticalConstraint == VerticalParallaxConstraint::Bottom)
                       : yStart + offset.y * depth + yOffset;
    }

    engine::Transform& t = object()->transform();
    engine::Vector3 local = t.localPosition;
    // An axis that does not scroll keeps its current value, so other code may move the layer along
    // it.
    if (xScroll) local.x = xDesired;
    if (yScroll) local.y = yDesired;
    t.localPosition = local;
}

}  // namespace fw
