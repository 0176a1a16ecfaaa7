/*
 * Moves, turns and animates a character from a small shared state: the path and its target node,
 * the current and wanted angles, and a body position waiting for physics. Path calls set that
 * state; _Update then walks along the nodes and eases the angle, _FixedUpdate hands a waiting
 * position to the rigid body, and _LateUpdate picks an animation from the movement state and
 * facing. Halt is the common way back to idle, used for an empty path, a teleport and the end of a
 * path. Events are raised from within these calls, so listeners run in the middle of them.
 */
#include "fw/characters/char.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/transform.h"
#include "fw/characters/marker.h"
#include "fw/characters/nav_mesh.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

namespace {

// The signed turn from `from` to `to` the short way round, in (-180, 180].
float ShortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, which then lies between -360 and 360, so one
    // correction is enough: 350 to 10 gives -340, then 20. A half turn comes out as 180, never
    // -180.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    return delta;
}

float Normalised(float angle) {
    // fmod leaves a negative angle negative, hence the added turn: -90 becomes 270.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

bool ControllerHasState(const engine::Animator& animator, const std::string& name) {
    const auto& controller = animator.runtimeAnimatorController();
    if (!controller) return false;
    for (const auto& layer : controller->layers) {
        for (const auto& state : layer.states) {
            if (state.name == name) return true;
        }
    }
    return false;
}

bool SpriteAnimatorHas(const engine::SpriteAnimator& animator, const std::string& name) {
    return std::any_of(animator.animations.begin(), animator.animations.end(),
                       [&](const engine::SpriteAnimation& a) { return a.name == name; });
}

}  // namespace

void Char::VisitFields(FieldVisitor& v) {
    v.Field("speechLabel", speechLabel);
    v.Field("portraitIcon", portraitIcon);
    v.Field("speechColor", speechColor);
    v.Field("walkSpeedScale", walkSpeedScale);
    v.Field("runSpeedScale", runSpeedScale);
    v.Field("turnSpeed", turnSpeed);
    v.Field("idleAnimSprite", idleAnimSprite);
    v.Field("walkAnimSprite", walkAnimSprite);
    v.Field("runAnimSprite", runAnimSprite);
    v.Field("talkAnimSprite", talkAnimSprite);
    v.Field("spriteDirectionData", spriteDirectionData);
    v.Field("lockDirection", lockDirection);
    v.Field("lockedDirection", lockedDirection);
}

void Char::Awake() {
    // Authored flags arrive after construction: rebuild the direction table from them.
    spriteDirectionData.CalcDirections();
}

void Char::OnEnable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Register(this);
}

void Char::Start() {
    // A character of the first scene may wake before that scene's start-up made the state handler.
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Register(this);
}

void Char::OnDisable() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->Unregister(this);
}

std::optional<std::vector<engine::Vector3>> Char::ComputePath(engine::Vector3 point) const {
    const engine::Vector3 from = transform().position();
    if (NavigationManager* navigation = KickStarter::navigationManager())
        return navigation->GetPath(from, point);
    // Without a navigation manager the path is the character's own position and then the point at
    // the character's depth.
    return std::vector<engine::Vector3>{from, {point.x, point.y, from.z}};
}

bool Char::MoveToPoint(engine::Vector3 point, bool run) {
    auto path = ComputePath(point);
    if (!path) return false;
    SetPath(std::move(*path), run);
    return true;
}

bool Char::MoveToMarker(const Marker& marker, bool run) {
    return MoveToPoint(marker.Position(), run);
}

void Char::SetPath(std::vector<engine::Vector3> nodes, bool run) {
    if (nodes.empty()) {
        Halt();
        return;
    }
    // The walk starts at node 0, which may be where the character stands; _Update passes such a
    // node at once. The state is complete before the event, so listeners see the new path.
    path_ = std::move(nodes);
    targetNode_ = 0;
    isRunning = run;
    charState = CharState::Move;
    EventManager::OnCharacterSetPath.Invoke(this, static_cast<Paths*>(nullptr));
}

void Char::RestorePath(std::vector<engine::Vector3> nodes, int targetNode, bool run) {
    SetPath(std::move(nodes), run);
    // SetPath has reset the target to node 0, so the saved one is put back afterwards: with 3
    // nodes a saved 7 becomes 2. The test for an empty path keeps std::clamp from getting an upper
    // bound of -1, below its lower one.
    if (!path_.empty()) targetNode_ = std::clamp(targetNode, 0, static_cast<int>(path_.size()) - 1);
}

void Char::Halt() {
    path_.clear();
    targetNode_ = 0;
    isRunning = false;
    charState = CharState::Idle;
}

void Char::Teleport(engine::Vector3 position) {
    Halt();
    // A position still waiting for physics would otherwise pull the character back at the next
    // _FixedUpdate.
    pendingBodyPosition_.reset();
    transform().SetPosition(position);
    if (auto* body = object()->GetComponent<engine::Rigidbody2D>())
        body->MovePosition({position.x, position.y});
    EventManager::OnCharacterTeleport.Invoke(this, position, transform().rotation());
}

void Char::SetLookDirection(engine::Vector2 direction, bool isInstant) {
    // A zero direction has no angle, yet atan2 would still return one and turn the character.
    if (direction.SqrMagnitude() <= 0.0f) return;
    SetAngle(AngleOfDirection(direction), isInstant);
}

void Char::TurnToFace(engine::Vector3 point, bool isInstant) {
    const engine::Vector3 here = transform().position();
    SetLookDirection({point.x - here.x, point.y - here.y}, isInstant);
}

void Char::SetAngle(float angle, bool isInstant) {
    targetAngle_ = Normalised(angle);
    if (isInstant) angle_ = targetAngle_;
}

bool Char::IsTurning() const {
    // The tolerance takes up rounding, and the short way round makes 359.995 and 0 count as the
    // same facing.
    return std::fabs(ShortestTurn(angle_, targetAngle_)) > 0.01f;
}

float Char::AngleOfDirection(engine::Vector2 direction) {
    // Both components are negated so that down (0, -1) is 0; left gives 90, up 180, and right -90,
    // which Normalised turns into 270.
    return Normalised(std::atan2(-direction.x, -direction.y) * engine::kRad2Deg);
}

std::string Char::GetSpriteDirection() const {
    if (lockDirection) return lockedDirection;
    return spriteDirectionData.GetDirectionalSuffix(angle_);
}

CharAnimation Char::GetCurrentAnimation() const {
    // Moving wins over talking, so a character that speaks while walking shows the walk. The
    // Custom and Decelerate states fall through to talk or idle.
    if (charState == CharState::Move) return isRunning ? CharAnimation::Run : CharAnimation::Walk;
    return isTalking ? CharAnimation::Talk : CharAnimation::Idle;
}

void Char::ReachNode() {
    EventManager::OnCharacterReachNode.Invoke(this, static_cast<Paths*>(nullptr), targetNode_);
    if (targetNode_ + 1 < static_cast<int>(path_.size())) {
        ++targetNode_;
        return;
    }
    // Halt comes before the end event, so a path that a listener sets in answer is not wiped.
    Halt();
    EventManager::OnCharacterEndPath.Invoke(this, static_cast<Paths*>(nullptr));
}

void Char::_Update(float deltaTime) {
    if (deltaTime < 0.0f) deltaTime = 0.0f;
    // A waiting position is ahead of the transform until physics runs. Starting from the transform
    // when several frames fall between two physics steps would repeat the same stretch of the way.
    engine::Vector3 position = pendingBodyPosition_.value_or(transform().position());
    bool moved = false;
    if (charState == CharState::Move && !path_.empty()) {
        float step = std::max(isRunning ? runSpeedScale : walkSpeedScale, 0.0f) * deltaTime;
        // Several nodes may be passed in one frame; a listener may halt the character on the way.
        while (charState == CharState::Move && !path_.empty()) {
            engine::Vector3 target = path_[static_cast<std::size_t>(targetNode_)];
            target.z = position.z;
            const engine::Vector3 offset = target - position;
            const float distance = offset.Magnitude();
            if (distance > 1e-6f) SetLookDirection({offset.x, offset.y}, false);
            // What is left of the step goes to the next node: at speed 2 and 0.5 seconds the step
            // is 1, and a node 0.25 away leaves 0.75. Beyond this branch the distance exceeds a
            // step of at least 0, so the division below is never by zero.
            if (distance <= step) {
                position = target;
                step -= distance;
                moved = true;
                ReachNode();
                continue;
            }
            position = position + offset * (step / distance);
            moved = true;
            break;
        }
    }
    if (moved) {
        if (object()->GetComponent<engine::Rigidbody2D>()) {
            pendingBodyPosition_ = position;
        } else {
            transform().SetPosition(position);
        }
    }
    const float turn = ShortestTurn(angle_, targetAngle_);
    const float maxTurn = std::max(turnSpeed, 0.0f) * deltaTime;
    // The last part of a turn lands exactly on the target. At 720 degrees per second and 0.1
    // seconds, going from 350 to 100 is a turn of 110 limited to 72, so 422 is wrapped to 62.
    angle_ = std::fabs(turn) <= maxTurn ? targetAngle_ : Normalised(angle_ + (turn > 0 ? maxTurn : -maxTurn));
}

void Char::_FixedUpdate() {
    // When several physics steps follow one frame, the first applies the position and the others
    // find it cleared.
    if (!pendingBodyPosition_) return;
    if (auto* body = object()->GetComponent<engine::Rigidbody2D>()) {
        body->MovePosition({pendingBodyPosition_->x, pendingBodyPosition_->y});
    } else {
        transform().SetPosition(*pendingBodyPosition_);
    }
    pendingBodyPosition_.reset();
}

void Char::_LateUpdate() {
    switch (GetCurrentAnimation()) {
        case CharAnimation::Idle:
            PlayAnimation(idleAnimSprite);
            break;
        case CharAnimation::Walk:
            PlayAnimation(walkAnimSprite);
            break;
        case CharAnimation::Run:
            PlayAnimation(runAnimSprite);
            break;
        case CharAnimation::Talk:
            PlayAnimation(talkAnimSprite);
            break;
    }
}

engine::SpriteAnimator* Char::FindSpriteAnimator() const {
    return object()->GetComponentInChildren<engine::SpriteAnimator>();
}

void Char::PlayAnimation(const std::string& baseName) {
    if (baseName.empty()) return;
    engine::SpriteAnimator* sprites = FindSpriteAnimator();
    if (!sprites) return;
    const std::string suffix = GetSpriteDirection();
    const std::string directional = suffix.empty() ? baseName : baseName + "_" + suffix;
    engine::Animator* animator = sprites->object()->GetComponent<engine::Animator>();
    const bool useAnimator = animator && animator->runtimeAnimatorController() && sprites->followAnimator;
    auto has = [&](const std::string& name) {
        return useAnimator ? ControllerHasState(*animator, name) : SpriteAnimatorHas(*sprites, name);
    };
    // With base name Walk and suffix DL this tries Walk_DL and falls back to Walk.
    const std::string name = has(directional) ? directional : baseName;
    // This runs every frame, so Play is called only when the name changes, be it through movement
    // or facing.
    if (name == playingAnimation_) return;
    if (!has(name)) {
        // Warned once per change of animation, not every frame.
        FWDebug::LogWarning("Character '" + this->name() + "' has no animation named '" + name + "'",
                            object());
        playingAnimation_ = name;
        return;
    }
    playingAnimation_ = name;
    if (useAnimator) {
        animator->Play(name);
    } else {
        sprites->Play(name);
    }
    // Show the new animation's first frame now rather than from the next frame on.
    auto* renderer = sprites->object()->GetComponent<engine::SpriteRenderer>();
    if (const engine::SpriteFrame* frame = sprites->currentSpriteFrame();
        renderer && renderer->sheet && frame) {
        renderer->frame = frame->index;
    }
}

}  // namespace fw
