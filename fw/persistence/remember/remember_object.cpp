/*
 * Carries four aspects of a scene object, its name, its tag, its collider's enabled state and its
 * visibility, into serialised records and back. Each save starts from NewRecord, copies the live
 * state in and serialises the result; each load asks RecordToApply for a record and applies
 * nothing when it gets none. The collider and visibility components also have an authored start
 * state, which Start applies only while AppliesStartState accepts loadedData. Both loads therefore
 * set that flag after applying a record, so that a Start that runs later does not undo the
 * restored state.
 */
#include "fw/persistence/remember/remember_object.h"

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "fw/camera/limit_visibility.h"
#include "fw/camera/sprite_fader.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

namespace {

// The 3D collider wins when the object has both kinds. The result is null when it has neither, so
// every caller here tests it first.
engine::Collider* ColliderOf(engine::Object& object) {
    if (auto* collider = object.GetComponent<engine::Collider3D>()) return collider;
    return object.GetComponent<engine::Collider2D>();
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
    if (!AppliesStartState(loadedData)) return;
    if (engine::Collider* collider = ColliderOf(*object())) collider->SetEnabled(startState == FW_OnOff::On);
}

std::string RememberCollider::SaveData() {
    auto record = NewRecord<ColliderData>();
    // Without a collider the record keeps its default, isOn false.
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
    if (AppliesStartState(loadedData)) SetVisible(startState == FW_OnOff::On);
}

void RememberVisibility::SetVisible(bool on) {
    // A visibility limiter decides through which cameras the object shows: off locks it hidden,
    // on leaves it to the cameras again.
    if (auto* limiter = object()->GetComponent<LimitVisibility>()) {
        // The return keeps the renderers' own enabled flags out of it: with a limiter only the
        // lock changes, and the lock is also what SaveData reads back.
        limiter->SetLockedOff(!on);
        return;
    }
    if (affectChildren) {
        for (engine::SpriteRenderer* r : object()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->SetEnabled(on);
    } else if (auto* r = object()->GetComponent<engine::SpriteRenderer>()) {
        r->SetEnabled(on);
    }
}

std::string RememberVisibility::SaveData() {
    auto record = NewRecord<VisibilityData>();
    auto* fader = object()->GetComponent<SpriteFader>();
    if (fader) {
        record.isFading = fader->isFading;
        record.isFadingIn = fader->fadeType == FadeType::fadeIn;
        record.fadeTime = fader->fadeTime;
        record.fadeStartTime = fader->fadeStartTime;
        record.fadeAlpha = fader->GetAlpha();
    }
    auto* limiter = object()->GetComponent<LimitVisibility>();
    // isOn has one source, tried in this order: the limiter's lock, the object's own renderer, a
    // child's renderer. For example, a locked-off limiter beside an enabled renderer saves false,
    // since the renderer's flag is then skipped.
    if (limiter) record.isOn = !limiter->IsLockedOff();
    if (auto* r = object()->GetComponent<engine::SpriteRenderer>()) {
        if (!limiter) record.isOn = r->enabled();
        // With a fader the colour stays at its defaults, because LoadData then restores the
        // fader's alpha and does not read the colour.
        if (saveColour && !fader) {
            record.colourR = r->color.r;
            record.colourG = r->color.g;
            record.colourB = r->color.b;
            record.colourA = r->color.a;
        }
    } else if (affectChildren && !limiter) {
        // The first child found stands for all of them, since SetVisible gives every child the
        // same state.
        if (auto* child = object()->GetComponentInChildren<engine::SpriteRenderer>(true))
            record.isOn = child->enabled();
    }
    return Serialise(record);
}

void RememberVisibility::LoadData(const std::string& stringData) {
    auto record = RecordToApply<VisibilityData>(stringData);
    if (!record) return;
    SetVisible(record->isOn);
    if (auto* fader = object()->GetComponent<SpriteFader>()) {
        // A fade in progress carries on from the saved alpha for the share of its time left.
        if (record->isFading)
            fader->Fade(record->isFadingIn ? FadeType::fadeIn : FadeType::fadeOut, record->fadeTime,
                        record->fadeAlpha);
        else
            fader->SetAlpha(record->fadeAlpha);
    } else if (saveColour) {
        if (auto* r = object()->GetComponent<engine::SpriteRenderer>())
            r->color = {record->colourR, record->colourG, record->colourB, record->colourA};
    }
    loadedData = true;
}

}  // namespace fw
