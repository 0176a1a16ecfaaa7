// Scene files: the objects of one scene, and how they become engine objects.
//
//   {
//     "objects": [
//       {
//         "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//         "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//         "components": [{"class": "ConstantID", "constantID": 12}, {"class": "Hotspot", ...}],
//         "children": [ ...objects parented to this one... ]
//       }
//     ]
//   }
//
// The hierarchy is written by nesting: an object's "children" are parented to it, so a parent
// always exists, is unambiguous and can never form a cycle. Transform values are local to the
// parent; rotation is Euler angles in degrees. Scene references (SceneRef fields) name the constant
// ID of an object in the same file, given by a ConstantID component (or a class derived from it).
//
// Loading has two steps. Reading creates the components, unattached, and checks everything that
// can be checked without a world (fwtool validate stops there). Instantiating creates the objects
// through the engine inside one construction batch, so the components get Awake and OnEnable in
// file order once the whole scene exists, with scene references already bound.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/asset_cache.h"
#include "fw/content/content_error.h"
#include "fw/content/fields.h"

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace fw {

struct TransformDesc {
    static constexpr std::string_view kContentName = "Transform";
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    engine::Vector3 scale = engine::Vector3::One();

    void VisitFields(FieldVisitor& v);
};

struct SceneObjectDesc {
    static constexpr std::string_view kContentName = "SceneObject";
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    TransformDesc transform;
    std::vector<std::unique_ptr<engine::Component>> components;
    std::vector<SceneObjectDesc> children;

    void VisitFields(FieldVisitor& v);
};

struct SceneFile {
    static constexpr std::string_view kContentName = "Scene";
    std::vector<SceneObjectDesc> objects;

    void VisitFields(FieldVisitor& v);
};

// A read and checked scene file, ready to instantiate once.
class SceneContent {
  public:
    SceneFile file;

    // Creates the objects in `scene`, moving the components into them, and binds scene references.
    // Returns the root objects made, in file order. Only the first call does anything.
    std::vector<engine::Object*> Instantiate(engine::World& world, engine::Scene& scene);
    bool instantiated() const { return instantiated_; }

  private:
    friend std::unique_ptr<SceneContent> ReadSceneFile(std::string_view, AssetCache&, ContentErrors&,
                                                       const ContentSite*);
    struct PendingRef {
        void* slot;
        const TypeInfo* type;
        const SceneObjectDesc* target;
    };
    std::vector<PendingRef> refs_;
    bool instantiated_ = false;
};

// Reads and checks a scene file. Null when the file cannot be read or parsed; otherwise the content,
// with any further errors added to `errors` (a scene with errors must not be instantiated).
// `site`, when given, is where the scene was named (for a missing file).
std::unique_ptr<SceneContent> ReadSceneFile(std::string_view contentPath, AssetCache& assets,
                                            ContentErrors& errors, const ContentSite* site = nullptr);

// Calls `fn` for every SceneRef held (directly or nested) in `object`'s fields, with its JSON
// pointer below `pointer`.
void ForEachSceneRef(
    Authored& object, const std::string& pointer,
    const std::function<void(const std::string& pointer, void* slot, const TypeInfo& type)>& fn);

}  // namespace fw
