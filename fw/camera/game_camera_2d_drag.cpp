/*
 * Turns the player's drag into a pan position with inertia. _Update reads the input, lets PanAxis
 * change the velocity and position of the two axes, then has MoveCamera turn the positions into
 * perspectiveOffset and, where the camera itself moves, into an object position. That position is
 * built from originalPosition, so Awake has to record it before the first move.
 */
#include "fw/camera/game_camera_2d_drag.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/core/lerp_utils.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"

namespace fw {

void GameCamera2DDrag::VisitFields(FieldVisitor& v) {
    _Camera::VisitFields(v);
    v.Field("xLock", xLock);
    v.Field("yLock", yLock);
    v.Field("xSpeed", xSpeed);
    v.Field("ySpeed", ySpeed);
    v.Field("xAcceleration", xAcceleration);
    v.Field("xDeceleration", xDeceleration);
    v.Field("yAcceleration", yAcceleration);
    v.Field("yDeceleration", yDeceleration);
    v.Field("invertX", invertX);
    v.Field("invertY", invertY);
    v.Field("minX", minX);
    v.Field("maxX", maxX);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("xOffset", xOffset);
    v.Field("yOffset", yOffset);
    v.Field("is2D", _is2D);
}

void GameCamera2DDrag::Awake() {
    _Camera::Awake();
    isDragControlled = true;
    targetIsPlayer = false;
    SetOriginalPosition();
}

// Clearing the velocity stops an earlier drag from gliding on past the new position. The limits
// are not applied here; PanAxis clamps a Limited axis on the next _Update.
void GameCamera2DDrag::SetPosition(engine::Vector2 position) {
    xPos = position.x;
    yPos = position.y;
    deltaX = deltaY = 0.0f;
    MoveCamera();
}

engine::Vector2 GameCamera2DDrag::GetInputVector() const {
    const StateHandler* handler = KickStarter::stateHandler();
    const PlayerInput* input = KickStarter::playerInput();
    if (!IsActive() || !handler || handler->gameState() != GameState::Normal || !input ||
        input->GetDragState() != DragState::_Camera)
        return {};
    // The drag vector has y down the screen; panning uses y up.
    const engine::Vector2 drag = input->GetDragVector();
    // At 50 frames a second the factor is 0.02 * 50 = 1, so the drag passes unchanged.
    const float scale = world().time().deltaTime * 50.0f;
    return {drag.x * scale, -drag.y * scale};
}

void GameCamera2DDrag::PanAxis(float input, RotationLock lock, float speed, float acceleration,
                               float deceleration, bool invert, float min, float max, float& delta,
                               float& pos) const {
    if (lock == RotationLock::Locked) return;
    const float dt = world().time().deltaTime;
    if (Approximately(input, 0.0f)) {
        delta = engine::Lerp(delta, 0.0f, deceleration * dt);
    } else if (input > 0.0f) {
        delta = engine::Lerp(delta, std::fabs(input) / 1000.0f * speed, acceleration * dt * input);
    } else {
        // The input is negative here, so the minus sign keeps the blend weight positive. An input
        // of -100 at speed 5 aims for a velocity of -0.5.
        delta = engine::Lerp(delta, -std::fabs(input) / 1000.0f * speed, -acceleration * dt * input);
    }

    // Travel is opposite to the drag (the scene is pulled along), unless inverted.
    const float direction = invert ? 1.0f : -1.0f;
    if (lock == RotationLock::Limited) {
        const float travel = direction * delta;
        // Scales the stored velocity, not just this frame's step: with 2 units left it drops to
        // 0.4 of its value, and at the limit to 0.
        if (travel > 0.0f && max - pos < 5.0f) delta *= std::max(0.0f, max - pos) / 5.0f;
        if (travel < 0.0f && pos - min < 5.0f) delta *= std::max(0.0f, pos - min) / 5.0f;
    }
    pos += direction * delta / 100.0f * FrameFactor(dt);
    // Also pulls back a position that SetPosition put outside the limits; needs min <= max.
    if (lock == RotationLock::Limited) pos = std::clamp(pos, min, max);
}

void GameCamera2DDrag::_Update() {
    const engine::Vector2 input = GetInputVector();
    PanAxis(input.x, xLock, xSpeed, xAcceleration, xDeceleration, invertX, minX, maxX, deltaX, xPos);
    PanAxis(input.y, yLock, ySpeed, yAcceleration, yDeceleration, invertY, minY, maxY, deltaY, yPos);
    MoveCamera();
}

void GameCamera2DDrag::MoveCamera() {
    // A locked axis keeps the offset it already had, so neither its position nor its axis offset
    // has an effect.
    if (xLock != RotationLock::Locked) perspectiveOffset.x = xPos + xOffset;
    if (yLock != RotationLock::Locked) perspectiveOffset.y = yPos + yOffset;
    const engine::Camera* camera = Camera();
    if ((camera && camera->orthographic) || !_is2D) {
        object()->transform().SetPosition({originalPosition.x + perspectiveOffset.x,
                                           originalPosition.y + perspectiveOffset.y, originalPosition.z});
    }
}

}  // namespace fw
