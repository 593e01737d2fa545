#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ContactPairs.h"

class b2ContactListener;

namespace engine {

class Collider2D;
class Scene;

/// Turns what Box2D reports during a step (and what the kinematic overlap pass finds after it) into
/// the game's callbacks: `OnTriggerEnter2D` / `OnTriggerExit2D` / `OnCollisionEnter2D`, sent after
/// the step to the behaviours of each collider's object and, if different, of its body's object.
/// - An enter goes out once per pair of colliders until the pair separates; a compound body forms
///   one pair per collider. A pair that ends and starts again between two dispatches (a body type
///   or trigger switch, a collider disabled and enabled again) is no new entry.
/// - Trigger exits also go out when a side is disabled or deactivated (at the next dispatch) or
///   destroyed (at once, while it still exists); the side that went receives nothing.
/// - An enter whose side was switched off by an earlier handler of the same dispatch is dropped,
///   and then no exit follows.
/// - Only behaviours that are active and enabled at delivery receive anything.
/// Main thread only.
class ContactEvents {
public:
    ContactEvents();
    ~ContactEvents();
    ContactEvents(const ContactEvents&) = delete;
    ContactEvents& operator=(const ContactEvents&) = delete;

    /// The listener to install in the Box2D world (owned here).
    b2ContactListener* listener();
    /// The kinematic overlap pass saw `a` and `b` overlap in step `step`.
    void MarkOverlap(Collider2D& a, Collider2D& b, uint32_t step);
    /// After step `step`: turns the pairs that began or ended since the last call into events.
    void Collect(uint32_t step);
    /// Delivers the collected events.
    void DispatchStep();
    /// `c` is being destroyed: exits that name it go out now, then it is forgotten.
    void Forget(Collider2D& c);
    /// Forgets, without any callback, every pair with a side in `scene`.
    void DropScene(const Scene& scene);
    /// Pairs currently touching or overlapping.
    int pairCount() { return static_cast<int>(pairs_.all().size()); }

private:
    class Listener;
    struct Event {
        enum class Type : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
        Type type;
        ContactPair pair;  // a copy: dispatch may change the table
    };
    void Dispatch(std::vector<Event>& events);
    void Deliver(const Event& e, Collider2D& self, Collider2D& other, bool selfIsA);

    ContactPairs pairs_;
    std::unique_ptr<Listener> listener_;
    std::vector<Event> events_, flushEvents_;
    bool dispatching_ = false, flushing_ = false;
};

}  // namespace engine
