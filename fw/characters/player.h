// Player and NPC: the two kinds of character.
//
// A Player is the character the player controls (KickStarter's player). Its ID names it in the
// settings' player list and in the per-player save records; a player placed in a scene rather than
// spawned from a template has ID -1. Each player keeps where it is while another is controlled, so
// switching players swaps which one the input drives and leaves every player where it stood.
//
// PlayerCharacterData and NPCCharacterData carry the fields of the player and non-player save
// records that the character itself writes and reads (position, facing, speeds, animation names,
// speech label, path, run lock and sprite directions), under the records' own field names. The save
// records copy them in and out (fw/persistence/character_records.h).
#pragma once

#include <string>

#include "engine/handle.h"
#include "fw/characters/char.h"
#include "fw/characters/paths.h"

namespace fw {

struct PlayerCharacterData {
    int playerID = 0;
    float playerLocX = 0.0f;
    float playerLocY = 0.0f;
    float playerLocZ = 0.0f;
    float playerRotY = 0.0f;
    float playerWalkSpeed = 0.0f;
    float playerRunSpeed = 0.0f;
    std::string playerIdleAnim;
    std::string playerWalkAnim;
    std::string playerTalkAnim;
    std::string playerRunAnim;
    std::string playerSpeechLabel;
    int playerTargetNode = 0;
    int playerPrevNode = 0;
    std::string playerPathData;
    bool playerIsRunning = false;
    bool playerLockedPath = false;
    int playerActivePath = 0;  // constant ID of the path locked to
    int playerRunLock = 0;     // PlayerMoveLock
    bool playerLockDirection = false;
    std::string playerSpriteDirection;
    std::string spriteDirectionData;
};

struct NPCCharacterData {
    float LocX = 0.0f;
    float LocY = 0.0f;
    float LocZ = 0.0f;
    float RotY = 0.0f;
    float walkSpeed = 0.0f;
    float runSpeed = 0.0f;
    std::string idleAnim;
    std::string walkAnim;
    std::string talkAnim;
    std::string runAnim;
    std::string speechLabel;
    int targetNode = 0;
    int prevNode = 0;
    std::string pathData;
    bool isRunning = false;
    bool lockDirection = false;
    std::string spriteDirection;
    std::string spriteDirectionData;
};

// A path as saved: each node's x, y and z joined with ":", the nodes joined with "|".
std::string CreatePathData(const std::vector<engine::Vector3>& nodes);
// The reverse; coordinates that do not read as numbers count as 0, empty pieces are skipped.
std::vector<engine::Vector3> RestorePathData(const std::string& data);

// How the player's runs and walks are constrained.
enum class PlayerMoveLock { Free = 0, AlwaysWalk = 1, AlwaysRun = 2, NoChange = 3 };
FW_ENUM(PlayerMoveLock, Free, AlwaysWalk, AlwaysRun, NoChange)

class Player : public Char {
  public:
    int ID = -1;
    // Run time: walks become runs (AlwaysRun) or runs walks (AlwaysWalk) when the player moves it.
    PlayerMoveLock runningLocked = PlayerMoveLock::Free;

    // Locks the player to a path: it is put on the path's nearest point and from then on walks only
    // along it (see Paths). Null frees it.
    void LockToPath(Paths* path);
    Paths* LockedPath() const { return lockedPath_.get(); }
    // Walks along the locked path to its point nearest `point`; false when not locked.
    bool MoveAlongLockedPath(engine::Vector3 point, bool run);

    void VisitFields(FieldVisitor& v) override;
    bool IsPlayer() const override { return true; }
    int PlayerID() const override { return ID; }

    PlayerCharacterData SaveData() const;
    // Restores position, facing, speeds, animations, label, path and directions; the ID is kept.
    void LoadData(const PlayerCharacterData& data);

  private:
    engine::Handle<Paths> lockedPath_;
};

class NPC : public Char {
  public:
    void VisitFields(FieldVisitor& v) override;

    NPCCharacterData SaveData() const;
    void LoadData(const NPCCharacterData& data);
};

}  // namespace fw
