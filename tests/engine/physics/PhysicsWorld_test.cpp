#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/SpringJoint2D.h"

using namespace engine;
using namespace physics_test;
using Log = std::vector<std::string>;

namespace {
constexpr float kStep = engine::kFixedDeltaTime;

/// A body that glides to the right at 300 u/s without gravity, through whatever is in its way.
Rigidbody2D* Glider(const std::string& name, Vec2 at, Log* log) {
    Rigidbody2D* rb = BoxBody(name, at, {12, 16}, 0.0f);
    rb->GetComponent<BoxCollider2D>()->isTrigger = true;
    rb->SetVelocity({300, 0});
    rb->gameObject().AddComponent<ContactLog>(log, name);
    return rb;
}
}  // namespace

TEST(PhysicsCallbacks, TriggerEnterAndExitOncePerPair) {
    Log log;
    Engine e;
    BoxCollider2D* zone = Box("zone", {60, 0}, {30, 30}, true);
    zone->gameObject().AddComponent<ContactLog>(&log, "zone");
    Glider("rabbit", {0, 0}, &log);
    e.RunFor(1.0f, kStep);  // 300 units: in and out again
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit", "rabbit.TriggerEnter:zone", "zone.TriggerExit:rabbit",
                        "rabbit.TriggerExit:zone"}));
}

// An object hears callbacks through the behaviours it has at delivery: one added later hears them,
// and one destroyed stops hearing them while the others go on.
TEST(PhysicsCallbacks, BehavioursAddedAndTakenAwayLaterHearWhatTheyShould) {
    Log log;
    Engine e;
    BoxCollider2D* zone = Box("zone", {60, 0}, {30, 30}, true);  // no behaviour at first
    e.RunFrame(kStep);
    zone->gameObject().AddComponent<ContactLog>(&log, "first");
    ContactLog* second = zone->gameObject().AddComponent<ContactLog>(&log, "second");
    Glider("rabbit", {0, 0}, &log);
    e.RunFor(0.15f, kStep);  // in
    Destroy(second);
    e.RunFor(0.5f, kStep);  // and out again
    EXPECT_EQ(log, (Log{"first.TriggerEnter:rabbit", "second.TriggerEnter:rabbit", "rabbit.TriggerEnter:zone",
                        "first.TriggerExit:rabbit", "rabbit.TriggerExit:zone"}));
    EXPECT_EQ(zone->gameObject().behaviourCount(), 1);
}

TEST(PhysicsCallbacks, EachColliderOfACompoundBodyIsItsOwnPair) {
    Log log;
    Engine e;
    Box("zone", {60, 0}, {30, 30}, true)->gameObject().AddComponent<ContactLog>(&log, "zone");
    Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
    for (float y : {-4.0f, 4.0f}) {
        auto* c = rabbit->gameObject().AddComponent<CircleCollider2D>();
        c->radius = 3;
        c->offset = {0, y};
    }
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:rabbit"), 3);
    EXPECT_EQ(Count(log, "rabbit.TriggerEnter:zone"), 3);
    EXPECT_EQ(Count(log, "zone.TriggerExit:rabbit"), 3);
    EXPECT_EQ(Count(log, "rabbit.TriggerExit:zone"), 3);
}

TEST(PhysicsCallbacks, CollisionEnterOnFirstContactOnly) {
    Log log;
    std::vector<Collision2D> rabbitHits;
    Engine e;
    Box("floor", {0, 0}, {400, 18})->gameObject().AddComponent<ContactLog>(&log, "floor");
    Rigidbody2D* rb = BoxBody("rabbit", {0, 40});
    rb->gameObject().AddComponent<ContactLog>(&log, "rabbit")->collisions = &rabbitHits;
    e.RunFor(2.0f, kStep);  // lands and stays
    EXPECT_EQ(log, (Log{"floor.CollisionEnter:rabbit", "rabbit.CollisionEnter:floor"}));
    ASSERT_EQ(rabbitHits.size(), 1u);
    const Collision2D& c = rabbitHits[0];
    EXPECT_NEAR(c.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);     // pushes the rabbit up
    EXPECT_GT(c.relativeVelocity.y, 100.0f);  // the floor rushes up at the falling rabbit
    EXPECT_EQ(c.contactCount, 2);
    EXPECT_NEAR(c.GetContact(0).point.y, 9.0f, 0.5f);
    EXPECT_EQ(c.rigidbody, nullptr);  // the floor is static

    rb->SetVelocity({0, 200});  // hop off and land again: a new first contact
    e.RunFor(1.5f, kStep);
    EXPECT_EQ(Count(log, "rabbit.CollisionEnter:floor"), 2);
}

TEST(PhysicsCallbacks, ReachTheColliderObjectAndItsBodyObject) {
    Log log;
    Engine e;
    Box("zone", {60, 0}, {30, 30}, true);
    Rigidbody2D* rb = BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    rb->GetComponent<BoxCollider2D>()->SetEnabled(false);
    rb->gameObject().AddComponent<ContactLog>(&log, "body");
    BoxCollider2D* sensor = Box("sensor", {0, 0}, {4, 4}, true, &rb->transform());
    sensor->gameObject().AddComponent<ContactLog>(&log, "sensor");
    rb->SetVelocity({300, 0});
    e.RunFor(0.2f, kStep);
    EXPECT_EQ(log, (Log{"sensor.TriggerEnter:zone", "body.TriggerEnter:zone"}));
}

TEST(PhysicsCallbacks, OnlyActiveAndEnabledBehavioursReceive) {
    Log log;
    Engine e;
    BoxCollider2D* zone = Box("zone", {60, 0}, {30, 30}, true);
    zone->gameObject().AddComponent<ContactLog>(&log, "on");
    zone->gameObject().AddComponent<ContactLog>(&log, "off")->SetEnabled(false);
    Glider("rabbit", {0, 0}, &log);
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(Count(log, "on.TriggerEnter:rabbit"), 1);
    EXPECT_EQ(Count(log, "off.TriggerEnter:rabbit"), 0);
    EXPECT_EQ(Count(log, "off.TriggerExit:rabbit"), 0);
}

TEST(PhysicsCallbacks, DestroyedObjectHearsNothingAndItsPartnerHearsTheExit) {
    Log log;
    std::string exitedName;
    Engine e;
    Box("zone", {60, 0}, {30, 30}, true)->gameObject().AddComponent<ContactLog>(&log, "zone");
    Rigidbody2D* carrot = Glider("carrot", {0, 0}, &log);
    e.RunFor(0.2f, kStep);  // inside now
    ASSERT_EQ(Count(log, "carrot.TriggerEnter:zone"), 1);
    log.clear();
    Destroy(&carrot->gameObject());
    e.RunFor(1.0f, kStep);
    // The zone learns at once that the carrot left; the carrot itself gets nothing.
    EXPECT_EQ(log, (Log{"zone.TriggerExit:carrot"}));
    EXPECT_EQ(PhysicsWorld::Get().pairCount(), 0);
}

TEST(PhysicsCallbacks, DeactivatedColliderLeavesItsTriggerAfterTheNextStep) {
    Log log;
    Engine e;
    Box("zone", {60, 0}, {30, 30}, true)->gameObject().AddComponent<ContactLog>(&log, "zone");
    Rigidbody2D* barrel = Glider("barrel", {40, 0}, &log);
    barrel->SetVelocity({0, 0});
    e.RunFrame(kStep);
    log.clear();
    barrel->gameObject().SetActive(false);  // back to its pool
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerExit:barrel"}));
    log.clear();
    barrel->gameObject().SetActive(true);  // thrown again, still inside
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:barrel", "barrel.TriggerEnter:zone"}));
}

TEST(PhysicsCallbacks, KinematicBodiesOverlapStaticTriggers) {
    Log log;
    Engine e;
    Box("flag", {60, 0}, {10, 10})->gameObject().AddComponent<ContactLog>(&log, "flag");  // solid, static
    Rigidbody2D* marker = Glider("marker", {0, 0}, &log);                                 // trigger
    marker->isKinematic = true;
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(log, (Log{"flag.TriggerEnter:marker", "marker.TriggerEnter:flag", "flag.TriggerExit:marker",
                        "marker.TriggerExit:flag"}));
}

TEST(PhysicsCallbacks, KinematicSwitchInsideATriggerIsNoNewEntry) {
    Log log;
    Engine e;
    Box("zone", {0, 0}, {60, 60}, true)->gameObject().AddComponent<ContactLog>(&log, "zone");
    Rigidbody2D* rabbit = BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    rabbit->isKinematic = true;  // halted at the level start
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit"}));
    for (int i = 0; i < 4; ++i) {  // start tap, death, continue...: the body type flips
        rabbit->isKinematic = !rabbit->isKinematic;
        e.RunFrame(kStep);
    }
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit"}));
}

TEST(PhysicsCallbacks, BecomingATriggerWhileTouchingStartsATriggerOverlap) {
    Log log;
    Engine e;
    Box("floor", {0, 0}, {400, 18})->gameObject().AddComponent<ContactLog>(&log, "floor");
    Rigidbody2D* rb = BoxBody("rabbit", {0, 20});
    e.RunFor(0.5f, kStep);
    EXPECT_EQ(log, (Log{"floor.CollisionEnter:rabbit"}));
    rb->GetComponent<BoxCollider2D>()->isTrigger = true;  // the death fall
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"floor.CollisionEnter:rabbit", "floor.TriggerEnter:rabbit"}));
}

TEST(PhysicsCallbacks, StaticTriggerMovedOntoABodyEntersAtTheNextStep) {
    Log log;
    Engine e;
    BoxCollider2D* zone = Box("zone", {200, 0}, {20, 20}, true);
    zone->gameObject().AddComponent<ContactLog>(&log, "zone");
    BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    e.RunFrame(kStep);
    zone->transform().SetPosition({0, 0, 0});
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit"}));
}

TEST(PhysicsCallbacks, HandlersMayDeactivateAndDestroyDuringDispatch) {
    Log log;
    Engine e;
    BoxCollider2D* zone = Box("zone", {0, 0}, {60, 60}, true);
    ContactLog* zoneLog = zone->gameObject().AddComponent<ContactLog>(&log, "zone");
    std::vector<Rigidbody2D*> carrots;
    for (int i = 0; i < 3; ++i) carrots.push_back(BoxBody("c" + std::to_string(i), {0, 0}, {4, 4}, 0.0f));
    zoneLog->onTriggerEnter = [&](Collider2D& other) {
        other.gameObject().SetActive(false);  // collected
        Destroy(&other.gameObject());
        for (Rigidbody2D* c : carrots) c->gameObject().SetActive(false);
    };
    e.RunFor(0.2f, kStep);
    // One carrot came first; the others were switched off before their turn, so they never entered
    // and never leave. The first one's exit reaches the zone when it is destroyed.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("zone.TriggerEnter:c", 0), 0u);
    EXPECT_EQ(log[1], "zone.TriggerExit:" + log[0].substr(log[0].find(':') + 1));
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
}

TEST(PhysicsCallbacks, SceneUnloadTearsDownQuietly) {
    Log log;
    Engine e;
    auto scene = std::make_unique<Scene>("level", 2);
    GameObject* zone = scene->CreateGameObject("zone");
    zone->AddComponent<BoxCollider2D>()->isTrigger = true;
    zone->AddComponent<ContactLog>(&log, "zone");
    GameObject* rabbit = scene->CreateGameObject("rabbit");
    rabbit->AddComponent<Rigidbody2D>()->gravityScale = 0;
    rabbit->AddComponent<BoxCollider2D>();
    e.QueueActiveScene(std::move(scene));
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit"}));
    e.QueueActiveScene(std::make_unique<Scene>("next", 3));
    PhysicsWorld& w = PhysicsWorld::Get();
    EXPECT_EQ(w.bodyCount(), 0);
    EXPECT_EQ(w.colliderCount(), 0);
    EXPECT_EQ(w.pairCount(), 0);
    e.RunFrame(kStep);
    EXPECT_EQ(log, (Log{"zone.TriggerEnter:rabbit"}));
}

TEST(PhysicsPointer, PressAndReleaseGoToThePressedObject) {
    Log log;
    Engine e;
    ScriptedInput input;
    e.GetSystem<engine::Input>().SetSource(&input);
    Physics2D::screenToWorld = [](Vec2 px) { return px * 0.5f; };
    Box("flag", {50, 50}, {20, 20}, true)->gameObject().AddComponent<ContactLog>(&log, "flag");
    Box("sign", {150, 50}, {20, 20})->gameObject().AddComponent<ContactLog>(&log, "sign");
    BoxCollider2D* hidden = Box("hidden", {250, 50}, {20, 20});
    hidden->gameObject().SetLayer(Layers::NameToLayer("Ignore Raycast"));
    hidden->gameObject().AddComponent<ContactLog>(&log, "hidden");
    input.Press(2, {100, 100});    // on the flag (a trigger)
    input.Release(4, {300, 100});  // released over the sign: the flag hears it
    input.Press(6, {300, 100});
    input.Release(7, {300, 100});
    input.Tap(9, {500, 100});   // "Ignore Raycast" is not pressable
    input.Tap(11, {900, 900});  // nothing there
    for (int i = 0; i < 14; ++i) e.RunFrame(1.0f / 60);
    Physics2D::screenToWorld = nullptr;
    EXPECT_EQ(log, (Log{"flag.MouseDown", "flag.MouseUp", "sign.MouseDown", "sign.MouseUp"}));
}

// ---- sleep ---------------------------------------------------------------------------------------

TEST(PhysicsSleep, ARestingBodySleepsUnlessItMayNotAndEverySetterWakesIt) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody2D&)> wake;  // null: the body never sleeps
    };
    const Case cases[] = {
        {"NeverSleep stays awake", nullptr},
        {"a force",
         [](Rigidbody2D& rb) {
             rb.AddForce({0, 500}, ForceMode2D::Impulse);
         }},
        {"a velocity",
         [](Rigidbody2D& rb) {
             rb.SetVelocity({40, 0});
         }},
        {"its gravity scale", [](Rigidbody2D& rb) { rb.gravityScale = -80; }},
        {"its transform",
         [](Rigidbody2D& rb) {
             rb.transform().SetPosition({0, 60, 0});
         }},
        {"WakeUp",
         [](Rigidbody2D& rb) {
             rb.WakeUp();
             rb.SetVelocity({0, 100});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Box("floor", {0, 0}, {400, 18});
        Rigidbody2D* rb = BoxBody("crate", {0, 40});
        if (!c.wake) rb->sleepMode = RigidbodySleepMode2D::NeverSleep;
        e.RunFor(2.0f, kStep);
        const float restY = rb->position().y;
        if (!c.wake) {
            EXPECT_FALSE(rb->IsSleeping());
            EXPECT_EQ(PhysicsWorld::Get().awakeBodyCount(), 1);
            continue;
        }
        ASSERT_TRUE(rb->IsSleeping());
        EXPECT_EQ(PhysicsWorld::Get().awakeBodyCount(), 0);
        c.wake(*rb);
        e.RunFor(0.1f, kStep);
        EXPECT_FALSE(rb->IsSleeping());
        EXPECT_GT(std::abs(rb->position().y - restY) + std::abs(rb->position().x), 1.0f);
    }
}

TEST(PhysicsSleep, ASleepingTriggerBodyStillSeesWhatRunsIntoIt) {
    Log log;
    Engine e;
    Rigidbody2D* leaf = BoxBody("leaf", {100, 0}, {6, 6}, 0.0f);
    leaf->GetComponent<BoxCollider2D>()->isTrigger = true;
    leaf->gameObject().AddComponent<ContactLog>(&log, "leaf");
    e.RunFor(1.5f, kStep);
    ASSERT_TRUE(leaf->IsSleeping());
    Glider("rabbit", {0, 0}, &log);
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(Count(log, "leaf.TriggerEnter:rabbit"), 1);
    EXPECT_EQ(Count(log, "leaf.TriggerExit:rabbit"), 1);
}

// ---- keeping Box2D in step -----------------------------------------------------------------------

TEST(PhysicsSync, StaticCollidersMovedByTheirTransformsAreWhereQueriesLook) {
    Engine e;
    GameObject* holder = MakeObject("holder", {0, 0});
    BoxCollider2D* wall = Box("wall", {50, 0}, {10, 100});
    BoxCollider2D* held = Box("held", {80, 200}, {10, 100}, false, &holder->transform());
    e.RunFrame(kStep);
    auto hitX = [](float y) {
        RaycastHit2D hit = Physics2D::Raycast({0, y}, {1, 0}, 500);
        return hit.collider ? hit.point.x : -1.0f;
    };
    EXPECT_NEAR(hitX(0), 45, 0.01f);
    // Moved by hand between steps, a ray cast sees the new place at once, every time.
    for (float x : {120.0f, 30.0f, 200.0f}) {
        wall->transform().SetPosition({x, 0, 0});
        EXPECT_NEAR(hitX(0), x - 5, 0.01f);
    }
    // A static collider moves with a parent that is no body.
    EXPECT_NEAR(hitX(200), 75, 0.01f);
    holder->transform().SetPosition({100, 0, 0});
    EXPECT_NEAR(hitX(200), 175, 0.01f);
    // A size changed in place reaches Box2D at the next step.
    EXPECT_NEAR(hitX(240), 175, 0.01f);
    held->size = {10, 40};
    e.RunFrame(kStep);
    EXPECT_LT(hitX(240), 0);  // now shorter: the ray over it misses
}

TEST(PhysicsSync, AKinematicBodyAtRestKeepsItsOverlapsAndSeesNewOnes) {
    Log log;
    Engine e;
    GameObject* platform = MakeObject("platform", {0, 0});
    auto* rb = platform->AddComponent<Rigidbody2D>();
    rb->isKinematic = true;
    platform->AddComponent<BoxCollider2D>()->size = {40, 10};
    platform->AddComponent<ContactLog>(&log, "platform");
    BoxCollider2D* zone = Box("zone", {0, 0}, {20, 20}, true);
    e.RunFor(2.0f, kStep);
    EXPECT_EQ(Count(log, "platform.TriggerEnter:zone"), 1);
    EXPECT_EQ(Count(log, "platform.TriggerExit:zone"), 0);  // still overlapping, step after step

    Box("late", {10, 0}, {4, 4}, true);  // a trigger enabled inside the resting body
    e.RunFor(0.2f, kStep);
    EXPECT_EQ(Count(log, "platform.TriggerEnter:late"), 1);
    zone->transform().SetPosition({0, 300, 0});  // and one moved out of it
    e.RunFor(0.2f, kStep);
    EXPECT_EQ(Count(log, "platform.TriggerExit:zone"), 1);
    EXPECT_EQ(Count(log, "platform.TriggerExit:late"), 0);
}

// ---- parking settled things out of reach ---------------------------------------------------------

namespace {

/// One world's story, frame by frame: every body's pose and velocity, and the callbacks (a case's
/// ray casts write theirs there too).
struct ParkStory {
    std::vector<std::string> frames;
    Log log;
    int mostParked = 0;  // the most bodies and static colliders out of the simulation at once
};

struct ParkCase {
    const char* what;
    int frames;
    // Builds the scene; returns what to do in each frame (before it runs).
    std::function<std::function<void(int)>(Log&)> build;
};

// Positions to the last bit; speeds to 1e-4 units/s (pairs that come back may be solved in another
// order, which leaves another speck of speed, 1e-43 or so, on a body at rest against a wall).
std::string Pose(const char* name, Vec2 p, Vec2 v) {
    auto speck = [](float x) { return std::round(x * 1e4f) / 1e4f + 0.0f; };  // no "-0.0000"
    char line[160];
    std::snprintf(line, sizeof line, "%s %.9g %.9g %.4f %.4f", name, p.x, p.y, speck(v.x), speck(v.y));
    return line;
}

ParkStory Play(const ParkCase& c, bool parking) {
    ParkStory story;
    Engine e;
    PhysicsWorld::Get().parking = parking;
    std::function<void(int)> act = c.build(story.log);
    std::vector<Rigidbody2D*> bodies;
    FindObjectsOfType<Rigidbody2D>(bodies);
    for (int f = 0; f < c.frames; ++f) {
        act(f);
        e.RunFrame(kStep);
        std::string line;
        for (Rigidbody2D* rb : bodies)
            line += Pose(rb->gameObject().name().c_str(), rb->position(), rb->velocity()) +
                    (rb->IsSleeping() ? " z; " : "; ");
        story.frames.push_back(line);
        PhysicsWorld& w = PhysicsWorld::Get();
        story.mostParked = std::max(story.mostParked, w.parkedBodyCount() + w.parkedColliderCount());
    }
    return story;
}

Rigidbody2D* Floating(const std::string& name, Vec2 at, Vec2 size, bool trigger, Log* log) {
    Rigidbody2D* rb = BoxBody(name, at, size, 0.0f);
    rb->GetComponent<BoxCollider2D>()->isTrigger = trigger;
    rb->gameObject().AddComponent<ContactLog>(log, name);
    return rb;
}

}  // namespace

// Far from anything awake, a sleeping body or a static collider leaves Box2D; whatever reaches it
// again (a body running into it, a ray, game code, the ground going) finds it where it was, frame
// for frame as in a world that keeps everything in.
TEST(PhysicsParking, AWorldThatParksPlaysExactlyAsOneThatKeepsEverything) {
    const std::vector<ParkCase> cases = {
        {"a glider runs into sleeping trigger bodies and static triggers far away", 420,
         [](Log& log) {
             for (int i = 0; i < 4; ++i) {
                 Floating("leaf" + std::to_string(i), {900.0f + 150 * i, 0}, {6, 6}, true, &log);
                 Box("carrot" + std::to_string(i), {1000.0f + 150 * i, 0}, {8, 8}, true)
                     ->gameObject()
                     .AddComponent<ContactLog>(&log, "carrot" + std::to_string(i));
             }
             Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
             return std::function<void(int)>([rabbit](int f) {
                 if (f == 90) rabbit->SetVelocity({450, 0});
             });
         }},
        {"a fast body knocks a sleeping box far away into a far wall", 300,
         [](Log& log) {
             Floating("box", {1200, 0}, {16, 16}, false, &log);
             Box("wall", {1500, 0}, {20, 200});
             Rigidbody2D* shot = Floating("shot", {0, 0}, {8, 8}, false, &log);
             shot->continuousCollision = true;
             return std::function<void(int)>([shot](int f) {
                 if (f == 80) shot->SetVelocity({1400, 0});
             });
         }},
        {"ray casts now and then at a parked body and parked tiles, triggers in the way", 400,
         [](Log& log) {
             Floating("box", {900, 0}, {16, 16}, false, &log);
             Floating("leaf", {700, 0}, {6, 6}, true, &log);
             Box("tile", {1300, 0}, {18, 18});
             Box("carrot", {1100, 0}, {8, 8}, true);
             Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
             rabbit->SetVelocity({0, 0});
             rabbit->sleepMode = RigidbodySleepMode2D::NeverSleep;
             return std::function<void(int)>([&log](int f) {
                 if (f % 60 != 59) return;
                 for (Vec2 from : {Vec2{300, 0}, Vec2{1000, 0}, Vec2{1100, 100}}) {
                     RaycastHit2D hit = Physics2D::Raycast(from, from.y > 0 ? Vec2{0, -1} : Vec2{1, 0}, 1000);
                     log.push_back(
                         hit ? Pose(hit.collider->gameObject().name().c_str(), hit.point, hit.normal)
                             : "no hit");
                 }
                 log.push_back(Physics2D::OverlapPoint({1300, 0}) ? "tile at 1300" : "nothing at 1300");
             });
         }},
        {"game code pushes, moves and changes a parked body", 420,
         [](Log& log) {
             Rigidbody2D* box = Floating("box", {700, 0}, {16, 16}, false, &log);
             Floating("other", {1000, 300}, {16, 16}, true, &log);
             return std::function<void(int)>([box](int f) {
                 if (f == 90) box->AddForce({0, 40}, ForceMode2D::Impulse);
                 if (f == 200) box->SetVelocity({0, 0});
                 if (f == 300) box->transform().SetPosition({1000, 300, 0});
                 if (f == 380) box->gravityScale = 30.0f;
             });
         }},
        {"the floor under a sleeping body goes, and so does a static collider near a parked one", 300,
         [](Log& log) {
             BoxCollider2D* floor = Box("floor", {800, -20}, {200, 10});
             BoxBody("rester", {800, -7}, {16, 16}, 30.0f)
                 ->gameObject()
                 .AddComponent<ContactLog>(&log, "rester");
             Floating("hanger", {860, 20}, {10, 10}, false, &log);
             BoxCollider2D* post = Box("post", {2000, 20}, {10, 10});
             Floating("neighbour", {2000, 45}, {10, 10}, false, &log);
             return std::function<void(int)>([floor, post](int f) {
                 if (f == 150) floor->gameObject().SetActive(false);
                 if (f == 200) post->gameObject().SetActive(false);
             });
         }},
        {"a kinematic body at rest over a static trigger, set going later", 300,
         [](Log& log) {
             Box("zone", {900, 0}, {40, 40}, true)->gameObject().AddComponent<ContactLog>(&log, "zone");
             Rigidbody2D* lift = Floating("lift", {900, 0}, {20, 8}, true, &log);
             lift->isKinematic = true;
             return std::function<void(int)>([lift](int f) {
                 if (f == 150) lift->SetVelocity({0, 120});
                 if (f == 220) lift->SetVelocity({0, 0});
             });
         }},
        {"a leaf on a spring, settled and parked, knocked by a glider", 400,
         [](Log& log) {
             Rigidbody2D* leaf = Floating("leaf", {900, 0}, {6, 6}, true, &log);
             leaf->mass = 0.05f;
             leaf->gameObject().AddComponent<SpringJoint2D>();
             leaf->gameObject().GetComponent<ContactLog>()->onTriggerEnter = [leaf](Collider2D&) {
                 leaf->AddForce({0, 60}, ForceMode2D::Force);
             };
             Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
             rabbit->SetVelocity({0, 0});
             return std::function<void(int)>([rabbit](int f) {
                 if (f == 120) rabbit->SetVelocity({500, 0});
             });
         }},
    };
    for (const ParkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ParkStory kept = Play(c, false);
        const ParkStory parked = Play(c, true);
        EXPECT_EQ(kept.mostParked, 0);
        EXPECT_GT(parked.mostParked, 0) << "nothing was ever parked: the case shows nothing";
        EXPECT_EQ(parked.log, kept.log);
        ASSERT_EQ(parked.frames.size(), kept.frames.size());
        for (size_t f = 0; f < kept.frames.size(); ++f)
            ASSERT_EQ(parked.frames[f], kept.frames[f]) << "frame " << f;
    }
}

// Sleepers are looked at for parking in turns, a few each step. The turns follow the order things
// joined the world, not where the memory allocator put them: with objects laid out differently in
// memory, everything parks at the same steps (else the simulation would differ by build and platform).
TEST(PhysicsParking, WhenThingsParkDoesNotDependOnWhereTheyLieInMemory) {
    auto timeline = [](size_t pad) {
        std::vector<std::unique_ptr<char[]>> pads;  // between the objects, so each lies elsewhere
        std::vector<int> parked;
        Log log;
        Engine e;
        for (int i = 0; i < 16; ++i) {
            pads.push_back(std::make_unique<char[]>(pad * static_cast<size_t>(i % 3 + 1)));
            Floating("leaf" + std::to_string(i), {2000.0f + 40 * i, 0}, {6, 6}, true, &log);
            pads.push_back(std::make_unique<char[]>(pad));
        }
        Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
        rabbit->SetVelocity({0, 0});
        rabbit->sleepMode = RigidbodySleepMode2D::NeverSleep;
        PhysicsWorld& w = PhysicsWorld::Get();
        for (int f = 0; f < 90; ++f) {
            e.RunFrame(kStep);
            parked.push_back(w.parkedBodyCount());
        }
        EXPECT_EQ(parked.back(), 16);
        return parked;
    };
    const std::vector<int> plain = timeline(0);
    EXPECT_LT(std::count(plain.begin(), plain.end(), plain[40]), 80);  // they park over some steps
    for (size_t pad : {16u, 48u, 208u}) EXPECT_EQ(timeline(pad), plain) << pad << " bytes between objects";
}

// What is parked is out of Box2D altogether, and a scene that unloads takes it along quietly.
TEST(PhysicsParking, SettledThingsFarAwayLeaveAndAnUnloadTakesThemAlong) {
    Log log;
    {
        Engine e;
        for (int i = 0; i < 20; ++i) {
            Floating("leaf" + std::to_string(i), {2000.0f + 40 * i, 0}, {6, 6}, true, &log);
            Box("tile" + std::to_string(i), {2000.0f + 40 * i, -40}, {36, 8});
        }
        Rigidbody2D* rabbit = Glider("rabbit", {0, 0}, &log);
        rabbit->SetVelocity({0, 0});
        rabbit->sleepMode = RigidbodySleepMode2D::NeverSleep;
        e.RunFor(2.0f, kStep);
        PhysicsWorld& w = PhysicsWorld::Get();
        EXPECT_EQ(w.parkedBodyCount(), 20);
        EXPECT_EQ(w.parkedColliderCount(), 20);
        EXPECT_EQ(w.bodyCount(), 21);  // still the world's, to game code
        EXPECT_EQ(w.awakeBodyCount(), 1);
        // Written with the pose they have (game code may do that every frame), they stay out.
        std::vector<Rigidbody2D*> bodies;
        FindObjectsOfType<Rigidbody2D>(bodies);
        for (Rigidbody2D* rb : bodies) rb->transform().SetPosition(rb->transform().position());
        e.RunFrame(kStep);
        EXPECT_EQ(w.parkedBodyCount(), 20);
        EXPECT_EQ(w.parkedColliderCount(), 20);
        // Something on the far side looks at them: what a ray may hit comes back, triggers stay out.
        RaycastHit2D hit = Physics2D::Raycast({2081, 100}, {0, -1}, 200);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject().name(), "tile2");
        EXPECT_EQ(w.parkedColliderCount(), 19);
        EXPECT_EQ(w.parkedBodyCount(), 20);
        e.QueueActiveScene(std::make_unique<Scene>("next"));
        e.RunFrame(kStep);
        e.RunFrame(kStep);
        EXPECT_EQ(w.bodyCount(), 0);
        EXPECT_EQ(w.parkedBodyCount() + w.parkedColliderCount(), 0);
    }
    EXPECT_TRUE(log.empty()) << log.front();
}
