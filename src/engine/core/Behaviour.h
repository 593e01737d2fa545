#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider2D;
struct Collision2D;

/// A scripted component. The engine calls its hooks in the frame order:
/// FixedUpdate (each fixed step) → physics callbacks → Start (once, before the first update) →
/// Update → delayed calls and routines → LateUpdate. Only behaviours that override a per-frame
/// hook are ticked for it.
class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() override { return this; }
    /// Runs `fn` once after `delay` seconds of game time, under `name` (for cancelling).
    /// Keeps running while the object is inactive; dropped when the behaviour is destroyed.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    /// Runs `fn` after `delay`, then every `interval` seconds, until cancelled.
    void InvokeRepeating(std::string_view name, float delay, float interval, std::function<void()> fn);
    /// Cancels this behaviour's pending delayed calls named `name`.
    void CancelInvoke(std::string_view name);
    /// Cancels all of this behaviour's pending delayed calls.
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    /// Starts a routine; its first step runs inside this call. Not allowed on an inactive object
    /// (logged, the routine is dropped).
    CoroutineHandle StartCoroutine(std::string_view name, Routine routine);
    CoroutineHandle StartCoroutine(Routine routine) { return StartCoroutine("", std::move(routine)); }
    void StopCoroutine(std::string_view name);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();
    /// True while a routine of this name is running.
    bool IsRunning(std::string_view name) const;

    /// True once Start has run.
    bool started() const { return started_; }

protected:
    friend class Engine;
    friend struct BehaviourCallbacks;

    /// Once, before the first Update or FixedUpdate, when active and enabled.
    virtual void Start() {}
    virtual void Update() { tickMask_ &= ~kTickUpdate; }
    virtual void FixedUpdate() { tickMask_ &= ~kTickFixed; }
    virtual void LateUpdate() { tickMask_ &= ~kTickLate; }
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    /// Pointer pressed / released over this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    /// The application lost (true) or regained (false) focus.
    virtual void OnApplicationPause(bool /*paused*/) {}

public:
    static constexpr uint8_t kTickUpdate = 1, kTickFixed = 2, kTickLate = 4;

private:
    uint8_t tickMask_ = kTickUpdate | kTickFixed | kTickLate;
    bool started_ = false;
};

/// The one door through which engine modules (physics, pointer input) deliver callbacks.
struct BehaviourCallbacks {
    static void TriggerEnter(Behaviour& b, Collider2D& other) { b.OnTriggerEnter2D(other); }
    static void TriggerExit(Behaviour& b, Collider2D& other) { b.OnTriggerExit2D(other); }
    static void CollisionEnter(Behaviour& b, const Collision2D& c) { b.OnCollisionEnter2D(c); }
    static void MouseDown(Behaviour& b) { b.OnMouseDown(); }
    static void MouseUp(Behaviour& b) { b.OnMouseUp(); }
};

}  // namespace engine
