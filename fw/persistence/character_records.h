// The characters' part of the save records.
//
// A Player gives and takes its own fields of the player record as PlayerCharacterData (position,
// facing, speeds, animation names, speech label, the path it is walking with its progress and
// whether it runs, its run lock, its locked direction and its sprite directions); these copy them
// into and out of PlayerData, under the same field names, so that the save system only calls
// SavePlayer and LoadPlayer. Saving also records the scene the player is in: its build index and
// name, the previous ones shifting back when it changed. Loading leaves the scene fields to the save
// system, which changes scene when they say so, and keeps the player's ID.
#pragma once

#include "fw/characters/player.h"
#include "fw/persistence/save_data.h"

namespace fw {

// The record's fields of the character.
void CopyCharacterData(const PlayerCharacterData& from, PlayerData& to);
PlayerCharacterData CharacterDataOf(const PlayerData& record);

// The player's own fields and its scene into the record.
void SavePlayer(const Player& player, PlayerData& record);
// The record's character fields onto the player (it is put where the record says, facing its way,
// walking its path on from where it was).
void LoadPlayer(const PlayerData& record, Player& player);

}  // namespace fw
