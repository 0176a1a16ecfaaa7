// Char: a character that walks, runs and turns in a 2D scene, and animates by its facing direction.
//
// Movement happens in the XY plane (z is kept). A character given a destination asks the scene's
// NavigationManager for a path across the walkable areas (a straight line when the scene has none)
// and walks or runs along its nodes at walkSpeedScale or runSpeedScale world units per second,
// facing where it goes. Reaching the last node stops it, raises OnCharacterEndPath once and leaves it
// idle; reaching each node on the way raises OnCharacterReachNode.
//
// Facing is an angle in degrees measured from facing down (towards the viewer) through left, up and
// right, as SpriteDirectionData reads it. Turning eases towards the wanted angle at turnSpeed degrees
// per second by the shortest way round, or happens at once when asked.
//
// The per-frame work is done by three passes that the game's state handler calls: _Update (moving and
// turning, by the frame's scaled time), _FixedUpdate (moves a Rigidbody2D character to the position
// worked out in the frame, so physics sees the move) and _LateUpdate (picks the animation). A
// character registers with the state handler while it is enabled (and again on its first frame, for
// a character woken before the first scene made the state handler), so it moves only in a running
// game, and players stand still while the player lock is on.
//
// Animation: the character's SpriteAnimator (on its object or a child) plays the idle, walk, run or
// talk animation named by idleAnimSprite, walkAnimSprite, runAnimSprite or talkAnimSprite, followed by
// "_" and the facing direction's suffix ("Walk_DL"); an animator without that variant plays the plain
// name. When the SpriteAnimator's object also has an Animator with a controller, the same names are
// states of that Animator instead, and the sprite frames follow it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/characters/sprite_direction_data.h"
#include "fw/content/fields.h"
#include "fw/core/character_port.h"
#include "fw/ui/cursor_icon_base.h"

namespace engine {
class Animator;
class SpriteAnimator;
}  // namespace engine

namespace fw {

class Marker;

enum class CharState { Idle = 0, Custom = 1, Move = 2, Decelerate = 3 };
FW_ENUM(CharState, Idle, Custom, Move, Decelerate)

// What the character is doing, as the animation shows it.
enum class CharAnimation { Idle = 0, Walk = 1, Run = 2, Talk = 3 };

class Char : public engine::Component, public Authored, public CharacterPort {
  public:
    // ---- Authored ----
    std::string speechLabel;
    // The picture subtitle menus show beside the character's lines.
    CursorIconBase portraitIcon;
    // The colour subtitle labels that ask for it draw the character's lines and name in.
    engine::Color speechColor = engine::Color::White();
    float walkSpeedScale = 2.0f;  // world units per second
    float runSpeedScale = 4.0f;
    float turnSpeed = 720.0f;  // degrees per second
    std::string idleAnimSprite = "Idle";
    std::string walkAnimSprite = "Walk";
    std::string runAnimSprite = "Run";
    std::string talkAnimSprite = "Talk";
    SpriteDirectionData spriteDirectionData;
    // Keep facing the locked direction whatever the movement (lockedDirection is a suffix such as "L").
    bool lockDirection = false;
    std::string lockedDirection;

    // ---- Run time ----
    CharState charState = CharState::Idle;
    bool isRunning = false;
    bool isTalking = false;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // ---- Paths ----
    // A path from the character to the point (see NavigationManager); nullopt when there is none.
    std::optional<std::vector<engine::Vector3>> ComputePath(engine::Vector3 point) const;
    // Walks (or runs) to the point along a computed path. False, and nothing changes, when no path
    // exists.
    bool MoveToPoint(engine::Vector3 point, bool run = false);
    bool MoveToMarker(const Marker& marker, bool run = false);
    // Follows the given nodes from where the character stands; an empty list halts it.
    void SetPath(std::vector<engine::Vector3> nodes, bool run = false);
    // Stops at once where it stands and stands idle; no arrival is reported.
    void Halt();
    // Puts the character at the position at once, dropping any path.
    void Teleport(engine::Vector3 position);

    bool IsMoving() const { return charState == CharState::Move; }
    const std::vector<engine::Vector3>& GetPath() const { return path_; }
    int targetNode() const { return targetNode_; }
    int prevNode() const { return targetNode_ > 0 ? targetNode_ - 1 : 0; }
    // Restores a saved path: nodes and the node being walked to (clamped to the path).
    void RestorePath(std::vector<engine::Vector3> nodes, int targetNode, bool run);

    // ---- Facing ----
    // Faces the direction in the XY plane (a zero direction changes nothing).
    void SetLookDirection(engine::Vector2 direction, bool isInstant);
    void TurnToFace(engine::Vector3 point, bool isInstant);
    // Sets the facing angle (degrees, see above).
    void SetAngle(float angle, bool isInstant);
    float GetAngle() const { return angle_; }
    float GetTargetAngle() const { return targetAngle_; }
    bool IsTurning() const;
    // The facing direction's suffix ("" when the character has no directions).
    std::string GetSpriteDirection() const;
    // The angle of a direction in the XY plane, in [0, 360).
    static float AngleOfDirection(engine::Vector2 direction);

    // ---- Animation ----
    CharAnimation GetCurrentAnimation() const;
    // The name of the animation (or Animator state) last played; "" before the first.
    const std::string& GetPlayingAnimationName() const { return playingAnimation_; }

    // ---- Passes (called by the state handler) ----
    bool IsPlayer() const override { return false; }
    int PlayerID() const override { return -1; }
    void _Update(float deltaTime) override;
    void _FixedUpdate() override;
    void _LateUpdate() override;

  protected:
    engine::SpriteAnimator* FindSpriteAnimator() const;

  private:
    void ReachNode();
    void PlayAnimation(const std::string& baseName);

    std::vector<engine::Vector3> path_;
    int targetNode_ = 0;
    float angle_ = 0.0f;
    float targetAngle_ = 0.0f;
    std::optional<engine::Vector3> pendingBodyPosition_;
    std::string playingAnimation_;
};

}  // namespace fw
