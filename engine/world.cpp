/*
 * Runs the game world: it owns the objects, components and scenes, and RunFrame drives them
 * through a frame. Start calls, scene loads and unloads and Destroy requests are queued when asked
 * for and carried out at fixed points of the frame. Lifecycle calls and listeners can change
 * almost anything, so the loops around them walk copied lists and test handles before use.
 * Destroyed objects and components move to graveyards that keep their memory until the frame ends,
 * so a method still running on one of them does not lose its object.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/audio_mixer.h"
#include "engine/backend.h"
#include "engine/draw_list.h"
#include "engine/log.h"

namespace engine {

// A load waiting its turn in ProcessSceneRequests. LoadScene and LoadSceneAsync queue the same
// record and differ only in `async`.
struct World::PendingLoad {
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool async = false;
    // The number of the scene request pass during or after which it was requested: a load asked
    // for while a pass is carrying out loads waits for the next frame's pass.
    std::uint64_t requestPass = 0;
    // Shared with the caller of LoadSceneAsync, who can read the outcome from it after this record
    // is gone.
    std::shared_ptr<AsyncOperation> op;
};

// Names the scene by handle rather than by pointer: if the scene is already gone when the request
// comes up, the lookup finds nothing and the operation still completes.
struct World::PendingUnload {
    int sceneHandle = 0;
    std::shared_ptr<AsyncOperation> op;
};

// One counter numbers the entries of all three lists, so an id alone is enough for RemoveListener.
struct World::Listeners {
    ListenerId next = 1;
    std::vector<std::pair<ListenerId, std::function<void(Scene&, LoadSceneMode)>>> loaded;
    std::vector<std::pair<ListenerId, std::function<void(Scene&)>>> unloaded;
    std::vector<std::pair<ListenerId, std::function<void(Scene*, Scene&)>>> activeChanged;
};

namespace {
// Calls the listeners in the order they were added. One removed during the round is still called
// in it, and one added waits for the next. The arguments are not forwarded, because a listener
// that moved from them would leave nothing for those after it.
template <class List, class... Args>
void Fire(const List& list, Args&&... args) {
    auto snapshot = list;  // listeners may add or remove listeners
    for (auto& entry : snapshot) entry.second(args...);
}
}  // namespace

World& World::Instance() {
    static World world;
    return world;
}

// The persistent scene is kept outside `scenes_`, so a Single load does not unload it, the scene
// getters do not return it and it does not count as a remaining scene in UnloadSceneAsync.
World::World()
    : listeners_(std::make_unique<Listeners>()),
      scheduler_(MakeScheduler()),
      gui_(std::make_unique<DrawList>()),
      frame_(std::make_unique<DrawList>()),
      audio_(std::make_shared<AudioMixer>()) {
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->handle_ = nextSceneHandle_++;
    persistent_->loaded_ = true;
}

World::~World() {
    Reset();
}

// Destroys the objects with their lifecycle calls while the scenes still exist, then drops queues,
// scenes, listeners and systems and restarts the clocks. The persistent scene itself, the build
// list, the builder and the back end stay.
void World::Reset() {
    ResetRoutines();
    for (auto* system : systemOrder_) system->OnReset();
    // Roots first, newest first, so children go with their parents. Destroying removes objects
    // from the list (and OnDestroy may add some): walk handles taken beforehand.
    std::vector<Handle<Object>> roots;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (!(*it)->transform().parent()) roots.push_back(Handle<Object>(it->get()));
    for (auto& h : roots)
        if (Object* o = h.get()) DestroyObjectNow(*o);
    // Objects made by OnDestroy calls go too, for a few rounds; what is still made after that is
    // released without further calls.
    for (int round = 0; round < 4 && !objects_.empty(); ++round) {
        std::vector<Handle<Object>> rest;
        for (auto& o : objects_) rest.push_back(Handle<Object>(o.get()));
        for (auto& h : rest)
            if (Object* o = h.get(); o && !o->transform().parent()) DestroyObjectNow(*o);
        for (auto& h : rest)
            if (Object* o = h.get()) DestroyObjectNow(*o);
    }
    // Stops routines that the OnDisable and OnDestroy calls above may have started.
    ResetRoutines();
    objects_.clear();
    components_.clear();
    pendingWake_.clear();
    pendingStart_.clear();
    pendingDestroy_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    batchDepth_ = 0;
    scenes_.clear();
    persistent_->roots_.clear();
    active_ = nullptr;
    pendingLoads_.clear();
    pendingUnloads_.clear();
    *listeners_ = Listeners{};
    systems_.clear();
    systemOrder_.clear();
    time_ = Time{};
    input_ = Input{};
    gui_->Clear();
    frame_->Clear();
    lastBackendTime_ = backend_ ? backend_->RealTime() : 0;
}

// ---- objects ----

Object* World::CreateObject(std::string name, Scene* scene) {
    // A null or unloaded scene falls back to the active one, which activeScene() makes if there is
    // none.
    if (!scene || !scene->loaded_) scene = activeScene();
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name), scene)));
    Object* o = objects_.back().get();
    scene->roots_.push_back(Handle<Object>(o));
    return o;
}

// Takes ownership and decides when the component wakes: at the end of the batch while one is open,
// before this returns on an active object, and otherwise when OnObjectActiveChanged first sees its
// object active.
Component* World::AttachComponent(Object& object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = &object;
    object.components_.push_back(std::move(component));
    components_.push_back(Handle<Component>(c));
    if (batchDepth_ > 0) {
        pendingWake_.push_back(Handle<Component>(c));
    } else if (object.activeInHierarchy()) {
        WakeComponent(*c);
    }
    return c;
}

// Closes one batch; only the outermost close wakes components. With two batches open the first
// call takes the depth from 2 to 1 and returns, the second reaches 0 and wakes the list.
void World::EndConstruction() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    // Waking may open and close batches of its own; take the list first.
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    // A component may have been woken already by an activation during the batch, which does not
    // look at the depth. One on an inactive object leaves the list here and wakes when the object
    // is activated.
    for (auto& h : pending)
        if (Component* c = h.get(); c && !c->awoken_ && c->object()->activeInHierarchy()) WakeComponent(*c);
}

// Runs Awake once, then enables the component if it and its object are active. The flag is set
// before the call, so an activation from inside Awake does not run it again.
void World::WakeComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        Handle<Component> h(&c);
        c.Awake();
        // Awake may have destroyed its own component or object; OnEnable must not follow then.
        if (!h || c.destroying_) return;
    }
    if (c.enabled_ && c.object()->activeInHierarchy()) ActivateComponent(c);
}

// Pairs OnEnable with OnDisable through enableCalled_, so repeated activations do nothing. Start
// is queued rather than called, and it is queued before OnEnable runs.
void World::ActivateComponent(Component& c) {
    if (c.enableCalled_ || c.destroying_) return;
    c.enableCalled_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(Handle<Component>(&c));
    }
    c.OnEnable();
}

// Leaves a queued Start in place: RunStarts passes over the component if it is still inactive
// then, and the next activation queues it again.
void World::DeactivateComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// Brings the components of a subtree in line after a change of activity. The caller passes whether
// the object was active in the hierarchy before; if an inactive ancestor makes the change
// invisible, nothing is called.
void World::OnObjectActiveChanged(Object& root, bool wasActive) {
    bool nowActive = root.activeInHierarchy();
    if (wasActive == nowActive) return;
    // Collect the subtree first: calls below may re-parent or destroy things.
    std::vector<Handle<Object>> subtree;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        subtree.push_back(Handle<Object>(o));
        const auto& kids = o->transform().children();
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings keep their order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Object& child = (*it)->object();
            if (child.activeSelf_) stack.push_back(&child);  // inactive children do not change
        }
    }
    for (auto& h : subtree) {
        Object* o = h.get();
        if (!o) continue;
        std::vector<Handle<Component>> comps;
        for (auto& c : o->components_) comps.push_back(Handle<Component>(c.get()));
        for (auto& ch : comps) {
            Component* c = ch.get();
            if (!c) continue;
            // The object is asked again because an earlier call in this loop may have switched it
            // off.
            if (nowActive && o->activeInHierarchy()) {
                // A component attached while its object was inactive gets its Awake here.
                if (!c->awoken_)
                    WakeComponent(*c);
                else if (c->enabled_)
                    ActivateComponent(*c);
            } else if (!nowActive) {
                StopRoutinesOf(c);
                DeactivateComponent(*c);
            }
        }
    }
}

// Only queues the object; DestroyObjectNow runs at the end of a frame. Without a delay the whole
// subtree is marked as pending at once, while a delayed object stays unmarked until it is due.
void World::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->alive()) return;
    if (delaySeconds <= 0) {
        std::vector<Object*> stack{object};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->destroyPending_ = true;
            for (Transform* c : o->transform().children()) stack.push_back(&c->object());
        }
    }
    // The delay counts on the scaled game clock: at time 10 a delay of 2 falls due in the first
    // frame whose time reaches 12, and a time scale of 0 holds it back.
    pendingDestroy_.push_back({Handle<Object>(object), {}, time_.time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
    if (!component || !component->alive()) return;
    pendingDestroy_.push_back({{}, Handle<Component>(component), time_.time});
}

void World::DestroyImmediate(Object* object) {
    // An object whose destruction is under way (this is a call from inside its own OnDisable or
    // OnDestroy, or a relative's) is finished by the call already running.
    if (object && object->alive() && !object->destroying_) DestroyObjectNow(*object);
}

void World::DestroyImmediate(Component* component) {
    if (component && component->alive() && !component->destroying_) DestroyComponentNow(*component);
}

// Works in passes over the subtree: mark everything, disable, call OnDestroy, then unlink and
// bury. The passes are kept apart so that the hierarchy is still linked while OnDisable and
// OnDestroy run.
void World::DestroyObjectNow(Object& root) {
    if (root.destroying_) return;
    // Disable the whole subtree, then destroy it, children before parents. Parts of it whose
    // destruction an outer call is already carrying out stay with that call.
    std::vector<Handle<Object>> order;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->destroying_) continue;
        // Parents enter before their children, and the later loops walk backwards. For A with
        // children B and C the order is A, C, B, so B and C are destroyed before A.
        order.push_back(Handle<Object>(o));
        o->destroyPending_ = true;
        o->destroying_ = true;
        for (Transform* c : o->transform().children()) stack.push_back(&c->object());
    }
    // Everything is marked first, so no OnDisable below sees a sibling as still alive and enabled,
    // and no destroy asked for from inside these calls starts over on any of them.
    std::vector<std::vector<Handle<Component>>> components;
    components.reserve(order.size());
    // `components` runs parallel to `order`, index for index. The handles need no test here, since
    // nothing outside has been called since they were taken.
    for (auto& h : order) {
        auto& list = components.emplace_back();
        for (auto& c : h->components_) {
            if (c->destroying_) continue;  // a component destroy already under way finishes it
            c->destroying_ = true;
            list.push_back(Handle<Component>(c.get()));
        }
    }
    // Lifecycle calls may create, destroy or re-parent anything: walk the lists taken above.
    for (auto& list : components) {
        for (auto& h : list) {
            if (Component* c = h.get()) {
                StopRoutinesOf(c);
                DeactivateComponent(*c);
            }
        }
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        if (!order[i]) continue;
        for (auto& h : components[i]) {
            Component* c = h.get();
            if (!c) continue;
            // A component that never woke gets no OnDestroy, so the two calls stay paired.
            if (c->awoken_) c->OnDestroy();
            // OnDestroy may have started new routines.
            StopRoutinesOf(c);
        }
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        Object* o = order[i].get();
        if (!o) continue;
        for (auto& c : o->components_) {
            // From here handles to the component read as null, while its memory stays in the
            // graveyard for calls still running on it.
            c->MarkDead();
            componentGraveyard_.push_back(std::move(c));
        }
        o->components_.clear();
        if (Transform* p = o->transform().parent()) {
            auto& sib = p->children_;
            // Since children are handled first, they have already left their parent's list when
            // the parent's turn comes.
            sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
            o->transform().parent_ = nullptr;
        } else {
            DetachFromScene(*o);
        }
        for (Transform* c : o->transform().children_) {
            c->parent_ = nullptr;
            // A child added during the calls above was never part of the subtree: it becomes a root.
            if (!c->object().destroying_) AttachAsRoot(c->object());
        }
        o->transform().children_.clear();
        o->MarkDead();
        auto owned = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (owned != objects_.end()) {
            // Ownership moves before the empty slot is erased, so the object outlives this call
            // and is freed by ProcessDeferredDestroys.
            graveyard_.push_back(std::move(*owned));
            objects_.erase(owned);
        }
    }
}

// Destroys one component and leaves its object in place. The destroying_ flag is set before any
// call goes out, so a destroy asked for from its own OnDisable or OnDestroy returns at once.
void World::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    Object* o = c.object();
    c.destroying_ = true;
    StopRoutinesOf(&c);
    DeactivateComponent(c);
    // Should its OnDisable destroy the object, that destroy leaves this component to this call (it
    // is already marked), and its memory is kept until the end of the frame.
    if (c.awoken_) c.OnDestroy();
    StopRoutinesOf(&c);
    c.MarkDead();
    auto it =
        std::find_if(o->components_.begin(), o->components_.end(), [&c](auto& p) { return p.get() == &c; });
    // If the object was destroyed during the calls above, its list is already empty and the
    // component already lies in the graveyard.
    if (it != o->components_.end()) {
        componentGraveyard_.push_back(std::move(*it));
        o->components_.erase(it);
    }
}

// Removes the object from the scene's root list but leaves scene_ as it was, so AttachAsRoot or a
// new scene has to follow for a live object.
void World::DetachFromScene(Object& object) {
    if (!object.scene_) return;
    auto& roots = object.scene_->roots_;
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](const Handle<Object>& h) { return h.get() == &object; }),
                roots.end());
}

void World::AttachAsRoot(Object& object) {
    if (object.scene_) object.scene_->roots_.push_back(Handle<Object>(&object));
}

// Changes only the scene pointers of the subtree; the root lists are left to the caller.
void World::SetSceneRecursive(Object& object, Scene* scene) {
    object.scene_ = scene;
    for (Transform* c : object.transform().children()) SetSceneRecursive(c->object(), scene);
}

// Moves the whole hierarchy, even when given a child, because children live in their root's scene.
void World::DontDestroyOnLoad(Object* object) {
    if (!object || !object->alive()) return;
    Object& root = object->transform().root()->object();
    if (root.scene_ == persistent_.get()) return;
    // Has to come before the scene pointer changes: it finds the old root list through that
    // pointer.
    DetachFromScene(root);
    SetSceneRecursive(root, persistent_.get());
    AttachAsRoot(root);
}

// Carries out the destroys that are due and then frees the graveyards. The list is taken first, so
// a Destroy called from an OnDestroy in here waits for the next frame.
void World::ProcessDeferredDestroys() {
    auto due = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& d : due) {
        if (d.at > time_.time) {
            pendingDestroy_.push_back(std::move(d));
            continue;
        }
        if (Object* o = d.object.get()) DestroyObjectNow(*o);
        if (Component* c = d.component.get()) DestroyComponentNow(*c);
    }
    // Raw pointers to anything destroyed during the frame end their life here; handles go on
    // reading as null.
    graveyard_.clear();
    componentGraveyard_.clear();
    CompactComponents();
}

// Drops the handles of dead components. Until then they stay in the list and the passes skip them.
void World::CompactComponents() {
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& h) { return !h; }),
                      components_.end());
}

// ---- finding ----

std::vector<Scene*> World::FindOrder() const {
    // The persistent scene comes first, then the others in the order they were made, which fixes
    // who wins when a search has several matches.
    std::vector<Scene*> order{persistent_.get()};
    for (auto& s : scenes_) order.push_back(s.get());
    return order;
}

// Stops as soon as `fn` returns false. It walks the live lists without a copy, so `fn` must not
// create or destroy objects or attach components.
void World::ForEachComponentInOrder(bool includeInactive, const std::function<bool(Component*)>& fn) const {
    for (Scene* scene : FindOrder()) {
        for (auto& o : objects_) {
            if (!o->alive() || o->scene_ != scene) continue;
            if (!includeInactive && !o->activeInHierarchy()) continue;
            for (auto& c : o->components_) {
                if (!c->alive() || c->destroying_) continue;
                if (!fn(c.get())) return;
            }
        }
    }
}

std::vector<Object*> World::AllObjects(bool includeInactive) const {
    std::vector<Object*> out;
    for (Scene* scene : FindOrder())
        for (auto& o : objects_)
            if (o->alive() && o->scene_ == scene && (includeInactive || o->activeInHierarchy()))
                out.push_back(o.get());
    return out;
}

// A plain name matches an active object at any depth. With a slash the first part must be a root:
// "a/b" looks for a root "a" and walks on to "b", and if that fails the next root called "a" is
// tried.
Object* World::Find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Object* o : AllObjects(false)) {
        if (slash == std::string_view::npos) {
            if (o->name() == name) return o;
        } else if (!o->transform().parent() && o->name() == head) {
            if (Transform* t = o->transform().Find(name.substr(slash + 1));
                t && t->object().activeInHierarchy())
                return &t->object();
        }
    }
    return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
    for (Object* o : AllObjects(false))
        if (o->tag == tag) return o;
    return nullptr;
}

std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* o : AllObjects(false))
        if (o->tag == tag) out.push_back(o);
    return out;
}

// ---- scenes ----

int World::BuildIndexOf(std::string_view name) const {
    // An entry "levels/Cave.scene" answers to "Cave" and to its full text. A dot in first place
    // does not count as an extension, and of several matches the first wins.
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        const std::string& entry = buildList_[i];
        // A build list entry may be a path; its file name without extension is the scene's name.
        std::string_view e = entry;
        auto slash = e.find_last_of('/');
        if (slash != std::string_view::npos) e = e.substr(slash + 1);
        auto dot = e.find_last_of('.');
        if (dot != std::string_view::npos && dot > 0) e = e.substr(0, dot);
        if (e == name || entry == name) return static_cast<int>(i);
    }
    return -1;
}

// The scene counts as loaded from the start, so CreateObject accepts it while it is being built.
// The returned pointer stays good when the list grows, because the list holds pointers.
Scene* World::MakeScene(int buildIndex, std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = buildIndex;
    scene->name_ = std::move(name);
    scene->handle_ = nextSceneHandle_++;
    scene->loaded_ = true;
    scenes_.push_back(std::move(scene));
    return scenes_.back().get();
}

// Makes an unnamed scene with build index -1 when there is none, so the result is not null.
// Choosing a scene this way tells no listener.
Scene* World::activeScene() {
    if (!active_) {
        if (scenes_.empty()) MakeScene(-1, "");
        active_ = scenes_.front().get();
    }
    return active_;
}

// Listeners are called after the switch and only for a real change; naming the scene that is
// already active gives true without a call.
bool World::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == persistent_.get()) return false;
    if (scene == active_) return true;
    Scene* previous = active_;
    active_ = scene;
    Fire(listeners_->activeChanged, previous, *scene);
    return true;
}

Scene* World::GetSceneAt(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[index].get() : nullptr;
}

Scene* World::GetSceneByBuildIndex(int buildIndex) const {
    for (auto& s : scenes_)
        if (s->buildIndex_ == buildIndex) return s.get();
    return nullptr;
}

Scene* World::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

bool World::MoveObjectToScene(Object* object, Scene* scene) {
    if (!object || !object->alive() || !scene || !scene->loaded_) return false;
    if (object->transform().parent()) {
        LogWarning("Only root objects can be moved to another scene ('" + object->name() + "').");
        return false;
    }
    DetachFromScene(*object);
    SetSceneRecursive(*object, scene);
    AttachAsRoot(*object);
    return true;
}

// Checks the index and queues the load; nothing is built before ProcessSceneRequests reaches it.
// Null means the request was refused.
std::shared_ptr<AsyncOperation> World::QueueLoad(int buildIndex, LoadSceneMode mode, bool async) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        LogError("Scene with build index " + std::to_string(buildIndex) +
                 " couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    auto load = std::make_unique<PendingLoad>();
    load->buildIndex = buildIndex;
    load->mode = mode;
    load->async = async;
    load->requestPass = sceneRequestPass_;
    load->op = std::make_shared<AsyncOperation>();
    auto op = load->op;
    pendingLoads_.push_back(std::move(load));
    return op;
}

// True means that the load was queued, not that the scene exists yet.
bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
    return QueueLoad(buildIndex, mode, false) != nullptr;
}

bool World::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list.");
        return false;
    }
    return LoadScene(index, mode);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return QueueLoad(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    return QueueLoad(index, mode, true);
}

// Ends a queued load as done and failed. It leaves the queue before its callbacks run, so they can
// queue or discard other loads.
bool World::DiscardPendingLoad(const std::shared_ptr<AsyncOperation>& op) {
    auto it = std::find_if(pendingLoads_.begin(), pendingLoads_.end(), [&](auto& l) { return l->op == op; });
    if (it == pendingLoads_.end()) return false;
    auto load = std::move(*it);
    pendingLoads_.erase(it);
    load->op->done_ = true;
    load->op->failed_ = true;
    for (auto& cb : load->op->callbacks_) cb(*load->op);
    return true;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == persistent_.get()) return nullptr;
    auto pendingFor = [this](const Scene& s) {
        return std::find_if(pendingUnloads_.begin(), pendingUnloads_.end(),
                            [&](auto& u) { return u->sceneHandle == s.handle_; });
    };
    // Asked again before it has happened: the same unload.
    if (auto it = pendingFor(*scene); it != pendingUnloads_.end()) return (*it)->op;
    // Scenes already due to unload do not count as remaining.
    int remaining = 0;
    // With scenes A, B and C and A already due, two remain and B may still be unloaded. After that
    // only C remains, and a request for it is refused.
    for (auto& s : scenes_) remaining += s->loaded_ && pendingFor(*s) == pendingUnloads_.end() ? 1 : 0;
    if (remaining <= 1) {
        LogWarning("Unloading the last loaded scene '" + scene->name_ + "' is not supported.");
        return nullptr;
    }
    auto u = std::make_unique<PendingUnload>();
    u->sceneHandle = scene->handle_;
    u->op = std::make_shared<AsyncOperation>();
    auto op = u->op;
    pendingUnloads_.push_back(std::move(u));
    return op;
}

// Destroys the scene's objects, tells the listeners, and only then takes the scene off the list
// and picks another active one. The listeners therefore still get a scene with its name and index,
// but without its objects.
void World::UnloadNow(Scene& scene) {
    for (Object* root : scene.GetRootGameObjects())
        if (root->alive()) DestroyObjectNow(*root);
    scene.loaded_ = false;
    Fire(listeners_->unloaded, scene);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    // Holds the scene until this method returns, since `scene` still refers to it after it has
    // left the list.
    std::unique_ptr<Scene> keep;
    if (it != scenes_.end()) {
        keep = std::move(*it);
        scenes_.erase(it);
    }
    if (active_ == &scene) {
        active_ = nullptr;
        if (!scenes_.empty()) {
            active_ = scenes_.front().get();
            // The previous scene is given as null because it has just been unloaded.
            Fire(listeners_->activeChanged, static_cast<Scene*>(nullptr), *active_);
        }
    }
}

// Carries out one load from start to finish: unload the others for Single, make the scene, let the
// builder fill it, wake it, tell the listeners and complete the operation.
void World::ActivateLoad(PendingLoad& load) {
    if (load.mode == LoadSceneMode::Single) {
        // Newest first, as a stack unwinds.
        while (!scenes_.empty()) UnloadNow(*scenes_.back());
    }
    const std::string& entry = buildList_[load.buildIndex];
    std::string name = entry;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    Scene* scene = MakeScene(load.buildIndex, name);
    Scene* previousActive = active_;
    // A scene that replaces the others is the active one while it is built; an added scene leaves
    // the active scene as it was (the builder places its objects in it explicitly).
    if (load.mode == LoadSceneMode::Single || !previousActive) active_ = scene;
    // The batch holds back Awake until the builder is done, so an Awake can find objects that were
    // built after its own.
    BeginConstruction();
    // Without a builder the load succeeds with an empty scene.
    bool ok = !builder_ || builder_(*scene);
    if (!ok) {
        // Nothing of a failed scene stays half-built.
        pendingWake_.clear();
        // The depth is lowered by hand because EndConstruction is the call that wakes components,
        // and none of this scene's may wake.
        --batchDepth_;
        for (Object* root : scene->GetRootGameObjects()) DestroyObjectNow(*root);
        scenes_.pop_back();
        active_ = previousActive;
        LogError("Scene '" + name + "' could not be loaded.");
        load.op->failed_ = true;
    } else {
        EndConstruction();
        if (load.mode == LoadSceneMode::Single || !previousActive) {
            // Put back first so that SetActiveScene sees a change; with the new scene still in
            // place it would return early and the listeners would hear nothing.
            active_ = previousActive;
            SetActiveScene(scene);
        } else {
            active_ = previousActive;
        }
        Fire(listeners_->loaded, *scene, load.mode);
    }
    load.op->progress_ = 1;
    load.op->done_ = true;
    // Callbacks run for failed loads too, and after the loaded listeners for successful ones.
    for (auto& cb : load.op->callbacks_) cb(*load.op);
}

// Handles unloads first, then loads. The pass number tells old requests from new ones: a load
// asked for after pass 7 carries 7 and runs in pass 8, while one asked for during pass 8 carries 8
// and waits for pass 9.
void World::ProcessSceneRequests() {
    ++sceneRequestPass_;
    // Unloads asked for by the calls below go into the emptied list and wait for the next frame.
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (auto& u : unloads) {
        for (auto& s : scenes_) {
            if (s->handle_ == u->sceneHandle) {
                UnloadNow(*s);
                // UnloadNow has changed `scenes_`, so the loop must not go on.
                break;
            }
        }
        u->op->progress_ = 1;
        u->op->done_ = true;
        for (auto& cb : u->op->callbacks_) cb(*u->op);
    }
    // Loads complete in request order; an asynchronous load that is still loading or held back
    // keeps the loads behind it waiting.
    while (!pendingLoads_.empty()) {
        PendingLoad& front = *pendingLoads_.front();
        // Requested by a builder, a listener or a completion callback of this pass: next frame.
        if (front.requestPass == sceneRequestPass_) break;
        if (front.async) {
            if (front.op->progress_ < 0.9f) {
                // Progress is spread over asyncLoadFrames passes. With 3 it reads 0.3, 0.6 and
                // 0.9, and the scene is activated in the fourth pass at the earliest.
                float step = 0.9f / float(std::max(1, asyncLoadFrames));
                front.op->progress_ = std::min(0.9f, front.op->progress_ + step);
                // Rounding can leave the sum just below 0.9, which would cost one more frame; this
                // snaps it.
                if (front.op->progress_ > 0.9f - 1e-4f) front.op->progress_ = 0.9f;
                break;
            }
            // Progress stays at 0.9 until the caller allows the activation.
            if (!front.op->allowSceneActivation) break;
        }
        auto load = std::move(pendingLoads_.front());
        // Taken out of the queue before it runs, because builders and listeners may add to or
        // discard from the queue.
        pendingLoads_.erase(pendingLoads_.begin());
        ActivateLoad(*load);
        if (load->async) break;  // at most one asynchronous activation per frame
    }
}

ListenerId World::OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> l) {
    listeners_->loaded.emplace_back(listeners_->next, std::move(l));
    return listeners_->next++;
}
ListenerId World::OnSceneUnloaded(std::function<void(Scene&)> l) {
    listeners_->unloaded.emplace_back(listeners_->next, std::move(l));
    return listeners_->next++;
}
ListenerId World::OnActiveSceneChanged(std::function<void(Scene*, Scene&)> l) {
    listeners_->activeChanged.emplace_back(listeners_->next, std::move(l));
    return listeners_->next++;
}
void World::RemoveListener(ListenerId id) {
    // An id sits in just one of the lists; the other two passes remove nothing.
    auto drop = [id](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](auto& e) { return e.first == id; }),
                   list.end());
    };
    drop(listeners_->loaded);
    drop(listeners_->unloaded);
    drop(listeners_->activeChanged);
}

// ---- frame ----

void World::RunStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the test: a component that is inactive now is dropped from the queue,
            // and ActivateComponent can queue it again later.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Calls one lifecycle method on the started and enabled components, in the order they were
// attached.
void World::RunPass(Pass pass) {
    // Components attached during the pass are not in the copy and wait for a later pass.
    auto snapshot = components_;
    for (auto& h : snapshot) {
        Component* c = h.get();
        // Checked again for every entry, as an earlier call in this pass may have disabled or
        // destroyed it. Requiring started_ keeps updates from running before Start.
        if (!c || !c->enableCalled_ || c->destroying_ || !c->started_) continue;
        // A switch rather than a member-function pointer: plain virtual calls are what every
        // compiler's sanitizers handle well.
        switch (pass) {
            case Pass::FixedUpdate:
                c->FixedUpdate();
                break;
            case Pass::Update:
                c->Update();
                break;
            case Pass::LateUpdate:
                c->LateUpdate();
                break;
            case Pass::OnGUI:
                c->OnGUI();
                break;
        }
    }
}

// Rebuilds the list of raw pointers from `systems_`, which owns the systems. Systems of equal
// order keep the sequence in which `systems_` is walked.
void World::SortSystems() {
    systemOrder_.clear();
    for (auto& [key, s] : systems_) systemOrder_.push_back(s.get());
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
}

// Plays one frame. With a back end its measured time replaces the argument, and a negative time
// counts as zero.
void World::RunFrame(double realDelta) {
    if (backend_) realDelta = backend_->BeginFrame(*this);
    if (realDelta < 0) realDelta = 0;

    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(realDelta);
    time_.unscaledTime += realDelta;
    time_.realtimeSinceStartup = backend_ ? backend_->RealTime() : time_.realtimeSinceStartup + realDelta;
    // The cap applies before the time scale and only to game time. With a cap of 1/3, a stall of 2
    // seconds moves `time` by about 0.33 at scale 1, while `unscaledTime` moves by 2.
    float capped = std::min(static_cast<float>(realDelta), time_.maximumDeltaTime);
    time_.deltaTime = capped * time_.timeScale();
    time_.time += time_.deltaTime;
    input_.BeginFrame(time_.unscaledDeltaTime);

    // Done before the starts, so the objects of a new scene get Start and their first Update in
    // this same frame.
    ProcessSceneRequests();
    RunStarts();

    // Physics steps catch up with the game clock in fixed steps.
    float frameDelta = time_.deltaTime;
    // With a step of 0.02 a first frame of 0.05 runs two steps, and the 0.01 left over counts
    // towards the next frame. The small allowance lets a step through that rounding alone would
    // put off. fixedDeltaTime must be above zero, or the loop would not end.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedTimeStep = true;
        // Code run inside the step reads the fixed time as deltaTime; the frame's value is put
        // back after it.
        time_.deltaTime = time_.fixedDeltaTime;
        RunPass(Pass::FixedUpdate);
        // Walks a copy, because SortSystems empties and refills the list.
        for (auto* s : std::vector<WorldSystem*>(systemOrder_)) s->OnPhysicsStep(*this, time_.fixedDeltaTime);
        ResumePhysicsRoutines();
        time_.inFixedTimeStep = false;
        time_.deltaTime = frameDelta;
        // Components created during this step get Start now and can take part in the next one.
        RunStarts();
    }
    RunStarts();

    RunPass(Pass::Update);
    ResumeFrameRoutines();
    RunPass(Pass::LateUpdate);

    // The last frame's list stays readable through lastFrame() until here.
    frame_->Clear();
    for (auto* s : std::vector<WorldSystem*>(systemOrder_)) s->OnDraw(*this, *frame_);
    // Cleared just before OnGUI, so anything put into gui() earlier in the frame is lost.
    gui_->Clear();
    RunPass(Pass::OnGUI);
    // Appended last, so the GUI comes after what the systems have drawn.
    frame_->Append(*gui_);
    if (backend_) backend_->Render(*this, *frame_);

    // These routines run between Render and Present, when the frame's list is complete.
    ResumeEndOfFrameRoutines();
    if (backend_) backend_->Present(*this);
    // Kept for last, so objects destroyed without a delay during the frame still take part in its
    // drawing.
    ProcessDeferredDestroys();
}

DrawList& World::gui() {
    return *gui_;
}
const DrawList& World::lastFrame() const {
    return *frame_;
}
AudioMixer& World::audio() {
    return *audio_;
}

namespace {
// Walks a copy, since a handler may attach or destroy components; each one is tested just before
// its call.
template <class F>
void ForActive(const std::vector<Handle<Component>>& comps, F f) {
    auto snapshot = comps;
    for (auto& h : snapshot)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) f(*c);
}
}  // namespace

void World::SendApplicationFocus(bool focus) {
    ForActive(components_, [focus](Component& c) { c.OnApplicationFocus(focus); });
}
void World::SendApplicationPause(bool paused) {
    ForActive(components_, [paused](Component& c) { c.OnApplicationPause(paused); });
}
void World::SendApplicationQuit() {
    ForActive(components_, [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
