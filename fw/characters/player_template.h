// PlayerTemplate: one player character of the game, as the settings list it, and the players'
// look-ups by ID.
//
// A template names the object to copy for the player (playerOb, which makes a copy in the active
// scene and returns its root object), the player's ID and where the player starts. The first scene
// instance of a template is the first Player in the loaded scenes with the template's ID; spawning
// copies playerOb and gives the copy's Player that ID.
#pragma once

#include <string>
#include <vector>

#include "fw/core/managers/settings_manager.h"
#include "fw/core/player_start_method.h"
#include "fw/core/resource.h"

namespace engine {
class Scene;
}

namespace fw {

class Player;

// Where a player's record places a player that has not played yet: its starting scene (by name when
// scenes are saved by name, else by build index) and the start to use there.
struct InitialPlayerPosition {
    bool byName = false;
    int sceneIndex = -1;
    std::string sceneName;
    TeleportPlayerStartMethod method = TeleportPlayerStartMethod::SceneDefault;
    int playerStartID = 0;
};

class PlayerTemplate {
  public:
    static constexpr std::string_view kContentName = "PlayerTemplate";

    // What is copied for the player: made in code, or (in authored settings) a template file of
    // the game folder, in the scene format with one root object.
    Resource::ObjectTemplate playerOb;
    std::string playerObFile;
    int ID = 0;
    bool isDefault = false;
    int startingSceneIndex = 0;
    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    std::string startingSceneName;
    bool useSceneDefaultPlayerStart = true;
    int startingPlayerStartID = 0;

    PlayerTemplate() : PlayerTemplate(std::vector<int>{}) {}
    // Takes the first ID after those in use (walked once, in order) and is the default player only
    // when no IDs are in use.
    explicit PlayerTemplate(const std::vector<int>& idsInUse);

    // The authored fields (playerObFile is written "playerOb").
    void VisitFields(FieldVisitor& v);
    // There is something to copy for the player.
    bool HasPlayerOb() const { return playerOb || !playerObFile.empty(); }

    // The player in the loaded scenes with this ID; else, when asked and there is a playerOb, a new
    // copy; else null.
    Player* GetSceneInstance(bool spawnIfNotPresent) const;
    // Gets or spawns the instance and, when asked, makes it the active player.
    Player* SpawnInScene(bool makeActivePlayer) const;
    // Gets or spawns the instance and moves it into `scene` (it does not become the active player).
    Player* SpawnInScene(engine::Scene& scene) const;
    // The existing instance (none is spawned for this) leaves the scene.
    void RemoveFromScene() const;

    // "" for the default player; else the starting scene's name.
    std::string StartingSceneName() const;
    void SetStartingSceneName(std::string name);
    // -1 for the default player; else the starting scene's build index.
    int StartingSceneIndex() const;
    void SetStartingSceneIndex(int index);

    // What SetInitialPosition writes into the player's record (the save system applies it with the
    // record's UpdatePosition).
    InitialPlayerPosition GetInitialPosition() const;
};

// The scene instance of the settings' player template with this ID (none is spawned); null, with a
// warning naming the ID, when no template has it. (Steps name their player through
// Action::AssignPlayer, which comes here through the player port.)
Player* PlayerTemplateInstance(int playerID);
// The settings' player template with this ID; null without one.
const PlayerTemplate* FindPlayerTemplate(int playerID);
// Every Player in the loaded scenes, in find order.
std::vector<Player*> FindPlayers();

}  // namespace fw
