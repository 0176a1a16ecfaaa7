/*
 * Turns pointer clicks into walking and settles which player a scene begins with. Each update
 * projects the pointer onto the plane at the player's depth, tests that point against the
 * navigation, informs the cursor, and then may spend a click on a move and a marker. The
 * scene-start half weighs the settings against the players found in the loaded scenes, and returns
 * a found or spawned one as a reference. The active player is held by KickStarter:
 * PrepareScenePlayer only returns its choice, while ApplyLocalPlayer needs the active player to be
 * set already, since it removes all the others.
 */
#include "fw/characters/player_movement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "fw/characters/nav_mesh.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/input/player_input.h"
#include "fw/ui/click_marker.h"
#include "fw/ui/player_cursor.h"

namespace fw {

void PlayerMovement::VisitFields(FieldVisitor& v) {
    v.Field("clickMarkerPicture", clickMarkerPicture);
    v.Field("clickMarkerLifeTime", clickMarkerLifeTime);
    v.Field("clickMarkerPixelsPerUnit", clickMarkerPixelsPerUnit);
}

// Solves origin.z + t * direction.z = depth for t, then follows the ray that far. With an origin
// at z = -10, a direction z of 0.5 and depth 0, t is 20.
std::optional<engine::Vector3> PlayerMovement::GroundPointAt(engine::Vector2 screenPosition, float depth) {
    engine::Camera* camera = KickStarter::CameraMain();
    if (!camera) return std::nullopt;
    const engine::Ray ray = camera->ScreenPointToRay(screenPosition);
    // The walking plane is z = depth; a ray along it never meets it.
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    const float t = (depth - ray.origin.z) / ray.direction.z;
    // A negative t means the plane lies behind the ray's origin, so there is no ground in the
    // direction pointed at.
    if (t < 0.0f) return std::nullopt;
    return ray.origin + ray.direction * t;
}

namespace {

// The first template marked default wins. The pointer refers into settings.players, so it holds
// only while that list is left unchanged.
const PlayerTemplate* DefaultPlayerTemplate(const SettingsManager& settings) {
    for (const PlayerTemplate& t : settings.players)
        if (t.isDefault) return &t;
    return nullptr;
}

// The name a template's player goes by: its template file's name, without folders and extension.
std::string TemplatePlayerName(const PlayerTemplate& t) {
    if (t.playerObFile.empty()) return "Player " + std::to_string(t.ID);
    std::string name = t.playerObFile;
    // Folders go first, so that a dot in a folder's name can't be taken for the extension's:
    // "a.b/Hero.txt" becomes "Hero.txt", then "Hero".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // The last dot cuts, and a dot in first place is kept, so ".hero" stays whole instead of
    // becoming an empty name.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// A player that survived the last scene change (it lives among the objects kept across scenes).
bool SurvivedSceneChange(const Player& player) {
    const engine::Scene* scene = player.object()->scene();
    return scene && scene == engine::World::Instance().persistentScene();
}

// Switched off at once, so that later look-ups this frame no longer find it, and destroyed.
void RemovePlayerObject(Player& player) {
    // Works on the topmost object of the hierarchy, so whatever the player is nested under goes
    // along with it.
    engine::Object& root = player.transform().root()->object();
    root.SetActive(false);
    engine::World::Instance().Destroy(&root);
}

// The scene's own copy of a player that survived the scene change gives way to it.
void RemoveSceneCopies(const std::vector<Player*>& players, const Player& survivor) {
    for (Player* other : players) {
        // Spared are the survivor itself, players with other IDs, and players that live in the
        // persistent scene too.
        if (other == &survivor || other->ID != survivor.ID || SurvivedSceneChange(*other)) continue;
        RemovePlayerObject(*other);
    }
}

ComponentRef<Player> RefOf(Player* player) {
    return player ? ComponentRef<Player>::Of(player) : ComponentRef<Player>();
}

}  // namespace

// Works in stages: scene copies of a surviving player go first; then, with switching allowed, a
// template decides; otherwise the players found are tried before the default template. The flag
// beside the reference is true only on the two paths that take a player straight from the list of
// those found.
PlayerPort::ScenePlayer PlayerMovement::PrepareScenePlayer() {
    const SettingsManager* settings = KickStarter::settingsManager();
    std::vector<Player*> players = FindPlayers();
    // A player kept from the last scene comes first, and the new scene's copy of it goes.
    std::stable_partition(players.begin(), players.end(),
                          [](const Player* p) { return SurvivedSceneChange(*p); });
    // After the partition the front element alone tells whether any player survived. Only that
    // first survivor has its copies removed.
    if (!players.empty() && SurvivedSceneChange(*players.front())) {
        const Player* survivor = players.front();
        RemoveSceneCopies(players, *survivor);
        // The list was filled before the copies were removed and still points at them. The same
        // test as in RemoveSceneCopies drops them here, before the loops below could pick one.
        std::erase_if(players, [survivor](const Player* p) {
            return p != survivor && p->ID == survivor->ID && !SurvivedSceneChange(*p);
        });
    }
    if (settings && settings->playerSwitching == PlayerSwitching::Allow) {
        for (Player* player : players) {
            if (player->ID >= 0) continue;
            const engine::Scene* scene = player->object()->scene();
            FWDebug::LogWarning("Local Player " + player->name() + " found in scene " +
                                    (scene ? scene->name() : std::string()) +
                                    ". This is not allowed when Player Switching is enabled - in this mode, "
                                    "Players can only be spawned in.",
                                player->object());
        }
        // The save system's current player (which a switch into another scene sets before the scene
        // changes), else the player there is, else the default one.
        const Player* current = KickStarter::player();
        const std::optional<int> savedID = KickStarter::saveSystemPort().FindCurrentPlayerID();
        const PlayerTemplate* wanted = savedID ? FindPlayerTemplate(*savedID) : nullptr;
        // A saved ID that no template has counts as no saved ID. The default serves only when
        // there is no current player: a current player whose ID is not listed leaves wanted null,
        // and the returned reference empty.
        if (!wanted) wanted = current ? FindPlayerTemplate(current->ID) : DefaultPlayerTemplate(*settings);
        return {RefOf(wanted ? wanted->GetSceneInstance(true) : nullptr), false};
    }
    for (Player* player : players) {
        // Only -1 marks a player as belonging to its scene; other negative IDs are passed over.
        // The first match is renumbered and ends the search.
        if (player->ID != -1) continue;
        const engine::Scene* scene = player->object()->scene();
        const bool byName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
        player->ID = KickStarter::SceneSpecificPlayerID(byName, scene ? scene->name() : std::string(),
                                                        scene ? scene->buildIndex() : 0);
        return {RefOf(player), true};
    }
    for (Player* player : players)
        if (player->ID == 0) return {RefOf(player), true};
    const PlayerTemplate* fallback = settings ? DefaultPlayerTemplate(*settings) : nullptr;
    if (!fallback) return {};
    // The default player is player 0 whatever its template's ID.
    PlayerTemplate asZero = *fallback;
    // Changing a copy leaves the settings' template as it is. GetSceneInstance both searches by
    // the template's ID and stamps it on a new player, so a default template with ID 3 yields
    // player 0 here.
    asZero.ID = 0;
    return {RefOf(asZero.GetSceneInstance(true)), false};
}

void PlayerMovement::HaltPlayer() {
    if (Player* player = KickStarter::player()) player->Halt();
}

// Zero is a real player ID as well, so the return value is what tells player 0 from no player.
bool PlayerMovement::CurrentPlayerID(int& playerID) const {
    const Player* player = KickStarter::player();
    playerID = player ? player->ID : 0;
    return player != nullptr;
}

// Looks up the next player before touching the current one, so an unknown ID, or a player not in
// the loaded scenes, changes nothing. None is spawned for the switch.
void PlayerMovement::SwitchToPlayer(int playerID) {
    const PlayerTemplate* wanted = FindPlayerTemplate(playerID);
    Player* next = wanted ? wanted->GetSceneInstance(false) : nullptr;
    if (!next) return;
    if (Player* current = KickStarter::player()) current->Halt();
    KickStarter::SetPlayer(next);
}

void PlayerMovement::IgnoreNavMeshCollisions() {
    for (NavMeshBase* mesh : engine::World::Instance().FindObjectsOfType<NavMeshBase>())
        mesh->IgnoreNavMeshCollisions();
}

void PlayerMovement::ApplyLocalPlayer() {
    Player* local = KickStarter::player();
    if (!local) return;
    for (Player* other : FindPlayers()) {
        if (other == local) continue;
        // Listeners are told before the object is switched off, so they still receive a player
        // that is in place.
        EventManager::OnPlayerRemove.Invoke(other);
        RemovePlayerObject(*other);
    }
    const SettingsManager* settings = KickStarter::settingsManager();
    const PlayerTemplate* fallback = settings ? DefaultPlayerTemplate(*settings) : nullptr;
    // The removals above happen regardless; without a default template there is just nothing to
    // report as overridden.
    if (!fallback) return;
    const engine::Scene* scene = local->object()->scene();
    FWDebug::Log("Local player " + local->name() + " found - this will override the default, " +
                     TemplatePlayerName(*fallback) + ", for the duration of scene " +
                     (scene ? scene->name() : std::string()),
                 local->object());
}

// Goes through the settings' templates, so an unlisted ID logs a warning. That case and a listed
// player who is absent both give an empty reference.
ComponentRef<Player> PlayerMovement::PlayerInstance(int playerID) {
    Player* player = PlayerTemplateInstance(playerID);
    return player ? ComponentRef<Player>::Of(player) : ComponentRef<Player>();
}

void PlayerMovement::UpdatePlayerMovement() {
    Player* player = KickStarter::player();
    const SettingsManager* settings = KickStarter::settingsManager();
    PlayerInput* input = KickStarter::playerInput();
    if (!player || !settings || !input) return;

    const MovementMethod method = settings->movementMethod;
    const std::optional<engine::Vector3> ground =
        GroundPointAt(input->GetMousePosition(), player->transform().position().z);
    NavigationManager* navigation = KickStarter::navigationManager();
    // Without a navigation manager, every point on the plane counts as walkable.
    const bool walkable = ground && (!navigation || navigation->IsWalkable(*ground));
    if (PlayerCursor* cursor = KickStarter::playerCursor()) {
        const bool clickToMove =
            method == MovementMethod::PointAndClick || method == MovementMethod::StraightToCursor;
        // Told on each update that gets this far, false included, so the walk cursor goes away
        // once the pointer leaves walkable ground.
        cursor->SetOverWalkableGround(walkable && clickToMove);
    }
    if (method != MovementMethod::PointAndClick || !walkable) return;

    const MouseState state = input->GetMouseState(true);
    if (state != MouseState::SingleClick && state != MouseState::DoubleClick) return;
    bool run = state == MouseState::DoubleClick;
    // The lock outranks the click: with AlwaysWalk a double click still walks, and with AlwaysRun
    // a single click runs.
    if (player->runningLocked == PlayerMoveLock::AlwaysWalk) run = false;
    if (player->runningLocked == PlayerMoveLock::AlwaysRun) run = true;
    // Dereferencing ground is valid here because walkable is true only when ground holds a value.
    const bool moved =
        player->LockedPath() ? player->MoveAlongLockedPath(*ground, run) : player->MoveToPoint(*ground, run);
    if (!moved) return;
    input->ResetMouseClick();
    // The marker goes to the path's last point rather than to the clicked one, as the two can
    // differ. An empty path has no last point and gets no marker.
    if (!player->GetPath().empty()) ShowClickMarker(player->GetPath().back());
}

void PlayerMovement::ShowClickMarker(engine::Vector3 position) {
    // The handle gives null once the earlier marker is gone, so only one still present is
    // destroyed.
    if (engine::Object* old = clickMarker_.get()) world().Destroy(old);
    engine::Object* marker = world().CreateObject("ClickMarker", object()->scene());
    marker->transform().SetPosition(position);
    if (clickMarkerPicture) {
        auto* renderer = marker->AddComponent<engine::SpriteRenderer>();
        // The cast removes const from the shared pointer only; the sprite shares the texture with
        // the asset reference instead of copying its pixels.
        auto texture = std::const_pointer_cast<engine::Texture>(clickMarkerPicture.shared());
        // The pivot of 0.5, 0.5 centres the picture on the destination. At 100 pixels per unit, a
        // picture 50 pixels wide covers half a unit.
        renderer->sprite =
            engine::Sprite::Create(texture, std::nullopt, {0.5f, 0.5f}, clickMarkerPixelsPerUnit);
    }
    auto* click = marker->AddComponent<ClickMarker>();
    click->lifeTime = clickMarkerLifeTime;
    clickMarker_ = marker;
}

}  // namespace fw
