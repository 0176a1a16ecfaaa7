// ConstantID: the component that gives a scene object a fixed integer ID, so that content and save
// data can refer to the object across loads (0 means no ID). It is the base of the remembered
// components, which save the state of the object they sit on.
//
// Every ID component registers with the active ConstantIDManager (the state handler's) when it is
// enabled and again when it starts, and unregisters when disabled, so that only enabled components
// are found, saved and restored. The static lookups go through that manager; without one (no state
// handler yet) they search the loaded scenes.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/content/fields.h"

namespace engine {
class Scene;
}

namespace fw {

class ConstantIDManager;

// Whether the editor assigns the ID (authoring only).
enum class AutoManual { Automatic = 0, Manual = 1 };
FW_ENUM(AutoManual, Automatic, Manual)

class ConstantID : public engine::Component, public Authored {
  public:
    int constantID = 0;
    // The ID is kept in templates; required for data saved on scene-independent objects and players.
    bool retainInTemplate = false;
    AutoManual autoManual = AutoManual::Automatic;

    void VisitFields(FieldVisitor& v) override;

    // The component's state as save text; the base has none.
    virtual std::string SaveData() { return ""; }
    virtual void LoadData(const std::string& /*stringData*/) {}

    // Classes that override these call the base, which registers and unregisters the component.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // ---- Lookups ----
    // The T on the object whose ID component has this ID; null for ID 0 or when none is found. With
    // a manager: its lookup that prefers scene-independent objects and the active scene.
    template <class T>
    static T* GetComponent(int constantIDValue);
    // The T with this ID in `scene` (see ConstantIDManager::GetConstantID for sub-scenes).
    template <class T>
    static T* GetComponent(int constantIDValue, const engine::Scene& scene,
                           bool sceneOnlyPrioritises = false);
    template <class T>
    static std::vector<T*> GetComponents(const engine::Scene& scene);
    template <class T>
    static std::vector<T*> GetComponents();
    template <class T>
    static std::vector<T*> GetComponents(int constantIDValue);
};

// Every live ID component that is registered, and the lookups by ID, scene and component type.
//
// "Sub-scenes open" means that the engine has more than one scene loaded (scenes added to the active
// one). "Scene-independent" objects live in the engine's persistent set.
class ConstantIDManager {
  public:
    // Run-time IDs (objects made from templates while playing) are negative, handed out in blocks:
    // the object takes the block's first ID and the ID components of its children the following
    // ones, so that no two objects share an ID and none collides with an authored (positive) ID.
    static constexpr int kRuntimeIDBlockSize = 1024;

    // The manager of the running state handler; null when there is none.
    static ConstantIDManager* Active() { return active_; }
    // Makes `manager` the active one and registers every enabled ID component already alive in
    // the loaded scenes (components enabled before it existed).
    static void SetActive(ConstantIDManager* manager);

    // Adding twice keeps the first place; registration order decides "the first".
    void Register(ConstantID& constantID);
    void Unregister(const ConstantID& constantID);
    bool IsRegistered(const ConstantID& constantID) const;
    // The live registered components, in registration order.
    std::vector<ConstantID*> Registered() const;

    // No sub-scenes: the first with that ID anywhere. Sub-scenes open: the first with that ID in
    // `scene`; failing that, the first anywhere only when `sceneOnlyPrioritises`.
    ConstantID* GetConstantID(int constantIDValue, const engine::Scene& scene,
                              bool sceneOnlyPrioritises) const;
    // With sub-scenes open and the flag: first the first with that ID on a scene-independent object
    // or in the active scene. Then (and otherwise) the first with that ID anywhere.
    ConstantID* GetConstantID(int constantIDValue, bool prioritisePersistentOrMainScene) const;

    template <class T>
    T* GetComponent(int constantIDValue, bool prioritisePersistentOrMainScene) const {
        return Find<T>(constantIDValue, [&](const Filter& keep) {
            return GetConstantID(constantIDValue, prioritisePersistentOrMainScene, keep);
        });
    }
    template <class T>
    T* GetComponent(int constantIDValue, const engine::Scene& scene, bool sceneOnlyPrioritises) const {
        return Find<T>(constantIDValue, [&](const Filter& keep) {
            return GetConstantID(constantIDValue, scene, sceneOnlyPrioritises, keep);
        });
    }
    // The T components of the registered objects of `scene` (each component once).
    template <class T>
    std::vector<T*> GetComponents(const engine::Scene& scene) const {
        return Gather<T>([&](const ConstantID& c) { return c.object()->scene() == &scene; });
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return Gather<T>([](const ConstantID&) { return true; });
    }
    template <class T>
    std::vector<T*> GetComponents(int constantIDValue) const {
        return Gather<T>([&](const ConstantID& c) { return c.constantID == constantIDValue; });
    }
    // The T components of registered, scene-independent objects that neither are nor belong to a
    // character of class `PlayerT`.
    template <class T, class PlayerT>
    std::vector<T*> GetPersistentButNotPlayerComponents() const {
        return Gather<T>([](const ConstantID& c) {
            const engine::Object* o = c.object();
            return IsSceneIndependent(*o) && !o->GetComponentInParent<PlayerT>();
        });
    }

    // The first ID of a block of run-time IDs that no registered component uses.
    int ReserveRuntimeIDBlock();
    // Keeps later blocks clear of a run-time ID that exists again (restored from a record).
    void NoteRuntimeID(int id);
    static bool IsRuntimeID(int id) { return id < 0; }

    static bool SubScenesOpen();
    static bool IsSceneIndependent(const engine::Object& object);

  private:
    using Filter = std::function<bool(const ConstantID&)>;
    ConstantID* GetConstantID(int constantIDValue, const engine::Scene& scene, bool sceneOnlyPrioritises,
                              const Filter& keep) const;
    ConstantID* GetConstantID(int constantIDValue, bool prioritisePersistentOrMainScene,
                              const Filter& keep) const;
    ConstantID* First(int constantIDValue, const Filter& where) const;

    template <class T, class Lookup>
    T* Find(int constantIDValue, const Lookup& lookup) const {
        if (constantIDValue == 0) return nullptr;
        ConstantID* found =
            lookup([](const ConstantID& c) { return c.object()->GetComponent<T>() != nullptr; });
        return found ? found->object()->GetComponent<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> Gather(const Filter& where) const {
        std::vector<T*> out;
        for (ConstantID* c : Registered()) {
            if (!where(*c)) continue;
            for (T* t : c->object()->GetComponents<T>())
                if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
        return out;
    }

    static inline ConstantIDManager* active_ = nullptr;
    std::vector<engine::Handle<ConstantID>> constantIDs_;
    int nextRuntimeBlock_ = 1;
};

// ---- ConstantID lookups ----

namespace constant_id_detail {
// Every ID component in the loaded scenes, active or not, in find order.
std::vector<ConstantID*> AllInScenes();
}  // namespace constant_id_detail

template <class T>
T* ConstantID::GetComponent(int constantIDValue) {
    if (constantIDValue == 0) return nullptr;
    if (ConstantIDManager* manager = ConstantIDManager::Active())
        return manager->GetComponent<T>(constantIDValue, true);
    for (ConstantID* c : constant_id_detail::AllInScenes())
        if (c->constantID == constantIDValue)
            if (T* t = c->object()->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* ConstantID::GetComponent(int constantIDValue, const engine::Scene& scene, bool sceneOnlyPrioritises) {
    if (constantIDValue == 0) return nullptr;
    ConstantIDManager* manager = ConstantIDManager::Active();
    return manager ? manager->GetComponent<T>(constantIDValue, scene, sceneOnlyPrioritises) : nullptr;
}

template <class T>
std::vector<T*> ConstantID::GetComponents(const engine::Scene& scene) {
    ConstantIDManager* manager = ConstantIDManager::Active();
    return manager ? manager->GetComponents<T>(scene) : std::vector<T*>{};
}

template <class T>
std::vector<T*> ConstantID::GetComponents() {
    ConstantIDManager* manager = ConstantIDManager::Active();
    return manager ? manager->GetComponents<T>() : std::vector<T*>{};
}

template <class T>
std::vector<T*> ConstantID::GetComponents(int constantIDValue) {
    ConstantIDManager* manager = ConstantIDManager::Active();
    return manager ? manager->GetComponents<T>(constantIDValue) : std::vector<T*>{};
}

}  // namespace fw
