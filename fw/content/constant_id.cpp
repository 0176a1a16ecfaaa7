/*
 * Lets objects be found by a number that content can store. Components enter the active manager's
 * list when enabled and leave it when disabled, and the manager's lookups search that list,
 * narrowed by scene and by a caller's filter. An ID of 0 means none and finds nothing. The manager
 * also hands out blocks of negative IDs for objects made during play, and registration feeds the
 * counter that keeps new blocks clear of IDs already seen.
 */
#include "fw/content/constant_id.h"

#include "engine/scene.h"
#include "engine/world.h"

namespace fw {

namespace {

bool IsAuthoredConstantID(const int& id) {
    return id >= 0;
}

}  // namespace

void ConstantID::VisitFields(FieldVisitor& v) {
    // Negative IDs are given to objects made while playing (see ConstantIDManager).
    v.Field("constantID", constantID, Accepting<&IsAuthoredConstantID>("a constant ID of 0 or more"));
    v.Field("retainInTemplate", retainInTemplate);
    v.Field("autoManual", autoManual);
}

// Searches the world rather than a manager's list, so it also finds inactive objects and works
// when no manager is active.
engine::Object* FindObjectByConstantID(int constantID) {
    if (constantID == 0) return nullptr;
    for (ConstantID* c : engine::World::Instance().FindObjectsOfType<ConstantID>(/*includeInactive=*/true))
        if (c->constantID == constantID) return c->object();
    return nullptr;
}

// ---- Registration ----

void ConstantID::OnEnable() {
    // With no active manager this does nothing; SetActive picks the component up later.
    if (ConstantIDManager* manager = ConstantIDManager::Active()) manager->Register(*this);
}

void ConstantID::Start() {
    // Repeats the registration from OnEnable, which has no effect if the component is already
    // listed.
    if (ConstantIDManager* manager = ConstantIDManager::Active()) manager->Register(*this);
}

void ConstantID::OnDisable() {
    if (ConstantIDManager* manager = ConstantIDManager::Active()) manager->Unregister(*this);
}

// ---- ConstantIDManager ----

std::vector<ConstantID*> constant_id_detail::AllInScenes() {
    return engine::World::Instance().FindObjectsOfType<ConstantID>(/*includeInactive=*/true);
}

// Components enabled before this manager became active missed their chance to register, so they
// are gathered here. Passing null only clears the active manager.
void ConstantIDManager::SetActive(ConstantIDManager* manager) {
    active_ = manager;
    if (!manager) return;
    for (ConstantID* c : engine::World::Instance().FindObjectsOfType<ConstantID>())
        if (c->enabled()) manager->Register(*c);
}

void ConstantIDManager::Register(ConstantID& constantID) {
    if (IsRegistered(constantID)) return;
    // Handles whose component is gone are dropped here, so the list doesn't gather dead entries.
    std::erase_if(constantIDs_, [](const engine::Handle<ConstantID>& h) { return !h; });
    constantIDs_.emplace_back(&constantID);
    // The ID is noted as it stands now; a later change to it is seen only by the scan in
    // ReserveRuntimeIDBlock.
    NoteRuntimeID(constantID.constantID);
}

void ConstantIDManager::Unregister(const ConstantID& constantID) {
    std::erase_if(constantIDs_,
                  [&](const engine::Handle<ConstantID>& h) { return !h || h.get() == &constantID; });
}

bool ConstantIDManager::IsRegistered(const ConstantID& constantID) const {
    for (const auto& h : constantIDs_)
        if (h.get() == &constantID) return true;
    return false;
}

std::vector<ConstantID*> ConstantIDManager::Registered() const {
    std::vector<ConstantID*> out;
    out.reserve(constantIDs_.size());
    // Objects waiting to be destroyed are left out, so the lookups built on this list can't return
    // them.
    for (const auto& h : constantIDs_)
        if (ConstantID* c = h.get(); c && !c->object()->destroyPending()) out.push_back(c);
    return out;
}

bool ConstantIDManager::SubScenesOpen() {
    return engine::World::Instance().sceneCount() > 1;
}

bool ConstantIDManager::IsSceneIndependent(const engine::Object& object) {
    // Without the null test, an object in no scene would count as persistent if there were no
    // persistent scene.
    return object.scene() != nullptr && object.scene() == engine::World::Instance().persistentScene();
}

// The earliest registered match wins. The filter is part of the match, so a component it rejects
// doesn't hide a later one with the same ID.
ConstantID* ConstantIDManager::First(int constantIDValue, const Filter& where) const {
    if (constantIDValue == 0) return nullptr;
    for (ConstantID* c : Registered())
        if (c->constantID == constantIDValue && where(*c)) return c;
    return nullptr;
}

ConstantID* ConstantIDManager::GetConstantID(int constantIDValue, const engine::Scene& scene,
                                             bool sceneOnlyPrioritises) const {
    return GetConstantID(constantIDValue, scene, sceneOnlyPrioritises,
                         [](const ConstantID&) { return true; });
}

ConstantID* ConstantIDManager::GetConstantID(int constantIDValue,
                                             bool prioritisePersistentOrMainScene) const {
    return GetConstantID(constantIDValue, prioritisePersistentOrMainScene,
                         [](const ConstantID&) { return true; });
}

ConstantID* ConstantIDManager::GetConstantID(int constantIDValue, const engine::Scene& scene,
                                             bool sceneOnlyPrioritises, const Filter& keep) const {
    // With one scene open, the scene argument is ignored and the whole list is searched.
    if (!SubScenesOpen()) return First(constantIDValue, keep);
    if (ConstantID* inScene = First(
            constantIDValue, [&](const ConstantID& c) { return c.object()->scene() == &scene && keep(c); }))
        return inScene;
    // When the scene has no match, sceneOnlyPrioritises decides between searching everywhere and
    // giving up.
    return sceneOnlyPrioritises ? First(constantIDValue, keep) : nullptr;
}

ConstantID* ConstantIDManager::GetConstantID(int constantIDValue, bool prioritisePersistentOrMainScene,
                                             const Filter& keep) const {
    // The preference only sets the order: if neither the persistent nor the active scene has a
    // match, the search below covers the rest.
    if (prioritisePersistentOrMainScene && SubScenesOpen()) {
        const engine::Scene* active = engine::World::Instance().activeScene();
        if (ConstantID* preferred = First(constantIDValue, [&](const ConstantID& c) {
                const engine::Object& o = *c.object();
                return (IsSceneIndependent(o) || o.scene() == active) && keep(c);
            }))
            return preferred;
    }
    return First(constantIDValue, keep);
}

// Returns the highest ID of a free block; the caller counts down from there. If the block size
// were 100, block 3 would run from -300 to -399.
int ConstantIDManager::ReserveRuntimeIDBlock() {
    for (;;) {
        const int first = -nextRuntimeBlock_ * kRuntimeIDBlockSize;
        // Moves on before the check, so a block found in use is passed over and the loop tries the
        // next.
        ++nextRuntimeBlock_;
        const int last = first - (kRuntimeIDBlockSize - 1);
        bool used = false;
        for (ConstantID* c : Registered())
            if (c->constantID <= first && c->constantID >= last) used = true;
        if (!used) return first;
    }
}

void ConstantIDManager::NoteRuntimeID(int id) {
    if (!IsRuntimeID(id)) return;
    // The block holding `id` is block ceil(-id / size); later blocks start after it.
    const int block = (-id + kRuntimeIDBlockSize - 1) / kRuntimeIDBlockSize;
    // The counter is only raised here, so noting an ID from an older block can't bring back blocks
    // already handed out.
    if (nextRuntimeBlock_ <= block) nextRuntimeBlock_ = block + 1;
}

}  // namespace fw
