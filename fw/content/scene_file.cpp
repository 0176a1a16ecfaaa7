/*
 * Reads a scene file into descriptions, checks its constant IDs and scene references, and later
 * turns the descriptions into engine objects. ReadSceneFile fills the SceneFile, then SceneChecker
 * walks the object tree to gather IDs and references, and afterwards matches them. The matches are
 * kept in refs_, which Instantiate binds once the objects exist. Those entries are raw pointers to
 * component fields and to SceneObjectDesc elements, so the object and component lists must not
 * change between reading and instantiating.
 */
#include "fw/content/scene_file.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/world.h"
#include "fw/content/constant_id.h"
#include "fw/content/field_walk.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/content/type_name.h"

namespace fw {

void TransformDesc::VisitFields(FieldVisitor& v) {
    v.Field("position", position);
    v.Field("rotation", rotation);
    v.Field("scale", scale);
}

// Both ends are checked: 0 and 31 pass, -1 and 32 do not.
static bool IsLayer(const int& layer) {
    return layer >= 0 && layer < 32;
}

void SceneObjectDesc::VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("tag", tag);
    v.Field("layer", layer, Accepting<&IsLayer>("a layer number from 0 to 31"));
    v.Field("active", active);
    v.Field("transform", transform);
    v.Field("components", components);
    v.Field("children", children);
}

void SceneFile::VisitFields(FieldVisitor& v) {
    v.Field("objects", objects);
}

namespace {

using RefFn = std::function<void(const std::string&, void*, const TypeInfo&)>;

// A reference met during the walk. The slot is where the ID is read from and later bound; the
// pointer is only for error messages.
struct FoundRef {
    std::string pointer;
    void* slot;
    const TypeInfo* type;
};

// The object that first claimed a constant ID, and where its component stands in the file.
struct IdOwner {
    const SceneObjectDesc* object;
    std::string pointer;
};

// Objects must run over the whole tree before Resolve, which relies on the complete ID table. The
// document, file name and error list are held by reference and must outlive the checker.
class SceneChecker {
  public:
    SceneChecker(const nlohmann::json& doc, const std::string& file, ContentErrors& errors)
        : doc_(doc), file_(file), errors_(errors) {}

    // Walks depth first, extending the JSON pointer as it goes, for example to
    // "/objects/2/children/0/components/1", so that errors name the exact place.
    void Objects(const std::vector<SceneObjectDesc>& objects, const std::string& pointer) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const SceneObjectDesc& o = objects[i];
            std::string op = PointerAppend(pointer, i);
            for (std::size_t j = 0; j < o.components.size(); ++j) {
                std::string cp = PointerAppend(PointerAppend(op, "components"), j);
                engine::Component* c = o.components[j].get();
                if (!c) {
                    // An unknown class was reported already; an explicit null is reported here.
                    const nlohmann::json* at = Find(cp);
                    if (at && at->is_null()) errors_.Add(file_, cp, "a component object", "null");
                    continue;
                }
                // ID 0 means none, so it is not recorded and any number of objects may have it.
                if (auto* id = dynamic_cast<ConstantID*>(c); id && id->constantID != 0) {
                    auto [it, inserted] = ids_.try_emplace(id->constantID, IdOwner{&o, cp});
                    // Only the first owner is stored, and the error is placed at the later
                    // component. The same ID twice on one object is accepted, since a reference to
                    // it still has one target.
                    if (!inserted && it->second.object != &o)
                        errors_.Add(
                            file_, PointerAppend(cp, "constantID"), "a constant ID unique to one object",
                            std::to_string(id->constantID) + " (also used by " +
                                QuotedText(it->second.object->name) + " at " + it->second.pointer + ")");
                }
                if (auto* a = dynamic_cast<Authored*>(c))
                    ForEachSceneRef(*a, cp, [&](const std::string& p, void* slot, const TypeInfo& type) {
                        refs_.push_back({p, slot, &type});
                    });
            }
            Objects(o.children, PointerAppend(op, "children"));
        }
    }

    // Checks every reference found; returns those to bind.
    template <class Out>
    void Resolve(Out& out) {
        // Works from the gathered list instead of checking during the walk, because a reference
        // may name an object that comes later in the file.
        for (const FoundRef& r : refs_) {
            int id = r.type->getSceneID(r.slot);
            if (id == 0) continue;
            auto it = ids_.find(id);
            if (it == ids_.end()) {
                errors_.Add(file_, r.pointer, "the constant ID of an object in this scene",
                            std::to_string(id));
                continue;
            }
            const SceneObjectDesc& target = *it->second.object;
            // A plain object reference accepts any target. For a component type, the components in
            // the description are searched, as no engine object exists yet.
            if (*r.type->targetType != typeid(engine::Object)) {
                bool has = false;
                for (const auto& c : target.components)
                    if (c && r.type->isTargetComponent(*c)) has = true;
                if (!has) {
                    errors_.Add(file_, r.pointer,
                                "the constant ID of an object with " +
                                    WithArticle(ShortTypeName(*r.type->targetType)) + " component",
                                std::to_string(id) + " (" + QuotedText(target.name) + " has none)");
                    continue;
                }
            }
            // Only references that passed each check get here. The braces build the element
            // without naming its type, which is private to SceneContent.
            out.push_back({r.slot, r.type, &target});
        }
    }

  private:
    const nlohmann::json* Find(const std::string& pointer) const {
        // at() throws when the path does not exist, which here simply means there is nothing to
        // find.
        try {
            return &doc_.at(nlohmann::json::json_pointer(pointer));
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    const nlohmann::json& doc_;
    const std::string& file_;
    ContentErrors& errors_;
    std::unordered_map<int, IdOwner> ids_;
    std::vector<FoundRef> refs_;
};

}  // namespace

void ForEachSceneRef(Authored& object, const std::string& pointer, const RefFn& fn) {
    ForEachFieldValueOfKind(object, ValueKind::SceneObject, pointer, fn);
}

std::unique_ptr<SceneContent> ReadSceneFile(std::string_view contentPath, AssetCache& assets,
                                            ContentErrors& errors, const ContentSite* site) {
    nlohmann::json doc;
    if (!assets.ReadJsonFile(contentPath, doc, errors, site)) return nullptr;
    auto content = std::make_unique<SceneContent>();
    std::string file(contentPath);
    ReadContext context{assets.classes(), errors, file, &assets};
    ReadInto(doc, content->file, context);
    SceneChecker checker(doc, file, errors);
    // The content is already on the heap, so the pointers into it that Resolve stores stay valid
    // when the unique_ptr is returned.
    checker.Objects(content->file.objects, "/objects");
    checker.Resolve(content->refs_);
    assets.LoadPending(errors);
    return content;
}

std::vector<engine::Object*> SceneContent::Instantiate(engine::World& world, engine::Scene& scene) {
    std::vector<engine::Object*> roots;
    // The first call moved the components out of the descriptions, so a second one has nothing to
    // build from and returns an empty list.
    if (instantiated_) return roots;
    instantiated_ = true;
    // Keyed by the address of each description, which holds because nothing below resizes the
    // lists.
    std::unordered_map<const SceneObjectDesc*, engine::Object*> made;
    world.BeginConstruction();
    std::function<void(std::vector<SceneObjectDesc>&, engine::Object*)> create =
        [&](std::vector<SceneObjectDesc>& objects, engine::Object* parent) {
            for (SceneObjectDesc& o : objects) {
                engine::Object* obj = world.CreateObject(o.name, &scene);
                obj->tag = o.tag;
                obj->layer = o.layer;
                // The parent is set before the local values, so these are written last and are
                // relative to it.
                if (parent) obj->transform().SetParent(&parent->transform(), /*worldPositionStays=*/false);
                obj->transform().localPosition = o.transform.position;
                obj->transform().localRotation = engine::Quaternion::Euler(o.transform.rotation);
                obj->transform().localScale = o.transform.scale;
                if (!o.active) obj->SetActive(false);
                for (auto& c : o.components)
                    if (c) obj->AddComponent(std::move(c));
                made[&o] = obj;
                create(o.children, obj);
            }
        };
    create(file.objects, nullptr);
    // Needs every object to exist, since a target may be created after the object that refers to
    // it. The slots are still valid because moving a unique_ptr leaves the component at its
    // address.
    for (const PendingRef& r : refs_) r.type->bindScene(r.slot, made[r.target]);
    for (const SceneObjectDesc& o : file.objects) roots.push_back(made[&o]);
    world.EndConstruction();
    return roots;
}

}  // namespace fw
