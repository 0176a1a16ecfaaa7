/*
 * Copies players and non-player characters to and from their save data, and keeps a player on a
 * path it is locked to. SaveData reads the character's current state and adds movement nodes, as
 * text, only while it is moving. LoadData places the character first, then sets its speeds,
 * animations and directions, and hands any saved nodes to RestorePath last. A locked path is a
 * separate matter from the movement path: it is saved as a constant ID and looked up again on
 * loading.
 */
#include "fw/characters/player.h"

#include "engine/object.h"
#include "engine/transform.h"
#include "fw/content/constant_id.h"
#include "fw/content/scene_ref.h"
#include "fw/core/fw_debug.h"
#include "fw/core/saved_text.h"

namespace fw {

std::string CreatePathData(const std::vector<engine::Vector3>& nodes) {
    std::vector<std::string> parts;
    parts.reserve(nodes.size());
    for (const auto& n : nodes) {
        parts.push_back(SavedText::ToText(n.x) + ":" + SavedText::ToText(n.y) + ":" + SavedText::ToText(n.z));
    }
    return SavedText::Join(parts, "|");
}

std::vector<engine::Vector3> RestorePathData(const std::string& data) {
    std::vector<engine::Vector3> nodes;
    // An empty text is how a character that was not moving is saved, and it gives no nodes.
    if (data.empty()) return nodes;
    for (const std::string& piece : SavedText::Split(data, "|")) {
        if (piece.empty()) continue;
        const auto xyz = SavedText::Split(piece, ":");
        // A piece with fewer than three coordinates still makes a node, with the missing ones left
        // at the vector's initial value; anything past the third is ignored.
        engine::Vector3 node;
        if (xyz.size() > 0) node.x = SavedText::ParseFloat(xyz[0]);
        if (xyz.size() > 1) node.y = SavedText::ParseFloat(xyz[1]);
        if (xyz.size() > 2) node.z = SavedText::ParseFloat(xyz[2]);
        nodes.push_back(node);
    }
    return nodes;
}

void Player::VisitFields(FieldVisitor& v) {
    Char::VisitFields(v);
    // The run lock and the locked path are not visited here; they are run-time state carried by
    // SaveData and LoadData.
    v.Field("ID", ID);
}

void Player::LockToPath(Paths* path) {
    // Stored before the null check, so null releases the lock and leaves the player where it is.
    lockedPath_ = path;
    if (!path) return;
    const engine::Vector3 here = transform().position();
    const engine::Vector2 onPath = path->PointAt(path->NearestDistanceAlong({here.x, here.y}));
    // Paths are 2D, so the player keeps its own z.
    Teleport({onPath.x, onPath.y, here.z});
}

bool Player::MoveAlongLockedPath(engine::Vector3 point, bool run) {
    const Paths* path = lockedPath_.get();
    if (!path) return false;
    const engine::Vector3 here = transform().position();
    // Both ends become distances along the line, so the walk follows its corners instead of
    // cutting across. On a path from (0,0) to (10,0), a player at (2,0) with a target of (7,3)
    // gets the nodes (2,0) and (7,0). A player standing off the line is first led to its nearest
    // point.
    const float from = path->NearestDistanceAlong({here.x, here.y});
    const float to = path->NearestDistanceAlong({point.x, point.y});
    std::vector<engine::Vector3> nodes;
    for (const engine::Vector2& p : path->WalkBetween(from, to)) nodes.push_back({p.x, p.y, here.z});
    SetPath(std::move(nodes), run);
    return true;
}

PlayerCharacterData Player::SaveData() const {
    PlayerCharacterData d;
    d.playerID = ID;
    const engine::Vector3 p = transform().position();
    d.playerLocX = p.x;
    d.playerLocY = p.y;
    d.playerLocZ = p.z;
    d.playerRotY = GetTargetAngle();
    d.playerWalkSpeed = walkSpeedScale;
    d.playerRunSpeed = runSpeedScale;
    d.playerIdleAnim = idleAnimSprite;
    d.playerWalkAnim = walkAnimSprite;
    d.playerTalkAnim = talkAnimSprite;
    d.playerRunAnim = runAnimSprite;
    d.playerSpeechLabel = speechLabel;
    // When the player stands still these fields keep their defaults, and the empty path text tells
    // LoadData to restore no movement.
    if (IsMoving()) {
        d.playerTargetNode = targetNode();
        d.playerPrevNode = prevNode();
        d.playerPathData = CreatePathData(GetPath());
        d.playerIsRunning = isRunning;
    }
    // The enumerator's number goes into the save data, so changing the existing values would
    // change the meaning of saved records.
    d.playerRunLock = static_cast<int>(runningLocked);
    if (const Paths* path = lockedPath_.get()) {
        d.playerLockedPath = true;
        const auto* id = path->object()->GetComponent<ConstantID>();
        // Without a ConstantID the record still says the player is locked, but with id 0; LoadData
        // then finds no path, logs a warning and leaves the player free.
        d.playerActivePath = id ? id->constantID : 0;
        if (!id)
            FWDebug::LogWarning("Cannot save the path that Player '" + name() +
                                    "' is locked to because it has no Constant ID component.",
                                path->object());
    }
    d.playerLockDirection = lockDirection;
    d.playerSpriteDirection = lockedDirection;
    d.spriteDirectionData = spriteDirectionData.SaveData();
    return d;
}

// The record's playerID is not compared with this player's ID, so the caller must pair the right
// record with the right player.
void Player::LoadData(const PlayerCharacterData& d) {
    Teleport({d.playerLocX, d.playerLocY, d.playerLocZ});
    SetAngle(d.playerRotY, true);
    walkSpeedScale = d.playerWalkSpeed;
    runSpeedScale = d.playerRunSpeed;
    idleAnimSprite = d.playerIdleAnim;
    walkAnimSprite = d.playerWalkAnim;
    talkAnimSprite = d.playerTalkAnim;
    runAnimSprite = d.playerRunAnim;
    speechLabel = d.playerSpeechLabel;
    // A run lock from a damaged record counts as free.
    runningLocked = d.playerRunLock >= 0 && d.playerRunLock <= static_cast<int>(PlayerMoveLock::AlwaysRun)
                        ? static_cast<PlayerMoveLock>(d.playerRunLock)
                        : PlayerMoveLock::Free;
    lockDirection = d.playerLockDirection;
    lockedDirection = d.playerSpriteDirection;
    spriteDirectionData.LoadData(d.spriteDirectionData);
    // Released first, so a record without a lock, or one whose path cannot be found, does not
    // leave an earlier lock in place.
    lockedPath_.Reset();
    if (d.playerLockedPath) {
        engine::Object* found =
            d.playerActivePath != 0 ? FindObjectByConstantID(d.playerActivePath) : nullptr;
        Paths* path = found ? found->GetComponent<Paths>() : nullptr;
        // Set directly, not through LockToPath, which would teleport the player from its saved
        // position to the nearest point of the path.
        if (path)
            lockedPath_ = path;
        else
            FWDebug::LogWarning(
                "Could not find the path with Constant ID = " + std::to_string(d.playerActivePath) +
                    " that Player '" + name() + "' was locked to",
                object());
    }
    if (auto nodes = RestorePathData(d.playerPathData); !nodes.empty()) {
        RestorePath(std::move(nodes), d.playerTargetNode, d.playerIsRunning);
    }
}

void NPC::VisitFields(FieldVisitor& v) {
    Char::VisitFields(v);
}

// The data holds nothing that identifies the character, so whoever stores it must keep track of
// which NPC it belongs to.
NPCCharacterData NPC::SaveData() const {
    NPCCharacterData d;
    const engine::Vector3 p = transform().position();
    d.LocX = p.x;
    d.LocY = p.y;
    d.LocZ = p.z;
    d.RotY = GetTargetAngle();
    d.walkSpeed = walkSpeedScale;
    d.runSpeed = runSpeedScale;
    d.idleAnim = idleAnimSprite;
    d.walkAnim = walkAnimSprite;
    d.talkAnim = talkAnimSprite;
    d.runAnim = runAnimSprite;
    d.speechLabel = speechLabel;
    // As for a player, a standing character leaves the path text empty, and LoadData then skips
    // RestorePath.
    if (IsMoving()) {
        d.targetNode = targetNode();
        d.prevNode = prevNode();
        d.pathData = CreatePathData(GetPath());
        d.isRunning = isRunning;
    }
    d.lockDirection = lockDirection;
    d.spriteDirection = lockedDirection;
    d.spriteDirectionData = spriteDirectionData.SaveData();
    return d;
}

void NPC::LoadData(const NPCCharacterData& d) {
    Teleport({d.LocX, d.LocY, d.LocZ});
    SetAngle(d.RotY, true);
    walkSpeedScale = d.walkSpeed;
    runSpeedScale = d.runSpeed;
    idleAnimSprite = d.idleAnim;
    walkAnimSprite = d.walkAnim;
    talkAnimSprite = d.talkAnim;
    runAnimSprite = d.runAnim;
    speechLabel = d.speechLabel;
    lockDirection = d.lockDirection;
    lockedDirection = d.spriteDirection;
    spriteDirectionData.LoadData(d.spriteDirectionData);
    // The nodes are moved into RestorePath together with the saved target node and run flag, so
    // `nodes` must not be used afterwards.
    if (auto nodes = RestorePathData(d.pathData); !nodes.empty()) {
        RestorePath(std::move(nodes), d.targetNode, d.isRunning);
    }
}

}  // namespace fw
