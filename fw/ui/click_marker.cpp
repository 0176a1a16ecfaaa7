/*
 * Scales a click marker over its life and has it removed at the end. Start books the removal and
 * records the time and scale that Animate works from.
 */
#include "fw/ui/click_marker.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/core/adv_game.h"

namespace fw {

void ClickMarker::VisitFields(FieldVisitor& v) {
    v.Field("lifeTime", lifeTime);
    v.Field("endScale", endScale);
}

void ClickMarker::Start() {
    // A negative lifeTime counts as 0, and then no animation is started.
    world().Destroy(object(), std::max(lifeTime, 0.0f));
    if (lifeTime > 0.0f) {
        startTime = static_cast<float>(world().time().time);
        startScale = object()->transform().localScale;
        StartRoutine(Animate());
    }
}

engine::Routine ClickMarker::Animate() {
    // lifeTime is not counted down here, so the routine relies on the object's removal to end it.
    while (lifeTime > 0.0f) {
        const float t = std::clamp(AdvGame::Interpolate(startTime, lifeTime, MoveMethod::EaseIn), 0.0f, 1.0f);
        object()->transform().localScale = startScale + (endScale - startScale) * t;
        co_await engine::WaitPhysicsStep();
    }
}

}  // namespace fw
