#include "fw/persistence/remember/remember_object.h"

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "fw/core/kick_starter.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

namespace {

engine::Collider* ColliderOf(engine::Object& object) {
    if (auto* collider = object.GetComponent<engine::Collider3D>()) return collider;
    return object.GetComponent<engine::Collider2D>();
}

// The start state is applied only to a component that is in play and has not loaded a record, and
// only when the game has settings.
bool AppliesStartState(const engine::Component& c, bool loadedData) {
    return !loadedData && KickStarter::settingsManager() && c.enabled() && c.object()->activeInHierarchy();
}

}  // namespace

// ---- RememberName ----

std::string RememberName::SaveData() {
    auto record = NewRecord<NameData>();
    record.newName = object()->name();
    return Serialise(record);
}

void RememberName::LoadData(const std::string& stringData) {
    if (auto record = RecordToApply<NameData>(stringData)) object()->SetName(record->newName);
}

// ---- RememberTag ----

std::string RememberTag::SaveData() {
    auto record = NewRecord<TagData>();
    record.newTag = object()->tag;
    return Serialise(record);
}

void RememberTag::LoadData(const std::string& stringData) {
    if (auto record = RecordToApply<TagData>(stringData)) object()->tag = record->newTag;
}

// ---- RememberCollider ----

void RememberCollider::VisitFields(FieldVisitor& v) {
    Remember::VisitFields(v);
    v.Field("startState", startState);
}

void RememberCollider::Start() {
    Remember::Start();
    if (!AppliesStartState(*this, loadedData)) return;
    if (engine::Collider* collider = ColliderOf(*object())) collider->SetEnabled(startState == FW_OnOff::On);
}

std::string RememberCollider::SaveData() {
    auto record = NewRecord<ColliderData>();
    if (engine::Collider* collider = ColliderOf(*object())) record.isOn = collider->enabled();
    return Serialise(record);
}

void RememberCollider::LoadData(const std::string& stringData) {
    auto record = RecordToApply<ColliderData>(stringData);
    if (!record) return;
    if (engine::Collider* collider = ColliderOf(*object())) collider->SetEnabled(record->isOn);
    loadedData = true;
}

// ---- RememberVisibility ----

void RememberVisibility::VisitFields(FieldVisitor& v) {
    Remember::VisitFields(v);
    v.Field("startState", startState);
    v.Field("affectChildren", affectChildren);
    v.Field("saveColour", saveColour);
}

void RememberVisibility::Start() {
    Remember::Start();
    if (AppliesStartState(*this, loadedData)) SetVisible(startState == FW_OnOff::On);
}

void RememberVisibility::SetVisible(bool on) {
    if (affectChildren) {
        for (engine::SpriteRenderer* r : object()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->SetEnabled(on);
    } else if (auto* r = object()->GetComponent<engine::SpriteRenderer>()) {
        r->SetEnabled(on);
    }
}

std::string RememberVisibility::SaveData() {
    auto record = NewRecord<VisibilityData>();
    if (auto* r = object()->GetComponent<engine::SpriteRenderer>()) {
        record.isOn = r->enabled();
        if (saveColour) {
            record.colourR = r->color.r;
            record.colourG = r->color.g;
            record.colourB = r->color.b;
            record.colourA = r->color.a;
        }
    } else if (affectChildren) {
        if (auto* child = object()->GetComponentInChildren<engine::SpriteRenderer>(true))
            record.isOn = child->enabled();
    }
    return Serialise(record);
}

void RememberVisibility::LoadData(const std::string& stringData) {
    auto record = RecordToApply<VisibilityData>(stringData);
    if (!record) return;
    SetVisible(record->isOn);
    if (saveColour)
        if (auto* r = object()->GetComponent<engine::SpriteRenderer>())
            r->color = {record->colourR, record->colourG, record->colourB, record->colourA};
    loadedData = true;
}

}  // namespace fw
