// PlayerMovement: turns the player's clicks on walkable ground into walking, in the PointAndClick
// movement method.
//
// Each frame (UpdatePlayerMovement, called by the state handler while movement is allowed) it finds
// the ground point under the pointer through the main camera (in the XY plane at the player's depth)
// and tells PlayerCursor whether that point is walkable ground, for the walk cursor of the
// click-to-move methods (PointAndClick and StraightToCursor). In PointAndClick, a single click there
// makes the player walk to it along a path, a double click makes it run (unless the player's run
// lock says otherwise; a player locked to a path walks along it instead, see Paths); the click is used up
// (ResetMouseClick) and a ClickMarker appears at the destination, replacing the previous one. A click
// that finds no path leaves the player where it is and the click unused.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/player_port.h"

namespace fw {

class Player;

class PlayerMovement : public engine::Component, public Authored, public PlayerPort {
  public:
    // The click marker's picture; without one the marker still exists (for game scripts to find and
    // dress) but shows nothing.
    AssetRef<engine::Texture> clickMarkerPicture;
    float clickMarkerLifeTime = 0.5f;
    float clickMarkerPixelsPerUnit = 100.0f;

    void VisitFields(FieldVisitor& v) override;

    void UpdatePlayerMovement() override;
    // With player switching: a warning for each player placed in the scene (ID below 0), which is
    // not allowed then, and the player of the current player's template (the default template's
    // when there is no player yet), spawned when it is not in the scene. Without: the first player
    // of the loaded scenes with ID -1, which takes the scene's own ID (KickStarter::
    // SceneSpecificPlayerID); else the first with ID 0; else the default template's player, spawned
    // with ID 0.
    ScenePlayer PrepareScenePlayer() override;
    void HaltPlayer() override;
    bool CurrentPlayerID(int& playerID) const override;
    void SwitchToPlayer(int playerID) override;
    void IgnoreNavMeshCollisions() override;
    void ApplyLocalPlayer() override;
    // PlayerTemplateInstance.
    ComponentRef<Player> PlayerInstance(int playerID) override;

    // The ground point under a screen position (pixels, y from the bottom); nullopt without a camera.
    static std::optional<engine::Vector3> GroundPointAt(engine::Vector2 screenPosition, float depth);
    // The marker shown for the last click, while it lasts.
    engine::Object* clickMarker() const { return clickMarker_.get(); }

  private:
    void ShowClickMarker(engine::Vector3 position);

    engine::Handle<engine::Object> clickMarker_;
};

}  // namespace fw
