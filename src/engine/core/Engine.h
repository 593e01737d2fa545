#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
/// Hands out the next system slot (0, 1, 2, ...). Any thread.
size_t NextSystemSlot();
/// A number of system type S's own, the same in every engine, taken on first use.
template <class S>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
/// Counts the changes of an object's activity or a component's enabled flag (in any engine): a
/// behaviour waiting for its Start can only become ready after one.
inline uint64_t activityChanges = 0;
}  // namespace detail

/// The headless engine: owns the scenes and the systems, runs the frame, keeps game time, delayed
/// calls and routines. Exactly one exists at a time (`Engine::Current()`); main thread only.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that exists now. Calling it when none exists is a programming error.
    static Engine& Current();
    static bool Exists();

    /// Runs one whole frame of `dt` seconds (UpdateFrame then EndFrame). A frame of
    /// `kFixedDeltaTime` runs exactly one fixed step, however many such frames follow each other.
    void RunFrame(float dt);
    /// Runs frames of `dt` until `seconds` of game time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    /// Steps 1–5 of the frame: fixed steps, input, Start/Update, delayed calls and routines, LateUpdate.
    void UpdateFrame(float dt);
    /// Step 7: end-of-frame routines, destroys, scene swap. The front end renders in between.
    void EndFrame();

    Scene& activeScene() { return *active_; }
    /// Objects kept across scene loads (DontDestroyOnLoad) live here.
    Scene& persistentScene() { return *persistent_; }
    /// Makes `scene` the active scene at the end of this frame (the old one is unloaded then).
    /// When no frame is running, the swap happens at once.
    void QueueActiveScene(std::unique_ptr<Scene> scene);
    /// True while a queued scene waits for the end of the frame.
    bool sceneSwapPending() const { return pendingScene_ != nullptr; }
    /// Called after each scene swap with the new active scene.
    std::function<void(Scene&)> onSceneActivated;

    /// Ends an object (and its children) or a component at the end of the frame, or after `delay`.
    void Destroy(Object* target, float delay = 0.0f);
    /// Moves a root object (with its children) into the persistent scene.
    void DontDestroyOnLoad(GameObject& obj);

    /// Tells every active behaviour the application lost (true) or regained (false) focus.
    void SetApplicationPaused(bool paused);

    /// The engine's instance of system S, created on first use and placed by its `order()`. A
    /// system created while the systems take a turn joins that pass only when it sorts after the
    /// one running.
    template <class S>
    S& GetSystem() {
        if (S* s = FindSystem<S>()) return *s;
        auto s = std::make_unique<S>();
        S& ref = *s;
        AddSystem(detail::SystemSlot<S>(), std::move(s));
        return ref;
    }
    /// The instance of S if it exists.
    template <class S>
    S* FindSystem() {
        // Looked up many times a frame (every ray cast asks for the physics): by the type's slot,
        // not by comparing type names along the list.
        const size_t slot = detail::SystemSlot<S>();
        return slot < slots_.size() ? static_cast<S*>(slots_[slot]) : nullptr;
    }

    /// Visits every object of the persistent and the active scene (creation order).
    template <class F>
    void ForEachObject(F&& f) {
        for (Scene* s : {persistent_.get(), active_.get()})
            for (size_t i = 0; i < s->objects_.size(); ++i) f(*s->objects_[i]);
    }
    /// The same, stopping at the first object for which `f` returns true; returns that object or null.
    template <class F>
    GameObject* FindObject(F&& f) {
        for (Scene* s : {persistent_.get(), active_.get()})
            for (size_t i = 0; i < s->objects_.size(); ++i)
                if (f(*s->objects_[i])) return s->objects_[i].get();
        return nullptr;
    }

    // Game time (see `Time`).
    double time() const { return inFixed_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    int frameCount() const { return frameCount_; }
    bool inFrame() const { return inFrame_; }

    // Lifecycle plumbing used by GameObject / Component; not for game code.
    void AwakeComponent(Component& c);
    void UpdateComponentActive(Component& c);

    // Scheduler plumbing used by Behaviour.
    void AddInvoke(Behaviour& owner, std::string_view name, double delay, double interval,
                   std::function<void()> fn);
    void CancelInvokes(const Behaviour& owner, std::string_view name, bool all);
    bool HasInvoke(const Behaviour& owner, std::string_view name, bool all) const;
    CoroutineHandle AddCoroutine(Behaviour& owner, std::string_view name, Routine routine);
    void StopCoroutines(const Behaviour& owner, std::string_view name, uint64_t id, bool all);
    bool HasCoroutine(const Behaviour& owner, std::string_view name) const;

private:
    // The name of a delayed call or routine, kept in place when it is short (as the game's method
    // names are), so that scheduling one in a running frame makes nothing on the heap.
    struct CallName {
        std::array<char, 40> inline_{};
        size_t size = 0;
        std::string long_;  // names longer than inline_
        CallName() = default;
        explicit CallName(std::string_view s) : size(s.size()) {
            if (s.size() <= inline_.size())
                std::copy(s.begin(), s.end(), inline_.begin());
            else
                long_.assign(s);
        }
        std::string_view view() const {
            return size <= inline_.size() ? std::string_view(inline_.data(), size) : std::string_view(long_);
        }
        bool operator==(std::string_view o) const { return view() == o; }
    };
    struct InvokeRecord {
        Behaviour* owner;
        uint32_t ownerIndex, ownerGen;
        CallName name;
        double due;
        double interval;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct CoroutineRecord {
        Behaviour* owner;
        CallName name;
        uint64_t id;
        Routine::Handle handle;
        int waitFrame;    // frame in which the current wait began
        double resumeAt;  // for Seconds
        bool running = false;
        bool stopped = false;
    };
    struct PendingDestroy {
        uint32_t index, generation;
        double due;
    };

    struct SystemEntry {
        std::unique_ptr<EngineSystem> system;
        int order;
    };
    void AddSystem(size_t slot, std::unique_ptr<EngineSystem> system);
    /// Index loop: a hook may create a system (GetSystem), which `AddSystem` sorts into place.
    template <class F>
    void ForEachSystem(F&& f) {
        for (systemTurn_ = 0; systemTurn_ < systems_.size(); ++systemTurn_) f(*systems_[systemTurn_].system);
        systemTurn_ = kNoTurn;
    }
    void RunPendingStarts();
    void RunFixedStep();
    void RunInvokes();
    void ResumeCoroutines(bool endOfFrame);
    bool Step(CoroutineRecord& r);  // resume once; false when finished or stopped
    void ProcessDestroys();
    void DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components);
    /// One pass of a per-frame step (`tick` is its `Behaviour::kTick*` bit) over `list`.
    template <class Fn>
    void RunTick(std::vector<Behaviour*>& list, uint8_t tick, Fn step);
    void UnloadScene(Scene& scene);
    void ActivateScene(Scene& scene);

    static Engine* current_;
    std::unique_ptr<Scene> active_, persistent_, pendingScene_;
    // Sorted by order, then creation. Walked by index: a system's hook may create another system.
    std::vector<SystemEntry> systems_;
    std::vector<EngineSystem*> slots_;  // by `detail::SystemSlot`, null where none was made
    static constexpr size_t kNoTurn = static_cast<size_t>(-1);
    size_t systemTurn_ = kNoTurn;         // index of the system taking its turn, or kNoTurn
    std::vector<Behaviour*> behaviours_;  // every awoken behaviour, order of waking
    // The same, each list without the behaviours found to have no such step of their own (the
    // base's empty step clears its bit in `tickMask_`): the per-frame passes walk only these.
    std::vector<Behaviour*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Behaviour*> pendingStart_;
    // What the last pass over `pendingStart_` saw: while neither changes, everything in it is still
    // waiting for its object to be activated (a pool's inactive barrels), and the pass is skipped.
    uint64_t startPassChanges_ = ~0ull;
    size_t startPassWaiting_ = 0;
    std::vector<InvokeRecord> invokes_;
    std::vector<CoroutineRecord> coroutines_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Component*> dying_;  // marked during DestroyNow
    // Reused by ProcessDestroys and DestroyNow, so that a destroy in play allocates nothing once
    // they have grown (a DestroyNow reached from inside another uses its own).
    struct DestroyScratch {
        std::vector<GameObject*> all;
        std::vector<Transform*> stack;
        std::vector<Component*> comps;
    };
    DestroyScratch destroyScratch_;
    int destroyDepth_ = 0;
    std::vector<GameObject*> dueObjects_;
    std::vector<Component*> dueComponents_;
    double time_ = 0, fixedTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, fixedDeltaTime_ = kFixedDeltaTime;
    int frameCount_ = 0;
    bool inFixed_ = false, inFrame_ = false;
    uint64_t nextCoroutineId_ = 1;
};

// Free helpers for game code, acting on the current engine.

/// Ends `target` at the end of the frame (or after `delay` seconds). Null is ignored.
inline void Destroy(Object* target, float delay = 0.0f) {
    if (target) Engine::Current().Destroy(target, delay);
}
inline void DontDestroyOnLoad(GameObject& obj) {
    Engine::Current().DontDestroyOnLoad(obj);
}
/// First active object named `nameOrPath` ("root/child" paths too), persistent scene first.
GameObject* Find(std::string_view nameOrPath);
/// First active object with `tag`; null if none.
GameObject* FindWithTag(std::string_view tag);
void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
/// First active object's component of type T (persistent scene first, then creation order).
/// The answer is kept until the live objects change (`GameObject::structureVersion`), so the many
/// components that look up the rabbit or the interface as a level wakes do not each walk the level.
template <class T>
T* FindObjectOfType() {
    struct Cache {
        const Engine* engine = nullptr;
        uint64_t version = ~0ull;
        Ref<T> found;
        bool none = false;
    };
    static thread_local Cache cache;
    Engine& e = Engine::Current();
    if (cache.engine == &e && cache.version == GameObject::structureVersion()) {
        if (cache.none) return nullptr;
        if (T* t = cache.found.get()) return t;
    }
    T* found = nullptr;
    e.FindObject([&](GameObject& o) {
        if (o.activeInHierarchy() && !o.destroyRequested()) found = o.GetComponent<T>();
        return found != nullptr;
    });
    cache = {&e, GameObject::structureVersion(), found, found == nullptr};
    return found;
}
template <class T>
void FindObjectsOfType(std::vector<T*>& out) {
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && !o.destroyRequested()) o.GetComponents<T>(out);
    });
}

}  // namespace engine
