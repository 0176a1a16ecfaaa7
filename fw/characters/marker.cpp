/*
 * Hides the marker's own sprite on waking and derives its facing from the object's Euler z.
 */
#include "fw/characters/marker.h"

#include <cmath>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/transform.h"

namespace fw {

void Marker::Awake() {
    if (auto* renderer = object()->GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(false);
}

engine::Vector3 Marker::Position() const {
    return transform().position();
}

float Marker::ForwardAngle() const {
    return -transform().eulerAngles().z;
}

engine::Vector3 Marker::ForwardDirection() const {
    const float radians = ForwardAngle() * engine::kDeg2Rad;
    // Sine goes to x and cosine to y: an Euler z of 90 gives the angle -90 and the direction (-1,
    // 0).
    return {std::sin(radians), std::cos(radians), 0.0f};
}

engine::Quaternion Marker::Rotation() const {
    return engine::Quaternion::AngleAxis(ForwardAngle(), engine::Vector3::Up());
}

}  // namespace fw
