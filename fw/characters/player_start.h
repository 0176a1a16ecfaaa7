// PlayerStart: a marker where a player appears when a scene begins.
//
// A scene may have several starts; the one used is the first whose previous scene matches the scene
// the player came from (MatchesPreviousScene), else the scene's default start. The previous scene is
// named by build index or by name (chooseSceneBy); when that differs from how saved games name
// scenes (the settings' referenceScenesInSave), it is converted through the build list. With player
// switching allowed, a start may be limited to some players (limitByPlayer, playerIDs) or to the
// active or the inactive players (limitByActive).
#pragma once

#include <string>
#include <vector>

#include "fw/characters/marker.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

class Player;

enum class PlayerStartActiveOption { NoLimit = 0, ActivePlayerOnly = 1, InactivePlayersOnly = 2 };
FW_ENUM(PlayerStartActiveOption, NoLimit, ActivePlayerOnly, InactivePlayersOnly)

// The scene a player came from: build index -1 and an empty name when there is none.
struct PreviousScene {
    int index = -1;
    std::string name;
};

class PlayerStart : public Marker {
  public:
    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    int previousScene = 0;
    std::string previousSceneName;
    std::vector<int> playerIDs;
    bool limitByPlayer = false;
    PlayerStartActiveOption limitByActive = PlayerStartActiveOption::NoLimit;
    // When the start is used: fade the view in over fadeSpeed seconds, and make the game camera on
    // cameraOnStart the main camera's attached camera.
    bool fadeInOnStart = false;
    float fadeSpeed = 0.5f;
    SceneRef<engine::Object> cameraOnStart;

    void VisitFields(FieldVisitor& v) override;

    // With a main camera the view fades in (fadeInOnStart). The active player faces this start's
    // forward direction at once and stands on it (moved by the offset it kept from a marker in the
    // scene it left, which the scene changer then forgets). Then, with a main camera, cameraOnStart becomes
    // the attached camera (in a first-person game, the player's head camera; elsewhere a start
    // without a camera is warned about), and OnOccupyPlayerStart is raised for the player.
    void PlacePlayerAt();
    // The camera on cameraOnStart jumps to its own target and becomes the attached camera at once;
    // it is remembered as the last navigation camera.
    void SetCameraOnStart();
    bool MatchesPreviousScene(int playerID, const PreviousScene& previous) const;

    // The first start in the loaded scenes that matches, else `defaultStart`.
    static PlayerStart* GetPlayerStart(int playerID, const PreviousScene& previous,
                                       PlayerStart* defaultStart);
};

}  // namespace fw
