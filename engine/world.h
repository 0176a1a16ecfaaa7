// The world: owner of every object, component, scene and routine, and the frame loop.
//
// One world exists per process (World::Instance()); tests call Reset() between cases.
//
// A frame (RunFrame) runs in this order:
//    1. clocks advance; the back end polls and input applies this frame's events
//    2. pending scene loads and unloads are carried out (loads requested during a frame happen at the
//       start of the next one; asynchronous loads step their progress one stage per frame)
//    3. Start for components enabled since the last frame
//    4. due physics steps, each: FixedUpdate pass, world systems' physics (bodies, trigger contacts),
//       routines waiting for a physics step
//    5. Start for components created during the physics steps
//    6. Update pass
//    7. routines waiting for the next frame, game seconds, real seconds or a condition
//    8. LateUpdate pass
//    9. drawing: world systems draw (cameras, sprites), then the GUI pass (OnGUI) adds to the GUI
//       draw list; the back end renders the combined list
//   10. routines waiting for the end of the frame; the back end presents
//   11. deferred destroys are carried out (OnDisable, then OnDestroy), then memory is released
// Passes call components in creation order and walk snapshots, so anything created in a pass is
// first called in the next pass, and anything destroyed or disabled is skipped.
//
// Finding components by type is deterministic: the set of objects that survive scene changes first,
// then the loaded scenes in the order they were loaded, each in creation order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace engine {

class Backend;
class DrawList;
class AudioMixer;

// An engine-wide service that takes part in the frame (physics, cameras, sprites, ...). Created on
// first use by World::System<T>() and kept until Reset.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void OnPhysicsStep(World& /*world*/, float /*dt*/) {}
    virtual void OnDraw(World& /*world*/, DrawList& /*worldLayer*/) {}
    // Called before objects are released at Reset, so systems drop what refers to them.
    virtual void OnReset() {}
    // Order among systems in each call: lower first.
    virtual int order() const { return 0; }
};

// An asynchronous scene load or unload. Progress rises towards 0.9 while loading and stays there
// until allowSceneActivation is true; activation then completes it (progress 1, isDone).
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int priority = 0;
    // Set when the load was discarded or failed; isDone is then true as well.
    bool failed() const { return failed_; }
    void OnCompleted(std::function<void(AsyncOperation&)> callback) {
        callbacks_.push_back(std::move(callback));
    }

  private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using ListenerId = std::uint64_t;

class World {
  public:
    static World& Instance();
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Destroys everything at once (OnDisable and OnDestroy are called), forgets scenes, routines,
    // listeners and systems, and resets the clocks and input. The build list and builder stay.
    void Reset();

    // ---- objects ----
    // Creates an active object at the origin, as a root of `scene` (default: the active scene).
    Object* CreateObject(std::string name, Scene* scene = nullptr);
    // Destroys at the end of the frame (after `delaySeconds` of game time, if given). Children go too.
    void Destroy(Object* object, float delaySeconds = 0);
    void Destroy(Component* component);
    // Destroys now. Memory is kept until the end of the frame, so a caller inside a lifecycle call of
    // the destroyed thing may return safely; handles read null at once.
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);
    // Moves the object's root into the set that survives scene changes.
    void DontDestroyOnLoad(Object* object);

    // Components added while a batch is open are awoken and enabled when the outermost batch closes,
    // in creation order, as objects built together (a scene, a prefab) expect.
    void BeginConstruction() { ++batchDepth_; }
    void EndConstruction();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponentInOrder(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) {
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponentInOrder(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    // The first active object with this name (scene order as above); "a/b" finds child b of root a.
    Object* Find(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    // All live objects in find order.
    std::vector<Object*> AllObjects(bool includeInactive = true) const;

    // ---- scenes ----
    using SceneBuilder = std::function<bool(Scene&)>;
    // The build list: scene names by build index.
    void SetBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    // -1 when the name is not in the build list.
    int BuildIndexOf(std::string_view sceneName) const;
    // Fills a scene with its objects when it loads (create them with CreateObject(name, &scene):
    // while an added scene is built, the active scene stays what it was); false fails the load.
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Requests a load for the start of the next frame. A load requested while loads are being
    // carried out (from a scene builder, a load listener or a completion callback) waits for the next
    // frame too, so a builder that asks for another load never chains within a frame. False (with
    // an error logged) for an index or name outside the build list.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Drops a load that has not been activated yet; its operation completes as failed.
    bool DiscardPendingLoad(const std::shared_ptr<AsyncOperation>& operation);
    // Unloads at the start of the next frame. Refused (null, with a warning) when it would leave no
    // scene loaded, counting scenes already due to unload as gone; asking again for a scene that is
    // already due to unload returns that same operation.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Frames an asynchronous load takes to reach 0.9.
    int asyncLoadFrames = 3;

    // The active scene: new objects go there. Never the persistent set. If no scene is loaded an
    // empty, unnamed one (build index -1) is made.
    Scene* activeScene();
    bool SetActiveScene(Scene* scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* persistentScene() const { return persistent_.get(); }
    // Moves a root object (and its children) to another loaded scene.
    bool MoveObjectToScene(Object* object, Scene* scene);

    ListenerId OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener);
    ListenerId OnSceneUnloaded(std::function<void(Scene&)> listener);
    ListenerId OnActiveSceneChanged(std::function<void(Scene* previous, Scene& next)> listener);
    void RemoveListener(ListenerId id);

    // ---- routines ----
    // Starts a routine owned by `owner` (may be null for a world-owned routine); see routine.h.
    RoutineId StartRoutine(Routine routine, Component* owner);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    bool IsRoutineRunning(RoutineId id) const;
    int runningRoutineCount() const;

    // ---- frame ----
    // Runs one frame. With a back end, its clock gives the frame time and `realDeltaSeconds` is
    // ignored; without one (tests), the given time is used.
    void RunFrame(double realDeltaSeconds = 0);
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    // The draw list of the GUI pass; valid to add to only inside OnGUI.
    DrawList& gui();
    // The last finished frame (world layer then GUI), for back ends and tests.
    const DrawList& lastFrame() const;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    AudioMixer& audio();

    // Application events from the back end, passed to active, enabled components.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // A world system, created on first use.
    template <class T>
    T& System() {
        auto key = std::type_index(typeid(T));
        auto it = systems_.find(key);
        if (it == systems_.end()) {
            it = systems_.emplace(key, std::make_unique<T>()).first;
            SortSystems();
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The per-frame passes over components.
    enum class Pass { FixedUpdate, Update, LateUpdate, OnGUI };
    // Calls one pass on every started, enabled component of active objects, in creation order on a
    // snapshot. Exposed for systems that run a pass of their own.
    void RunPass(Pass pass);

  private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class Wait;
    friend struct Routine::ChildAwaiter;
    friend struct Routine::promise_type::FinalAwaiter;
    friend struct RoutineThread;
    struct PendingLoad;
    struct PendingUnload;
    struct Listeners;
    struct Scheduler;

    Component* AttachComponent(Object& object, std::unique_ptr<Component> component);
    void WakeComponent(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void OnObjectActiveChanged(Object& object, bool wasActive);
    void DestroyObjectNow(Object& object);
    void DestroyComponentNow(Component& component);
    void DetachFromScene(Object& object);
    void AttachAsRoot(Object& object);
    void SetSceneRecursive(Object& object, Scene* scene);
    void RunStarts();
    void ProcessSceneRequests();
    void ActivateLoad(PendingLoad& load);
    void UnloadNow(Scene& scene);
    void ProcessDeferredDestroys();
    std::vector<Scene*> FindOrder() const;
    void ForEachComponentInOrder(bool includeInactive, const std::function<bool(Component*)>& fn) const;
    Scene* MakeScene(int buildIndex, std::string name);
    std::shared_ptr<AsyncOperation> QueueLoad(int buildIndex, LoadSceneMode mode, bool async);
    void SortSystems();
    void CompactComponents();

    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Handle<Component>> components_;     // creation order, dead entries compacted
    std::vector<Handle<Component>> pendingWake_;    // inside a construction batch
    std::vector<Handle<Component>> pendingStart_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, memory released at frame end
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    struct TimedDestroy {
        Handle<Object> object;
        Handle<Component> component;
        double at;
    };
    std::vector<TimedDestroy> pendingDestroy_;
    int batchDepth_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;  // load order
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::string> buildList_;
    SceneBuilder builder_;
    std::vector<std::unique_ptr<PendingLoad>> pendingLoads_;
    std::vector<std::unique_ptr<PendingUnload>> pendingUnloads_;
    std::uint64_t sceneRequestPass_ = 0;
    std::unique_ptr<Listeners> listeners_;

    struct SchedulerDeleter {
        void operator()(Scheduler* s) const;
    };
    using SchedulerPtr = std::unique_ptr<Scheduler, SchedulerDeleter>;
    static SchedulerPtr MakeScheduler();
    void ResumeFrameRoutines();
    void ResumePhysicsRoutines();
    void ResumeEndOfFrameRoutines();
    void ResetRoutines();
    SchedulerPtr scheduler_;

    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;

    Backend* backend_ = nullptr;
    Time time_;
    Input input_;
    Screen screen_;
    std::unique_ptr<DrawList> gui_;
    std::unique_ptr<DrawList> frame_;
    // Lives as long as the world: a back end's device thread may pull from it at any time.
    std::shared_ptr<AudioMixer> audio_;
    double lastBackendTime_ = 0;
};

}  // namespace engine
