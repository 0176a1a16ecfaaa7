/*
 * Captures an object's placement, parent and presence settings in a TransformData and puts the
 * placement and parent back, and gives freshly spawned objects their own IDs. Saving and loading
 * both go by transformSpace, so the numbers in a record only make sense under the setting they
 * were saved with. Parents are found again by ID, which is why OnSpawn renumbers a whole
 * hierarchy: copies of one template would otherwise share the same IDs.
 */
#include "fw/persistence/remember_transform.h"

#include <functional>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

void RememberTransform::VisitFields(FieldVisitor& v) {
    ConstantID::VisitFields(v);
    v.Field("saveParent", saveParent);
    v.Field("saveScenePresence", saveScenePresence);
    v.Field("linkedTemplateID", linkedTemplateID);
    v.Field("transformSpace", transformSpace);
    v.Field("savePrevented", savePrevented);
}

TransformData RememberTransform::SaveTransformData() const {
    TransformData data;
    data.objectID = constantID;
    data.savePrevented = savePrevented;
    data.bringBack = saveScenePresence;
    data.linkedTemplateID = linkedTemplateID;

    const engine::Transform& t = object()->transform();
    const engine::Vector3 position = transformSpace == GlobalLocal::Global ? t.position() : t.localPosition;
    const engine::Vector3 rotation =
        transformSpace == GlobalLocal::Global ? t.eulerAngles() : t.localEulerAngles();
    data.LocX = position.x;
    data.LocY = position.y;
    data.LocZ = position.z;
    data.RotX = rotation.x;
    data.RotY = rotation.y;
    data.RotZ = rotation.z;
    // A character turns by its facing, not by its transform.
    if (const auto* character = object()->GetComponent<Char>()) data.RotY = character->GetAngle();
    // Scale is local in both spaces, unlike position and rotation, and is restored the same way.
    data.ScaleX = t.localScale.x;
    data.ScaleY = t.localScale.y;
    data.ScaleZ = t.localScale.z;

    if (saveParent && t.parent()) {
        engine::Object& parent = t.parent()->object();
        // A player is recorded by its player ID, not its constant ID, because FindPlayer searches
        // by that number on loading.
        if (auto* player = parent.GetComponent<Player>()) {
            data.parentIsPlayer = true;
            data.parentPlayerID = player->ID;
        } else {
            data.parentIsNPC = parent.GetComponent<NPC>() != nullptr;
            const auto* id = parent.GetComponent<ConstantID>();
            if (id && id->constantID != 0)
                data.parentID = id->constantID;
            else
                FWDebug::LogWarning(
                    "Could not save " + object()->name() + "'s parent since it has no Constant ID", object());
        }
    }
    return data;
}

namespace {

// The scene instance of the player with this ID: the active player when it has it, else the first
// player of the loaded scenes that has it.
engine::Object* FindPlayer(int playerID) {
    if (Player* active = KickStarter::player(); active && active->ID == playerID) return active->object();
    for (Player* p : engine::World::Instance().FindObjectsOfType<Player>())
        if (p->ID == playerID) return p->object();
    return nullptr;
}

}  // namespace

void RememberTransform::LoadTransformData(const TransformData& data) {
    savePrevented = data.savePrevented;
    if (savePrevented) return;

    engine::Transform& t = object()->transform();
    if (saveParent) {
        // A parent that cannot be found now leaves the object where it hangs; a record saved
        // without a parent takes the object out of any.
        bool found = true;
        engine::Object* parent = nullptr;
        if (data.parentIsPlayer) {
            parent = FindPlayer(data.parentPlayerID);
            found = parent != nullptr;
        } else if (data.parentID != 0) {
            ConstantID* id = ConstantID::GetComponent<ConstantID>(data.parentID);
            parent = id ? id->object() : nullptr;
            found = parent != nullptr;
        }
        // The parent is null here only when the record names none, since a failed lookup has
        // cleared found. The second test keeps the object from becoming its own parent.
        if (found && parent != object()) t.SetParent(parent ? &parent->transform() : nullptr, true);
    }

    // Placement follows re-parenting because local values are relative to the parent: LocX 2 under
    // an unrotated, unscaled parent at x 10 puts the object at x 12. Set earlier, it would be
    // measured against the old parent.
    const engine::Vector3 position{data.LocX, data.LocY, data.LocZ};
    const engine::Vector3 rotation{data.RotX, data.RotY, data.RotZ};
    if (auto* character = object()->GetComponent<Char>()) {
        if (transformSpace == GlobalLocal::Global)
            character->Teleport(position);
        else
            t.localPosition = position;
        // Only RotY is used for a character, in either space, matching the GetAngle value saved
        // there.
        character->SetAngle(data.RotY, true);
    } else if (transformSpace == GlobalLocal::Global) {
        t.SetPosition(position);
        t.SetEulerAngles(rotation);
    } else {
        t.localPosition = position;
        t.SetLocalEulerAngles(rotation);
    }
    t.localScale = {data.ScaleX, data.ScaleY, data.ScaleZ};
}

void RememberTransform::AssignIDBlock(engine::Object& root, int firstID) {
    int next = firstID;
    std::function<void(engine::Object&)> assign = [&](engine::Object& o) {
        // The number is taken before looking for ID components, so an object without any uses one
        // up too. With firstID -1000 the root gets -1000, its first child -1001, that child's own
        // child -1002 and the root's second child -1003.
        const int id = next--;
        for (ConstantID* c : o.GetComponents<ConstantID>()) c->constantID = id;
        for (engine::Transform* child : o.transform().children()) assign(child->object());
    };
    assign(root);
}

void RememberTransform::OnSpawn() {
    // This must run before AssignIDBlock, which overwrites constantID. A link that is already set
    // is kept.
    if (linkedTemplateID == 0) linkedTemplateID = constantID;
    ConstantIDManager* manager = ConstantIDManager::Active();
    const int firstID = manager ? manager->ReserveRuntimeIDBlock() : -ConstantIDManager::kRuntimeIDBlockSize;
    AssignIDBlock(*object(), firstID);
    FWDebug::Log(
        "Spawned new instance of " + object()->name() + ", given new ID: " + std::to_string(constantID),
        object());
}

}  // namespace fw
