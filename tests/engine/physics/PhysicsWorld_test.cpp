#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTestSupport.h"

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
