/*
 * Records contacts while Box2D steps and turns them into game callbacks afterwards. The listener
 * updates the pair table; Collect compares each pair's touch count and overlap stamp with what was
 * already reported and queues enters and exits; DispatchStep delivers them. Overlaps therefore
 * have to be marked before Collect runs with the same step number. Queued events hold copies of
 * their pairs, so handlers may change the table. Destroying a collider uses a second queue, which
 * can be emptied while the first is still being delivered.
 */
#include "engine/physics/ContactEvents.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
using namespace physics_units;

namespace {
// The callers dereference the result, so every fixture that reaches the listener must carry its
// collider in its user data.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
}  // namespace

/// Records Box2D's begin / end reports in the pair table; nothing is dispatched from inside the step.
class ContactEvents::Listener final : public b2ContactListener {
public:
    explicit Listener(ContactPairs& pairs) : pairs_(pairs) {}

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        bool trigger = fa->IsSensor() || fb->IsSensor();
        ContactPair& p = pairs_.FindOrAdd(*ca, *cb, trigger);
        // Counted before the early return below, so that each begin is matched by its end even
        // when the pair is already known.
        ++p.touching;
        if (p.reported || p.began) return;
        p.began = true;
        if (trigger) return;
        // Keep the first contact for OnCollisionEnter2D: Box2D's normal points from A to B.
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // The table may hold the two colliders in the opposite order to Box2D's A and B. The
        // normal and the velocities are then swapped, so that they fit the pair's own a and b.
        bool flip = p.a != ca;
        p.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        p.normal = flip ? -Vec2{wm.normal.x, wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
        for (int i = 0; i < p.pointCount; ++i) p.points[static_cast<size_t>(i)] = FromB2(wm.points[i]);
        // With no manifold point to measure at, body A's centre of mass stands in for the contact
        // point.
        b2Vec2 at = p.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        Vec2 va = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
        Vec2 vb = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
        p.velocityA = flip ? vb : va;
        p.velocityB = flip ? va : vb;
    }

    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        bool trigger = fa->IsSensor() || fb->IsSensor();
        // The pair may already have been removed by Forget or DropScene, so a missing one is
        // ignored and the count never drops below zero here.
        if (ContactPair* p = pairs_.Find(*ColliderOf(fa), *ColliderOf(fb), trigger); p && p->touching > 0)
            --p->touching;
    }

private:
    ContactPairs& pairs_;
};

// ---- the table -----------------------------------------------------------------------------------

ContactEvents::ContactEvents() : listener_(std::make_unique<Listener>(pairs_)) {
    events_.reserve(1024);
    flushEvents_.reserve(64);
}

ContactEvents::~ContactEvents() = default;

b2ContactListener* ContactEvents::listener() {
    return listener_.get();
}

void ContactEvents::MarkOverlap(Collider2D& a, Collider2D& b, uint32_t step) {
    // Overlap pairs get no end report: they lapse when a later step does not stamp them again.
    pairs_.FindOrAdd(a, b, true).overlapStep = step;
}

void ContactEvents::Forget(Collider2D& c) {
    // The collider is about to be freed: the other sides hear their exits now, while it still exists.
    for (const ContactPair& p : pairs_.all())
        if ((p.a == &c || p.b == &c) && p.reported && p.trigger)
            flushEvents_.push_back({Event::Type::TriggerExit, p});
    // The exits above are copies, so the pairs can go before delivery. Queued events that name the
    // collider go too, since it will not exist when they are due.
    pairs_.RemoveIf([&c](const ContactPair& p) { return p.a == &c || p.b == &c; });
    std::erase_if(events_, [&c](const Event& e) { return e.pair.a == &c || e.pair.b == &c; });
    Dispatch(flushEvents_);
}

void ContactEvents::DropScene(const Scene& scene) {
    pairs_.RemoveIf([&scene](const ContactPair& p) {
        return p.a->gameObject().scene() == &scene || p.b->gameObject().scene() == &scene;
    });
}

void ContactEvents::DispatchStep() {
    Dispatch(events_);
}

void ContactEvents::Collect(uint32_t step) {
    for (ContactPair& p : pairs_.all()) {
        bool present = p.touching > 0 || p.overlapStep == step;
        // A touch that began and ended since the last call is still reported. With touching 0 and
        // began true, a trigger pair queues its enter here, its exit just below, and is then
        // removed.
        if (!p.reported && (present || p.began)) {
            events_.push_back({p.trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter, p});
            p.reported = true;
        }
        if (p.reported && !present && p.trigger) events_.push_back({Event::Type::TriggerExit, p});
        p.began = false;
    }
    // Runs after the loop because an ended pair must first have queued its exit.
    pairs_.RemoveIf([step](const ContactPair& p) { return p.touching <= 0 && p.overlapStep != step; });
}

// ---- dispatch ------------------------------------------------------------------------------------

void ContactEvents::Dispatch(std::vector<Event>& events) {
    // Each queue has its own flag, so exits for a destroyed collider can go out from inside a
    // handler of the step's events.
    bool& busy = &events == &events_ ? dispatching_ : flushing_;
    if (busy) return;  // a nested call: the running loop delivers what was added
    busy = true;
    for (size_t i = 0; i < events.size(); ++i) {
        Event e = events[i];  // a copy: handlers may add events
        // A handler may have destroyed a collider since the event was queued. The index and
        // generation are checked first, and the stored pointer is used only if they still resolve.
        Collider2D* a = Object::Resolve(e.pair.aIndex, e.pair.aGeneration) ? e.pair.a : nullptr;
        Collider2D* b = Object::Resolve(e.pair.bIndex, e.pair.bGeneration) ? e.pair.b : nullptr;
        if (!a || !b) continue;
        // Exits skip this test because disabling a side is itself a reason for one, and the other
        // side still has to hear it.
        if (e.type != Event::Type::TriggerExit && (!a->registered_ || !b->registered_)) {
            // A handler switched one side off before this enter went out: it never happened, so
            // no exit will follow either.
            if (ContactPair* p = pairs_.Find(*a, *b, e.pair.trigger)) p->reported = false;
            continue;
        }
        Deliver(e, *a, *b, true);
        Deliver(e, *b, *a, false);
    }
    events.clear();
    busy = false;
}

void ContactEvents::Deliver(const Event& e, Collider2D& self, Collider2D& other, bool selfIsA) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // A collider that is no longer attached has no body pointer, so its parents are searched to
    // let the body's object hear the exit as well.
    Rigidbody2D* rb = self.body_ ? self.body_ : self.gameObject().GetComponentInParent<Rigidbody2D>();
    // Left null when the body sits on the collider's own object, which would otherwise receive the
    // event twice.
    if (rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();

    Collision2D collision;
    if (e.type == Event::Type::CollisionEnter) {
        const ContactPair& p = e.pair;
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        // The stored normal points from a to b. If a lands on floor b it is (0, -1), so a receives
        // (0, 1) and b receives (0, -1).
        collision.normal = selfIsA ? -p.normal : p.normal;  // from the other side toward this one
        // If a falls at (0, -5) onto a resting b, a receives (0, 5) and b receives (0, -5).
        collision.relativeVelocity = selfIsA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
        collision.contactCount = p.pointCount;
        for (int i = 0; i < p.pointCount; ++i)
            collision.contacts[static_cast<size_t>(i)] = {p.points[static_cast<size_t>(i)], collision.normal};
    }
    for (GameObject* obj : targets) {
        if (!obj || obj->behaviourCount() == 0) continue;
        const auto& components = obj->components();
        size_t n = components.size();  // components added by a handler wait for the next event
        // The current size is checked as well, because a handler may also shorten the list.
        for (size_t i = 0; i < n && i < components.size(); ++i) {
            Behaviour* b = components[i]->AsBehaviour();
            // Tested just before each call, since an earlier handler of the same event may have
            // disabled or destroyed this behaviour.
            if (!b || !b->receivesCallbacks() || b->destroyRequested()) continue;
            switch (e.type) {
                case Event::Type::TriggerEnter:
                    BehaviourCallbacks::TriggerEnter(*b, other);
                    break;
                case Event::Type::TriggerExit:
                    BehaviourCallbacks::TriggerExit(*b, other);
                    break;
                case Event::Type::CollisionEnter:
                    BehaviourCallbacks::CollisionEnter(*b, collision);
                    break;
            }
        }
    }
}

}  // namespace engine
