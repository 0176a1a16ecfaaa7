#include "fw/characters/player.h"

#include "engine/transform.h"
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
    if (data.empty()) return nodes;
    for (const std::string& piece : SavedText::Split(data, "|")) {
        if (piece.empty()) continue;
        const auto xyz = SavedText::Split(piece, ":");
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
    v.Field("ID", ID);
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
    if (IsMoving()) {
        d.playerTargetNode = targetNode();
        d.playerPrevNode = prevNode();
        d.playerPathData = CreatePathData(GetPath());
        d.playerIsRunning = isRunning;
    }
    d.playerRunLock = static_cast<int>(runningLocked);
    d.playerLockDirection = lockDirection;
    d.playerSpriteDirection = lockedDirection;
    d.spriteDirectionData = spriteDirectionData.SaveData();
    return d;
}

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
    if (auto nodes = RestorePathData(d.playerPathData); !nodes.empty()) {
        RestorePath(std::move(nodes), d.playerTargetNode, d.playerIsRunning);
    }
}

void NPC::VisitFields(FieldVisitor& v) {
    Char::VisitFields(v);
}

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
    if (auto nodes = RestorePathData(d.pathData); !nodes.empty()) {
        RestorePath(std::move(nodes), d.targetNode, d.isRunning);
    }
}

}  // namespace fw
