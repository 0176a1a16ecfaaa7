// Objects: named things in a scene that carry a transform and components.
//
// The world owns objects (World::CreateObject) and their components (Object::AddComponent); hold
// Handle<Object> / Handle<T> rather than raw pointers across frames. An object is active in the
// hierarchy when it and all its ancestors are active; components of inactive objects get no calls.
// Switching an object off disables its components (OnDisable) and stops their routines; switching it
// on enables them (Awake first, if they have never been awoken).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/transform.h"

namespace engine {

class Scene;
class World;

class Object : public Lifetime {
  public:
    ~Object() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    World& world() const { return world_; }
    // Set once Destroy has been called on it (it still exists until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    // Adds a component. Outside a construction batch it is awoken and enabled at once when the
    // object is active; inside one, when the batch closes. Refused (null, with a warning) while the
    // object is being destroyed, as from its own components' OnDisable or OnDestroy.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool CompareTag(std::string_view t) const { return tag == t; }

  private:
    friend class World;
    Object(World& world, std::string name, Scene* scene);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (Transform* child : transform_.children())
            child->object().CollectInChildren<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    Scene* scene_;
    Transform transform_{*this};
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;  // an immediate destruction of it is under way
    std::vector<std::unique_ptr<Component>> components_;
};

using ObjectHandle = Handle<Object>;

}  // namespace engine
