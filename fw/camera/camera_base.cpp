/*
 * Gives the game cameras their target, their engine camera and their place in the state handler,
 * and computes the cursor lean and the 2D follow movement. Awake checks for an engine camera,
 * Start hands drawing over to the main camera and binds the target, and enabling or disabling adds
 * or removes the registration. Subclasses build on this through virtual methods:
 * CreateRotationOffset eases a stored offset toward the cursor, while GameCamera2D places itself
 * directly at its target on every update.
 */
#include "fw/camera/camera_base.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/camera/main_camera.h"
#include "fw/characters/player.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"

namespace fw {

// ---- _Camera ----

void _Camera::VisitFields(FieldVisitor& v) {
    v.Field("targetIsPlayer", targetIsPlayer);
    v.Field("target", target);
    v.Field("isDragControlled", isDragControlled);
    v.Field("focalDistance", focalDistance);
}

engine::Camera* _Camera::FindCamera() const {
    if (auto* own = object()->GetComponent<engine::Camera>()) return own;
    return object()->GetComponentInChildren<engine::Camera>(true);
}

engine::Camera* _Camera::Camera() const {
    // Only a found camera is kept; after a miss the next call searches again.
    if (!camera_) camera_ = FindCamera();
    return static_cast<engine::Camera*>(camera_.get());
}

engine::Transform& _Camera::CameraTransform() const {
    engine::Camera* camera = Camera();
    return camera ? camera->object()->transform() : object()->transform();
}

// The player is looked up on each call, so a change of player is followed without rebinding. The
// result is null when there is no player or no target.
engine::Object* _Camera::Target() const {
    if (targetIsPlayer) {
        Player* player = KickStarter::player();
        return player ? player->object() : nullptr;
    }
    return target.get();
}

void _Camera::Awake() {
    if (!Camera()) FWDebug::LogWarning(object()->name() + " has no Camera component!", object());
}

void _Camera::Start() {
    // Without a main camera the engine camera stays on, so the scene can still be drawn through
    // it.
    if (engine::Camera* camera = Camera(); camera && KickStarter::mainCamera()) camera->SetEnabled(false);
    // With targetIsPlayer this also stores the player's object in the target field, or null when
    // there is no player.
    SwitchTarget(Target());
    // Repeats the registration made in OnEnable, which is skipped if no state handler exists at
    // that point.
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Register(ComponentRef<_Camera>::Of(this));
}

void _Camera::OnEnable() {
    if (StateHandler* handler = KickStarter::stateHandler())
        handler->Register(ComponentRef<_Camera>::Of(this));
}

void _Camera::OnDisable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Unregister(this);
}

void _Camera::SwitchTarget(engine::Object* newTarget) {
    if (newTarget != target.get()) target.Bind(newTarget);
}

bool _Camera::IsActive() const {
    MainCamera* main = KickStarter::mainCamera();
    return main && main->attachedCamera() == this;
}

// ---- CursorInfluenceCamera ----

void CursorInfluenceCamera::VisitFields(FieldVisitor& v) {
    _Camera::VisitFields(v);
    v.Field("followCursor", followCursor);
    v.Field("cursorInfluence", cursorInfluence);
    v.Field("constrainCursorInfluenceX", constrainCursorInfluenceX);
    v.Field("limitCursorInfluenceX", limitCursorInfluenceX);
    v.Field("constrainCursorInfluenceY", constrainCursorInfluenceY);
    v.Field("limitCursorInfluenceY", limitCursorInfluenceY);
    v.Field("followCursorSpeed", followCursorSpeed);
    v.Field("cursorInfluenceDuringCutscenes", cursorInfluenceDuringCutscenes);
}

// Returns the eased lean toward the cursor. Outside gameplay, or in cutscenes unless they are
// allowed, the last offset is held rather than reset, so the view does not jump; with followCursor
// off the result is zero.
engine::Vector2 CursorInfluenceCamera::CreateRotationOffset() {
    if (!followCursor) return {};
    StateHandler* handler = KickStarter::stateHandler();
    PlayerInput* input = KickStarter::playerInput();
    if (!handler || !input) return actualCursorOffset;
    const bool follows =
        handler->IsInGameplay() || (cursorInfluenceDuringCutscenes && handler->IsInCutscene());
    if (!follows) return actualCursorOffset;

    const engine::Screen& screen = world().screen();
    const engine::Vector2 mouse = input->GetMousePosition();
    // Maps the screen to -1 to 1 on each axis with 0 at the centre: on a 1920 wide screen, a mouse
    // x of 1440 gives 1440 / 960 - 1 = 0.5.
    engine::Vector2 c{mouse.x / (screen.width * 0.5f) - 1.0f, mouse.y / (screen.height * 0.5f) - 1.0f};
    if (c.x * c.x + c.y * c.y < 1.96f) {
        if (constrainCursorInfluenceX)
            c.x = std::clamp(c.x, limitCursorInfluenceX.x, limitCursorInfluenceX.y);
        if (constrainCursorInfluenceY)
            c.y = std::clamp(c.y, limitCursorInfluenceY.x, limitCursorInfluenceY.y);
    }
    const engine::Vector2 aim{c.x * cursorInfluence.x, c.y * cursorInfluence.y};
    // Moves only part of the way each frame. With an aim of 0.15, a speed of 3 and a frame of 0.02
    // seconds, the step is 0.06 of the gap, so an offset of 0 becomes 0.009.
    actualCursorOffset =
        engine::Vector2::Lerp(actualCursorOffset, aim, world().time().deltaTime * followCursorSpeed);
    return actualCursorOffset;
}

// ---- GameCamera2D ----

void GameCamera2D::VisitFields(FieldVisitor& v) {
    CursorInfluenceCamera::VisitFields(v);
    v.Field("lockHorizontal", lockHorizontal);
    v.Field("lockVertical", lockVertical);
    v.Field("afterOffset", afterOffset);
    v.Field("perspectiveOffset", perspectiveOffset);
}

void GameCamera2D::MoveCameraInstant() {
    engine::Object* followed = Target();
    // Both axes are locked by default, so the camera stays put until one is freed.
    if (!followed || (lockHorizontal && lockVertical)) return;
    engine::Transform& t = object()->transform();
    engine::Vector3 p = t.position();
    const engine::Vector3 aim = followed->transform().position();
    // A target at x 4 with an offset of 1 puts the camera at x 5. A locked axis keeps its present
    // value, and z is not changed, so the camera's depth in the scene is kept.
    if (!lockHorizontal) p.x = aim.x + afterOffset.x;
    if (!lockVertical) p.y = aim.y + afterOffset.y;
    t.SetPosition(p);
}

}  // namespace fw
