/*
 * Moves player state between a live Player, its character data and the stored PlayerData record.
 * One field list drives the copying in both directions, so saving and loading cover the same
 * fields. Saving also records the scene the player is in, while loading hands back only the
 * character data and leaves scene changes to others.
 */
#include "fw/persistence/character_records.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace fw {

namespace {

// The fields that PlayerCharacterData and PlayerData share, by their common name.
#define FW_PLAYER_CHARACTER_FIELDS(X) \
    X(playerID)                       \
    X(playerLocX)                     \
    X(playerLocY)                     \
    X(playerLocZ)                     \
    X(playerRotY)                     \
    X(playerWalkSpeed)                \
    X(playerRunSpeed)                 \
    X(playerIdleAnim)                 \
    X(playerWalkAnim)                 \
    X(playerTalkAnim)                 \
    X(playerRunAnim)                  \
    X(playerSpeechLabel)              \
    X(playerTargetNode)               \
    X(playerPrevNode)                 \
    X(playerPathData)                 \
    X(playerIsRunning)                \
    X(playerLockedPath)               \
    X(playerActivePath)               \
    X(playerRunLock)                  \
    X(playerLockDirection)            \
    X(playerSpriteDirection)          \
    X(spriteDirectionData)

// Each listed name must exist in both types, or the expansion fails to compile. A field missing
// from the list is silently left uncopied.
template <class From, class To>
void CopyShared(const From& from, To& to) {
#define FW_COPY_FIELD(name) to.name = from.name;
    FW_PLAYER_CHARACTER_FIELDS(FW_COPY_FIELD)
#undef FW_COPY_FIELD
}

}  // namespace

void CopyCharacterData(const PlayerCharacterData& from, PlayerData& to) {
    CopyShared(from, to);
}

PlayerCharacterData CharacterDataOf(const PlayerData& record) {
    PlayerCharacterData data;
    CopyShared(record, data);
    return data;
}

void SavePlayer(const Player& player, PlayerData& record) {
    CopyCharacterData(player.SaveData(), record);
    // A player that survives scene changes is in the scene being played.
    engine::World& world = engine::World::Instance();
    const engine::Scene* scene = player.object()->scene();
    // Storing the persistent scene would lose where play is taking place, so the active scene
    // stands in for it.
    if (!scene || scene == world.persistentScene()) scene = world.activeScene();
    // With no scene at all, the character fields are already saved and the record's scene entries
    // stay untouched.
    if (!scene) return;
    record.UpdateCurrentAndShiftPrevious(scene->buildIndex());
    record.UpdateCurrentAndShiftPrevious(scene->name());
}

void LoadPlayer(const PlayerData& record, Player& player) {
    player.LoadData(CharacterDataOf(record));
}

}  // namespace fw
