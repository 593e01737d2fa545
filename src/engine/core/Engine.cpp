/*
 * Drives the game: it owns the scenes, the systems and the lists of behaviours, delayed calls,
 * routines and pending destroys, and moves them on frame by frame. UpdateFrame and EndFrame must
 * run in that order, which RunFrame does. Waking a behaviour enters it in the tick lists, and the
 * passes of later frames start and step it from there. Destroying an object or switching scene
 * inside a frame is only noted and carried out in EndFrame, so callbacks do not lose objects under
 * their feet. Behaviour, Time and the free find functions forward to the current engine and need
 * one to exist.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/RoutineFrames.h"
#include "engine/core/Time.h"

namespace engine {

// Set by the constructor and cleared as the last act of the destructor, so it is valid during
// callbacks that teardown triggers.
Engine* Engine::current_ = nullptr;

namespace {
// Frame times are sums of floats; a wait of 0.3 s must end on the frame that reaches 0.3 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Both scenes are created here and replaced only by another scene, so the rest of the class
// dereferences active_ and persistent_ without a null test. They are marked live by hand because
// they do not go through ActivateScene.
Engine::Engine() {
    if (current_) {
        Log::Error("a second Engine was created while one exists");
        std::abort();
    }
    current_ = this;
    active_ = std::make_unique<Scene>("Untitled", -1);
    active_->live_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->live_ = true;
    // The reserved sizes are no limits: the lists still grow beyond them, at the price of an
    // allocation during play.
    behaviours_.reserve(256);
    updaters_.reserve(256);
    fixedUpdaters_.reserve(256);
    lateUpdaters_.reserve(256);
    pendingStart_.reserve(256);
    invokes_.reserve(64);
    coroutines_.reserve(64);
    destroys_.reserve(64);
    RoutineFrames::Reserve();
    // A destroy in play (a carrot picked, a puff of dust gone) allocates nothing.
    dueObjects_.reserve(64);
    dueComponents_.reserve(64);
    destroyScratch_.all.reserve(256);
    destroyScratch_.stack.reserve(64);
    destroyScratch_.comps.reserve(1024);
}

// The scenes are unloaded while the systems still exist, because UnloadScene notifies each system
// and component callbacks may use them. Routine handles are raw, so leftover frames are destroyed
// one by one; clearing the vector alone would leak them.
Engine::~Engine() {
    pendingScene_.reset();
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    for (auto& r : coroutines_) r.handle.destroy();
    coroutines_.clear();
    invokes_.clear();
    active_.reset();
    persistent_.reset();
    systems_.clear();
    slots_.clear();
    current_ = nullptr;
}

// The assert disappears in builds with NDEBUG, so code that may run without an engine has to ask
// Exists first.
Engine& Engine::Current() {
    assert(current_ && "no Engine exists");
    return *current_;
}
bool Engine::Exists() {
    return current_ != nullptr;
}

// ---- frame ---------------------------------------------------------------------------------------

void Engine::RunFrame(float dt) {
    UpdateFrame(dt);
    EndFrame();
}

// Runs whole frames, so 0.25 s in frames of 0.1 s takes three. `dt` must be above zero or the loop
// does not end. The epsilon absorbs rounding: a hundred frames of 0.01f add up to slightly less
// than 1, and without it a further frame would run.
void Engine::RunFor(float seconds, float dt) {
    double end = time_ + seconds - kTimeEpsilon;
    while (time_ < end) RunFrame(dt);
}

// Steps the behaviours in `list` whose tickMask_ contains `tick`. A behaviour enters all three
// lists when it wakes, and the first pass that finds its bit missing removes it from that list, so
// later passes do not visit it.
template <class Fn>
void Engine::RunTick(std::vector<Behaviour*>& list, uint8_t tick, Fn step) {
    // Behaviours woken during the pass take their first step in the next one.
    const size_t n = list.size();
    bool idle = false;
    // Goes by index because a step may wake behaviours, and the resulting push_back can reallocate
    // the list.
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if (!(b->tickMask_ & tick)) {
            idle = true;
            continue;
        }
        if (b->started_ && b->isActiveAndEnabled() && !b->destroyRequested()) step(*b);
    }
    // Weeding waits until the loop is over, so that no index shifts during the pass, and is
    // skipped when nothing idle was seen.
    if (idle) std::erase_if(list, [tick](Behaviour* b) { return b && !(b->tickMask_ & tick); });
}

// Time moves first, so everything in the frame sees the new values.
void Engine::UpdateFrame(float dt) {
    inFrame_ = true;
    ++frameCount_;
    time_ += dt;
    deltaTime_ = dt;

    // RunTick skips behaviours that have not started, so without this pass a new one would miss
    // the fixed steps of its first frame. The second pass below catches those woken by the fixed
    // steps or by EarlyUpdate.
    RunPendingStarts();

    // 1. fixed steps
    accumulator_ += dt;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and keeps 0.01; the next frame of
    // 0.05 then has 0.06 and runs three.
    while (accumulator_ >= fixedDeltaTime_ - kTimeEpsilon) {
        accumulator_ -= fixedDeltaTime_;
        fixedTime_ += fixedDeltaTime_;
        RunFixedStep();
    }
    // What is left within the epsilon of nothing is rounding, not time: dropped, so that frames a
    // hair shorter or longer than a step never drift into a frame with no step or with two.
    if (std::abs(accumulator_) < kTimeEpsilon) accumulator_ = 0;

    // 2. input is latched by the input system, which takes the first turn
    ForEachSystem([&](EngineSystem& s) { s.EarlyUpdate(); });

    // 3. Start, Update
    RunPendingStarts();
    RunTick(updaters_, Behaviour::kTickUpdate, [](Behaviour& b) { b.Update(); });

    // 4. delayed calls and routines
    RunInvokes();
    // This pass takes every kind of wait except EndOfFrame, which EndFrame serves with `true`.
    ResumeCoroutines(false);
    ForEachSystem([&](EngineSystem& s) { s.PreLateUpdate(dt); });

    // 5. LateUpdate
    RunTick(lateUpdaters_, Behaviour::kTickLate, [](Behaviour& b) { b.LateUpdate(); });
}

// Routines and systems get their last turn before destroys are carried out, so they still see
// objects destroyed this frame. The scene switch comes last, after which the new scene is already
// awake for the next frame.
void Engine::EndFrame() {
    // 7. end of frame
    ResumeCoroutines(true);
    ForEachSystem([&](EngineSystem& s) { s.EndOfFrame(); });
    ProcessDestroys();
    if (pendingScene_) {
        // Emptying pendingScene_ first means that a scene queued by callbacks during this switch
        // is kept for the end of the next frame; inFrame_ is still true here.
        std::unique_ptr<Scene> next = std::move(pendingScene_);
        UnloadScene(*active_);
        active_ = std::move(next);
        GameObject::StructureChanged();
        ActivateScene(*active_);
    }
    inFrame_ = false;
}

// Behaviours go before systems, so what FixedUpdate changes is seen by the systems in the same
// step. inFixed_ covers both.
void Engine::RunFixedStep() {
    inFixed_ = true;
    RunTick(fixedUpdaters_, Behaviour::kTickFixed, [](Behaviour& b) { b.FixedUpdate(); });
    ForEachSystem([&](EngineSystem& s) { s.FixedStep(fixedDeltaTime_); });
    inFixed_ = false;
}

void Engine::RunPendingStarts() {
    // Behaviours on inactive objects can wait in the list for long. The scan is skipped while
    // neither the activity counter nor the list length has changed since the last pass.
    if (detail::activityChanges == startPassChanges_ && pendingStart_.size() == startPassWaiting_) return;
    // Taken before the loop, so that activity changes made inside a Start leave the counter
    // different and the next call scans again.
    startPassChanges_ = detail::activityChanges;
    // Behaviours woken inside a Start also start in this pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_ || b->destroyRequested()) {
            pendingStart_[i] = nullptr;
            continue;
        }
        // Stays in the list and is looked at again after a later activity change.
        if (!b->isActiveAndEnabled()) continue;
        // The flag and the list entry are settled before the call, so a Start that leads back into
        // this pass cannot start the same behaviour twice.
        b->started_ = true;
        pendingStart_[i] = nullptr;
        b->Start();
    }
    std::erase(pendingStart_, nullptr);
    startPassWaiting_ = pendingStart_.size();
}

// Each call gives a new number, from any thread. Relaxed order is enough because only uniqueness
// matters, not the order of other memory accesses.
size_t detail::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// slots_ gives direct access by slot while systems_ owns the systems in running order. Slots not
// filled yet are null.
void Engine::AddSystem(size_t slot, std::unique_ptr<EngineSystem> system) {
    const int order = static_cast<int>(system->order());
    if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
    slots_[slot] = system.get();
    // Stops at the first system with a greater order, so systems of equal order run in the order
    // they were added.
    auto at =
        std::find_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.order > order; });
    // Worked out before the insert, which invalidates the iterator. If the system at position 2
    // has its turn and a new one goes in at 1, the turn moves on to 3.
    const auto index = static_cast<size_t>(at - systems_.begin());
    systems_.insert(at, SystemEntry{std::move(system), order});
    // Keep the running turn on the same system; one that sorts before it waits for the next pass.
    if (systemTurn_ != kNoTurn && index <= systemTurn_) ++systemTurn_;
}

// ---- lifecycle -----------------------------------------------------------------------------------

void Engine::AwakeComponent(Component& c) {
    // awoken_ is set before Awake runs, so a component wakes at most once even if its Awake
    // activates objects again. Behaviours join the lists before Awake too, and the raised counter
    // makes the next start pass look at them.
    if (c.awoken_ || c.destroyRequested_) return;
    c.awoken_ = true;
    if (Behaviour* b = c.AsBehaviour()) {
        behaviours_.push_back(b);
        updaters_.push_back(b);
        fixedUpdaters_.push_back(b);
        lateUpdaters_.push_back(b);
        pendingStart_.push_back(b);
        ++detail::activityChanges;
    }
    c.Awake();
}

// Derives the active state from all its causes and calls back only when it flips, so OnEnable and
// OnDisable alternate. Requiring awoken_ keeps OnEnable from coming before Awake.
void Engine::UpdateComponentActive(Component& c) {
    bool want = c.awoken_ && c.enabled_ && c.gameObject_->activeInHierarchy() && !c.destroyRequested_;
    if (want == c.activeState_) return;
    c.activeState_ = want;
    if (want) {
        c.OnEnable();
    } else {
        // Routines stop when the object goes inactive; disabling only the component leaves them
        // running.
        if (Behaviour* b = c.AsBehaviour(); b && !c.gameObject_->activeInHierarchy())
            StopCoroutines(*b, {}, 0, true);
        c.OnDisable();
    }
}

// Two passes, so each component met in the first has had its Awake before the second enables any.
// The sizes are read anew each turn because Awake and OnEnable may add objects or components,
// which are then covered as well.
void Engine::ActivateScene(Scene& scene) {
    scene.live_ = true;
    // All objects exist; now every component of an active object wakes, then is enabled.
    for (size_t i = 0; i < scene.objects_.size(); ++i) {
        GameObject& o = *scene.objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) AwakeComponent(*o.components_[k]);
    }
    for (size_t i = 0; i < scene.objects_.size(); ++i) {
        GameObject& o = *scene.objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) UpdateComponentActive(*o.components_[k]);
    }
    if (onSceneActivated) onSceneActivated(scene);
}

// Outside a frame the switch happens at once. Inside one it waits for EndFrame, and a second scene
// queued before then replaces the first.
void Engine::QueueActiveScene(std::unique_ptr<Scene> scene) {
    if (!inFrame_) {
        UnloadScene(*active_);
        active_ = std::move(scene);
        GameObject::StructureChanged();
        ActivateScene(*active_);
        return;
    }
    pendingScene_ = std::move(scene);
}

void Engine::UnloadScene(Scene& scene) {
    ForEachSystem([&](EngineSystem& s) { s.OnSceneUnloading(scene); });
    std::vector<GameObject*> roots;
    scene.GetRootGameObjects(roots);
    // Roots already marked for destruction are added so that they are freed as well. A root listed
    // twice is no problem, since DestroyNow collects each object once.
    for (auto& o : scene.objects_)
        if (o->destroyRequested_ && !o->transform().parent()) roots.push_back(o.get());
    std::vector<Component*> none;
    DestroyNow(roots, none);
}

// ---- destroy -------------------------------------------------------------------------------------

void Engine::Destroy(Object* target, float delay) {
    if (!target) return;
    // The cast also catches classes derived from Transform. An object cannot do without it: the
    // subtree walk in DestroyNow starts from it.
    if (auto* c = dynamic_cast<Component*>(target); c && dynamic_cast<Transform*>(c)) {
        Log::Warning("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // The handle is kept instead of the pointer, so a target that is gone by the due time resolves
    // to null rather than to freed memory. With no delay the target lives until the end of the
    // frame.
    destroys_.push_back({target->handleIndex(), target->handleGeneration(), time_ + delay});
}

// Sorts the due entries into objects and components, leaving out those already being destroyed. An
// entry made at time 2 with a delay of 0.5 falls due at the first frame end from 2.5 on, less the
// epsilon.
void Engine::ProcessDestroys() {
    if (destroys_.empty()) return;
    std::vector<GameObject*>& objects = dueObjects_;
    std::vector<Component*>& components = dueComponents_;
    objects.clear();
    components.clear();
    for (auto& d : destroys_) {
        if (d.due > time_ + kTimeEpsilon) continue;
        Object* o = Object::Resolve(d.index, d.generation);
        d.generation = 0;  // done
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            if (!go->destroyRequested_) objects.push_back(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            if (!c->destroyRequested_) components.push_back(c);
        }
    }
    // Done before DestroyNow, because OnDisable or OnDestroy may call Destroy and append to this
    // list.
    std::erase_if(destroys_, [](const PendingDestroy& d) { return d.generation == 0; });
    if (!objects.empty() || !components.empty()) DestroyNow(objects, components);
}

void Engine::DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components) {
    GameObject::StructureChanged();
    DestroyScratch nested;
    // The outermost call uses the shared buffers to avoid allocating. A callback that leads to
    // another DestroyNow gets its own, as the outer call is still walking the shared ones. The
    // guard lowers the depth on every way out, exceptions included.
    DestroyScratch& scratch = destroyDepth_++ == 0 ? destroyScratch_ : nested;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{destroyDepth_};
    // Collect whole subtrees, parents before children.
    std::vector<GameObject*>& all = scratch.all;
    std::vector<Transform*>& stack = scratch.stack;
    all.clear();
    for (GameObject* root : objects) {
        if (root->destroyRequested_ && std::find(all.begin(), all.end(), root) != all.end()) continue;
        stack.clear();
        stack.push_back(&root->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& g = t->gameObject();
            if (std::find(all.begin(), all.end(), &g) != all.end()) continue;
            all.push_back(&g);
            // Pushed in reverse so that the first child is popped first: with children A and B, A
            // and all below it are collected before B.
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
        }
    }
    std::vector<Component*>& comps = scratch.comps;
    comps.assign(components.begin(), components.end());
    for (GameObject* g : all)
        for (auto& c : g->components_) comps.push_back(c.get());

    // OnDisable, then OnDestroy, while everything is still alive.
    for (Component* c : comps) {
        // The state is cleared before the call, so OnDisable is not called again for the same
        // component.
        if (c->activeState_) {
            c->activeState_ = false;
            c->OnDisable();
        }
    }
    for (Component* c : comps) {
        c->destroyRequested_ = true;
        // A component that never woke gets no OnDestroy, so Awake and OnDestroy stay paired.
        if (c->awoken_) c->OnDestroy();
    }
    for (GameObject* g : all) g->destroyRequested_ = true;

    // Drop scheduler entries of the dying behaviours.
    for (Component* c : comps) {
        // Comes after the callbacks, so that calls and routines started from OnDisable or
        // OnDestroy are dropped too.
        if (Behaviour* b = c->AsBehaviour()) {
            CancelInvokes(*b, {}, true);
            StopCoroutines(*b, {}, 0, true);
        }
    }
    std::erase_if(behaviours_, [](Behaviour* b) { return b->destroyRequested(); });
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_})
        std::erase_if(*list, [](Behaviour* b) { return b->destroyRequested(); });
    // Unlike the lists above, this one can hold null entries left by a start pass, hence the extra
    // test.
    std::erase_if(pendingStart_, [](Behaviour* b) { return !b || b->destroyRequested(); });

    // Free the lone components.
    for (Component* c : components) {
        auto& list = c->gameObject_->components_;
        if (c->gameObject_->destroyRequested_) continue;  // goes with its object
        // Must precede the erase, which frees the component.
        if (c->AsBehaviour()) --c->gameObject_->behaviourCount_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Detach the roots and free the objects.
    for (GameObject* g : all) {
        // Only a surviving parent has its child list edited; between two dying objects the links
        // are simply cut. No object is freed until all links are gone, so each parent read here is
        // still alive.
        Transform& t = g->transform();
        if (t.parent_ && !t.parent_->gameObject().destroyRequested_) {
            auto& siblings = t.parent_->children_;
            std::erase(siblings, &t);
            // Watches below normally left with their components; any left must not count above.
            if (t.watchesBelow_) t.parent_->AddWatchesBelow(-static_cast<int>(t.watchesBelow_));
        }
        t.parent_ = nullptr;
        t.children_.clear();
    }
    // The scenes own the objects, so erasing the marked ones from their lists is what frees them.
    for (Scene* s : {active_.get(), persistent_.get(), pendingScene_.get()}) {
        if (!s) continue;
        std::erase_if(s->objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_; });
    }
}

// Moves the object and everything below it into the persistent scene, which a scene switch does
// not unload. Only the owning pointers move, so addresses and references to the objects stay
// valid.
void Engine::DontDestroyOnLoad(GameObject& obj) {
    if (obj.transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects");
        return;
    }
    Scene* from = obj.scene_;
    if (from == persistent_.get() || !from) return;
    GameObject::StructureChanged();
    std::vector<Transform*> stack{&obj.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* g = &t->gameObject();
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
        if (it != from->objects_.end()) {
            persistent_->objects_.push_back(std::move(*it));
            from->objects_.erase(it);
        }
        g->scene_ = persistent_.get();
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

// Inactive behaviours are not told, and those woken by a handler are left out because the count is
// fixed beforehand.
void Engine::SetApplicationPaused(bool paused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->isActiveAndEnabled() && !b->destroyRequested()) b->OnApplicationPause(paused);
    }
}

// ---- delayed calls -------------------------------------------------------------------------------

void Engine::AddInvoke(Behaviour& owner, std::string_view name, double delay, double interval,
                       std::function<void()> fn) {
    // The due time is absolute and counts from the current frame's time. A negative interval marks
    // a call that runs once.
    invokes_.push_back({&owner, owner.handleIndex(), owner.handleGeneration(), CallName(name), time_ + delay,
                        interval, std::move(fn)});
}

// Only marks the records, since this may be called from a delayed call while RunInvokes walks the
// list; RunInvokes removes them. The generation tells the owner from a later behaviour at the same
// address.
void Engine::CancelInvokes(const Behaviour& owner, std::string_view name, bool all) {
    for (auto& r : invokes_)
        if (r.owner == &owner && r.ownerGen == owner.handleGeneration() && (all || r.name == name))
            r.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour& owner, std::string_view name, bool all) const {
    for (auto& r : invokes_)
        if (!r.cancelled && r.owner == &owner && r.ownerGen == owner.handleGeneration() &&
            (all || r.name == name))
            return true;
    return false;
}

void Engine::RunInvokes() {
    // Calls added during the pass wait for the next one, even with no delay.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > time_ + kTimeEpsilon) continue;
        // The handle is resolved first; only when it is still valid may the owner pointer be
        // followed.
        if (!Object::Resolve(invokes_[i].ownerIndex, invokes_[i].ownerGen) ||
            invokes_[i].owner->destroyRequested()) {
            invokes_[i].cancelled = true;
            continue;
        }
        // The call may add invokes (reallocating the list), so run a moved-out copy.
        std::function<void()> fn;
        if (invokes_[i].interval < 0) {
            invokes_[i].cancelled = true;
            fn = std::move(invokes_[i].fn);
        } else {
            // Counted from the old due time, not from now, so delays do not add up: a call every
            // 0.5 s due at 1.0 but run at 1.02 is next due at 1.5. The minimum step keeps the due
            // time moving when the interval is 0.
            invokes_[i].due += std::max(invokes_[i].interval, 1e-4);
            fn = invokes_[i].fn;
        }
        fn();
    }
    std::erase_if(invokes_, [](const InvokeRecord& r) { return r.cancelled; });
}

// ---- routines ------------------------------------------------------------------------------------

CoroutineHandle Engine::AddCoroutine(Behaviour& owner, std::string_view name, Routine routine) {
    // Release hands over the raw frame, so each path from here on must destroy it or store it in a
    // record.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Only the object's activity counts; a disabled component on an active object may still start
    // routines.
    if (!owner.gameObject().activeInHierarchy() || owner.destroyRequested()) {
        Log::Warning("Coroutine '" + std::string(name) + "' couldn't be started because the game object '" +
                     owner.name() + "' is inactive");
        h.destroy();
        return {};
    }
    uint64_t id = nextCoroutineId_++;
    coroutines_.push_back({&owner, CallName(name), id, h, frameCount_, time_});
    // The first step runs now, inside the start call.
    size_t idx = coroutines_.size() - 1;
    // A routine that ends in its first step is removed here. The id returned then matches no
    // record, so stopping it later does nothing.
    if (!Step(coroutines_[idx])) {
        // Step may have appended more routines; find ours again by id.
        auto it = std::find_if(coroutines_.begin(), coroutines_.end(),
                               [id](const CoroutineRecord& r) { return r.id == id; });
        if (it != coroutines_.end()) {
            it->handle.destroy();
            coroutines_.erase(it);
        }
    }
    return {id};
}

// Runs the routine to its next wait and returns true if it is to be resumed later, false if it
// finished, failed or was stopped.
bool Engine::Step(CoroutineRecord& rec) {
    uint64_t id = rec.id;
    Routine::Handle h = rec.handle;
    // While this is set, StopCoroutines only marks the record and leaves the frame alone, which
    // lets a routine stop itself.
    rec.running = true;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The record may have moved if the step started routines: look it up again.
    auto it = std::find_if(coroutines_.begin(), coroutines_.end(),
                           [id](const CoroutineRecord& r) { return r.id == id; });
    CoroutineRecord& r = *it;
    r.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            Log::Error("routine '" + std::string(r.name.view()) + "' failed: " + e.what());
        } catch (...) {
            Log::Error("routine '" + std::string(r.name.view()) + "' failed");
        }
        return false;
    }
    if (h.done() || r.stopped) return false;
    r.waitFrame = frameCount_;
    // A wait of 0.3 s begun at time 2.0 resumes at 2.3, in the first later frame that reaches it.
    if (h.promise().wait == WaitKind::Seconds) r.resumeAt = time_ + h.promise().seconds;
    return true;
}

void Engine::ResumeCoroutines(bool endOfFrame) {
    size_t n = coroutines_.size();
    // The second bound is needed because a step may stop other routines, which shortens the list.
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        CoroutineRecord& r = coroutines_[i];
        if (r.stopped || r.running) continue;
        auto& p = r.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::EndOfFrame:
                ready = endOfFrame;
                break;
            case WaitKind::NextFrame:
                // The frame test keeps a routine that began waiting this frame from going on in
                // the same frame.
                ready = !endOfFrame && frameCount_ > r.waitFrame;
                break;
            case WaitKind::Seconds:
                ready = !endOfFrame && frameCount_ > r.waitFrame && time_ >= r.resumeAt - kTimeEpsilon;
                break;
            case WaitKind::Async:
                // An empty operation counts as finished. There is no frame test, so one that is
                // already done can resume the routine within the same frame.
                ready = !endOfFrame && (!p.async || p.async->isDone());
                break;
            case WaitKind::None:
                ready = !endOfFrame;
                break;
        }
        if (!ready) continue;
        if (!Step(coroutines_[i])) coroutines_[i].stopped = true;
    }
    for (auto& r : coroutines_)
        if (r.stopped && !r.running) r.handle.destroy();
    std::erase_if(coroutines_, [](const CoroutineRecord& r) { return r.stopped && !r.running; });
}

// Selects by owner and then by `all`, by a nonzero id, or, when the id is 0, by name.
void Engine::StopCoroutines(const Behaviour& owner, std::string_view name, uint64_t id, bool all) {
    for (auto& r : coroutines_) {
        if (r.owner != &owner || r.stopped) continue;
        if (all || (id != 0 && r.id == id) || (id == 0 && r.name == name)) r.stopped = true;
    }
    // Frames of stopped routines that are not running are freed at once; a running one
    // frees itself when its step returns.
    for (auto& r : coroutines_)
        if (r.stopped && !r.running) r.handle.destroy();
    std::erase_if(coroutines_, [](const CoroutineRecord& r) { return r.stopped && !r.running; });
}

bool Engine::HasCoroutine(const Behaviour& owner, std::string_view name) const {
    for (auto& r : coroutines_)
        if (r.owner == &owner && !r.stopped && r.name == name) return true;
    return false;
}

// ---- Behaviour forwarding ------------------------------------------------------------------------

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    Engine::Current().AddInvoke(*this, name, delay, -1, std::move(fn));
}
void Behaviour::InvokeRepeating(std::string_view name, float delay, float interval,
                                std::function<void()> fn) {
    Engine::Current().AddInvoke(*this, name, delay, interval, std::move(fn));
}
void Behaviour::CancelInvoke(std::string_view name) {
    Engine::Current().CancelInvokes(*this, name, false);
}
void Behaviour::CancelInvoke() {
    Engine::Current().CancelInvokes(*this, {}, true);
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Current().HasInvoke(*this, name, false);
}
bool Behaviour::IsInvoking() const {
    return Engine::Current().HasInvoke(*this, {}, true);
}
CoroutineHandle Behaviour::StartCoroutine(std::string_view name, Routine routine) {
    return Engine::Current().AddCoroutine(*this, name, std::move(routine));
}
void Behaviour::StopCoroutine(std::string_view name) {
    Engine::Current().StopCoroutines(*this, name, 0, false);
}
void Behaviour::StopCoroutine(CoroutineHandle h) {
    // An empty handle is dropped here, since id 0 would make StopCoroutines compare names instead.
    if (h) Engine::Current().StopCoroutines(*this, {}, h.id, false);
}
void Behaviour::StopAllCoroutines() {
    Engine::Current().StopCoroutines(*this, {}, 0, true);
}
bool Behaviour::IsRunning(std::string_view name) const {
    return Engine::Current().HasCoroutine(*this, name);
}

// ---- finding and time ----------------------------------------------------------------------------

GameObject* Find(std::string_view nameOrPath) {
    // The persistent scene is searched first, so its object wins when both scenes have a match.
    Engine& e = Engine::Current();
    if (GameObject* g = e.persistentScene().Find(nameOrPath)) return g;
    return e.activeScene().Find(nameOrPath);
}

GameObject* FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    // The walk goes on after a match, so the first object found is kept by testing `found`.
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (!found && o.activeInHierarchy() && !o.destroyRequested() && o.tag() == tag) found = &o;
    });
    return found;
}

// Appends to `out` without clearing it, so a reused vector must be emptied by the caller.
void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && !o.destroyRequested() && o.tag() == tag) out.push_back(&o);
    });
}

// A float loses fine steps as the time grows; timeAsDouble keeps them.
float Time::time() {
    return static_cast<float>(Engine::Current().time());
}
double Time::timeAsDouble() {
    return Engine::Current().time();
}
float Time::deltaTime() {
    return Engine::Current().deltaTime();
}
float Time::fixedDeltaTime() {
    return Engine::Current().fixedDeltaTime();
}
float Time::fixedTime() {
    return static_cast<float>(Engine::Current().fixedTime());
}
int Time::frameCount() {
    return Engine::Current().frameCount();
}

}  // namespace engine
