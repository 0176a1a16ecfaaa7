/*
 * Saves and restores the contents of a container and the state of a non-player character.
 * RememberContainer builds a complete collection first and then swaps it into the Container.
 * RememberNPC combines three sources in one record: the hotspot, the object's transform and, where
 * there is one, the NPC component's own data. Its Start applies the authored hotspot state unless
 * LoadData has already accepted a record, which loadedData tells it.
 */
#include "fw/persistence/remember/remember_character.h"

#include "engine/object.h"
#include "fw/characters/player.h"
#include "fw/core/saved_text.h"
#include "fw/interaction/hotspot.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inv_instance.h"
#include "fw/persistence/remember/remember_hotspot.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

// ---- RememberContainer ----

std::string RememberContainer::SaveData() {
    auto record = NewRecord<ContainerData>();
    if (auto* container = object()->GetComponent<Container>())
        record.collectionData = container->invCollection.GetSaveData();
    return Serialise(record);
}

void RememberContainer::LoadData(const std::string& stringData) {
    auto record = RecordToApply<ContainerData>(stringData);
    if (!record) return;
    auto* container = object()->GetComponent<Container>();
    if (!container) return;

    // Built apart from the container, so the existing collection stays readable until its limits
    // have been copied over.
    InvCollection loaded;
    // SaveData fills only collectionData; the ID list is therefore the sign of the other record
    // form, and it wins when both are present.
    if (!record->_linkedIDs.empty()) {
        const std::vector<int> ids = SavedText::StringToIntArray(record->_linkedIDs);
        const std::vector<int> counts = SavedText::StringToIntArray(record->_counts);
        // A missing count means one item: IDs 4 and 7 with the single count 2 give two of item 4
        // and one of item 7.
        for (std::size_t i = 0; i < ids.size(); ++i)
            loaded.invInstances.push_back(
                std::make_shared<InvInstance>(ids[i], i < counts.size() ? counts[i] : 1));
    } else {
        loaded = InvCollection::LoadData(record->collectionData);
    }
    // The container's own limits stay; only its contents come from the record.
    loaded.maxSlots = container->invCollection.maxSlots;
    loaded.limitToCategoryIDs = container->invCollection.limitToCategoryIDs;
    container->invCollection = std::move(loaded);
    // Runs last, when the collection holds both the restored items and the container's own limits.
    container->invCollection.Clean();
}

// ---- RememberNPC ----

namespace {

// The character's hotspot: on its own object, else on one below it.
Hotspot* HotspotOf(engine::Object& object) {
    if (auto* hotspot = object.GetComponent<Hotspot>()) return hotspot;
    return object.GetComponentInChildren<Hotspot>(true);
}

}  // namespace

void RememberNPC::VisitFields(FieldVisitor& v) {
    Remember::VisitFields(v);
    v.Field("startState", startState);
}

void RememberNPC::Start() {
    Remember::Start();
    if (!AppliesStartState(loadedData)) return;
    // A character without a hotspot has nothing to switch, so its start state has no effect.
    if (Hotspot* hotspot = HotspotOf(*object())) SetHotspotOn(*hotspot, startState == FW_OnOff::On);
}

std::string RememberNPC::SaveData() {
    auto record = NewRecord<NPCData>();
    if (Hotspot* hotspot = HotspotOf(*object())) record.isOn = hotspot->IsOn();
    const engine::Transform& t = object()->transform();
    // RotX and RotZ are taken from the transform in both cases; only RotY has two possible sources
    // below.
    const engine::Vector3 rotation = t.eulerAngles();
    record.RotX = rotation.x;
    record.RotZ = rotation.z;
    record.ScaleX = t.localScale.x;
    record.ScaleY = t.localScale.y;
    record.ScaleZ = t.localScale.z;
    // With an NPC component, position and facing come from what the character reports, not from
    // the transform. A field added to NPCCharacterData must be copied here and again in LoadData
    // to survive a save.
    if (auto* npc = object()->GetComponent<NPC>()) {
        const NPCCharacterData d = npc->SaveData();
        record.LocX = d.LocX;
        record.LocY = d.LocY;
        record.LocZ = d.LocZ;
        record.RotY = d.RotY;
        record.walkSpeed = d.walkSpeed;
        record.runSpeed = d.runSpeed;
        record.idleAnim = d.idleAnim;
        record.walkAnim = d.walkAnim;
        record.talkAnim = d.talkAnim;
        record.runAnim = d.runAnim;
        record.speechLabel = d.speechLabel;
        record.targetNode = d.targetNode;
        record.prevNode = d.prevNode;
        record.pathData = d.pathData;
        record.isRunning = d.isRunning;
        record.lockDirection = d.lockDirection;
        record.spriteDirection = d.spriteDirection;
        record.spriteDirectionData = d.spriteDirectionData;
    } else {
        // An object without an NPC is stored as a plain transform; the speed, animation and path
        // fields keep the record's defaults.
        const engine::Vector3 position = t.position();
        record.LocX = position.x;
        record.LocY = position.y;
        record.LocZ = position.z;
        record.RotY = rotation.y;
    }
    return Serialise(record);
}

void RememberNPC::LoadData(const std::string& stringData) {
    auto record = RecordToApply<NPCData>(stringData);
    if (!record) return;
    if (Hotspot* hotspot = HotspotOf(*object())) SetHotspotOn(*hotspot, record->isOn);
    engine::Transform& t = object()->transform();
    // Scale is restored here for both cases, since the data handed to the NPC below does not
    // include it.
    t.localScale = {record->ScaleX, record->ScaleY, record->ScaleZ};
    if (auto* npc = object()->GetComponent<NPC>()) {
        // Rebuilds the structure that SaveData unpacked, field by field. Anything not copied
        // reaches the character as the structure's default and not as the saved value.
        NPCCharacterData d;
        d.LocX = record->LocX;
        d.LocY = record->LocY;
        d.LocZ = record->LocZ;
        d.RotY = record->RotY;
        d.walkSpeed = record->walkSpeed;
        d.runSpeed = record->runSpeed;
        d.idleAnim = record->idleAnim;
        d.walkAnim = record->walkAnim;
        d.talkAnim = record->talkAnim;
        d.runAnim = record->runAnim;
        d.speechLabel = record->speechLabel;
        d.targetNode = record->targetNode;
        d.prevNode = record->prevNode;
        d.pathData = record->pathData;
        d.isRunning = record->isRunning;
        d.lockDirection = record->lockDirection;
        d.spriteDirection = record->spriteDirection;
        d.spriteDirectionData = record->spriteDirectionData;
        npc->LoadData(d);
    } else {
        // Only an object without an NPC has its position and all three angles written directly;
        // otherwise placing the character is left to NPC::LoadData.
        t.SetPosition({record->LocX, record->LocY, record->LocZ});
        t.SetEulerAngles({record->RotX, record->RotY, record->RotZ});
    }
    // Keeps a Start that runs after this load from overwriting the restored hotspot state with
    // startState.
    loadedData = true;
}

}  // namespace fw
