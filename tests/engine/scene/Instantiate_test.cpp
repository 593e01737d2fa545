/*
 * Checks Instantiate for its two kinds of source: a prefab loaded from a file and a live object in
 * the scene. In both cases the copy must be complete, with fields set and references pointing at
 * its own parts, before Awake runs, and an active copy must wake inside the call. Fixture records
 * what it saw in Awake, and its static counter and hook let the tests tell when waking happened.
 * The fixture class writes the prefab files, and each test builds its own Engine, whose active
 * scene receives the copies.
 */
#include "engine/core/Instantiate.h"

#include <gtest/gtest.h>

#include "common/Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/scene/SceneFixtures.h"

using namespace engine;
using scene_test::Fixture;
using scene_test::Marker;

namespace {

class InstantiateTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // "." refers to the object that holds the component, and "Lid" to its child. Invoking
        // onHit changes the Lid's id from 5 to 8, which shows whose Lid a copy is wired to.
        content.Write("prefabs/Crate.json", R"({
          "name": "Crate", "transform": { "rotation": 30, "scale": [2, 2] },
          "components": [ { "type": "Fixture", "fields": { "count": 4, "target": ".", "marker": "Lid",
                            "onHit": [ { "target": "Lid", "call": "Marker.SetId", "arg": 8 } ] } } ],
          "children": [ { "name": "Lid", "transform": { "position": [0, 3] },
                          "components": [ { "type": "Marker", "fields": { "id": 5 } } ] } ]
        })");
        content.Write("prefabs/Sleeper.json", R"({"name": "Sleeper", "active": false,
          "components": [{"type": "Fixture", "fields": {"count": 2}}]})");
        // The file loads as a prefab without complaint. The missing "Gone" is found when a copy is
        // built, which is the failure the second test needs.
        content.Write("prefabs/Dangling.json",
                      R"({"components": [{"type": "Fixture", "fields": {"target": "Gone"}}]})");
    }
};

TEST_F(InstantiateTest, PrefabCopyIsLiveWithFieldsAndItsOwnReferencesBeforeAwake) {
    std::vector<int> countsAtAwake;  // outlives the engine
    // Runs in the middle of Instantiate, so these checks see the copy exactly as its Awake does.
    Fixture::onAwake = [&](Fixture& f) {
        countsAtAwake.push_back(f.countAtAwake);
        EXPECT_TRUE(f.targetAtAwake);
        EXPECT_TRUE(f.marker);
    };
    Engine engine;
    const Prefab* crate = Prefab::Load("Crate");
    ASSERT_NE(crate, nullptr);
    GameObject* parent = engine.activeScene().CreateGameObject("Holder");
    parent->transform().SetPosition({100, 0, 0});

    // The rotation given here replaces the prefab's own 30 degrees, while the prefab's scale is
    // kept. [2, 2] in the file becomes (2, 2, 1).
    GameObject* a = Instantiate(*crate, {5, 6, 0}, 90, nullptr);
    // The position is in world space even with a parent: under a holder at x = 100 the copy must
    // still stand at x = -5, not at 95.
    GameObject* b = Instantiate(*crate, {-5, 0, 0}, 0, &parent->transform());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(countsAtAwake, (std::vector<int>{4, 4})) << "Awake runs inside Instantiate, fields already set";
    EXPECT_EQ(a->name(), "Crate(Clone)");
    EXPECT_EQ(a->scene(), &engine.activeScene());
    EXPECT_EQ(a->transform().position(), Vec3(5, 6, 0));
    EXPECT_FLOAT_EQ(a->transform().rotation(), 90);
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(b->transform().parent(), &parent->transform());
    EXPECT_EQ(b->transform().position(), Vec3(-5, 0, 0));

    // Each copy's references point at its own parts.
    auto* fa = a->GetComponent<Fixture>();
    auto* fb = b->GetComponent<Fixture>();
    EXPECT_EQ(fa->target.get(), a);
    EXPECT_EQ(fb->target.get(), b);
    EXPECT_TRUE(fa->marker->transform().IsChildOf(a->transform()));
    EXPECT_TRUE(fb->marker->transform().IsChildOf(b->transform()));
    // Only the first copy's list is invoked, so its Lid goes to 8 while the other keeps the 5 from
    // the file.
    fa->onHit.Invoke();
    EXPECT_EQ(fa->marker->id, 8);
    EXPECT_EQ(fb->marker->id, 5);

    // Started in the next frame like any object created during play.
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(fa->started());
    // The hook holds a reference to a local vector, so it is dropped before that vector goes out
    // of scope.
    Fixture::onAwake = nullptr;
}

TEST_F(InstantiateTest, InactivePrefabWakesWhenSwitchedOnAndBrokenPrefabBuildsNothing) {
    // Set up before the failing call so that its message is captured.
    LogCapture log;
    Engine engine;
    GameObject* s = Instantiate(*Prefab::Load("Sleeper"), {}, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->activeSelf());
    EXPECT_EQ(Fixture::awakes, 0);
    s->SetActive(true);
    EXPECT_EQ(Fixture::awakes, 1);
    EXPECT_EQ(s->GetComponent<Fixture>()->countAtAwake, 2);

    // Compared after the failed call: a copy given up halfway must leave no object in the scene.
    size_t before = engine.activeScene().objects().size();
    EXPECT_EQ(Instantiate(*Prefab::Load("Dangling"), {}, 0), nullptr);
    EXPECT_EQ(engine.activeScene().objects().size(), before);
    EXPECT_TRUE(log.Contains("Instantiate: " + content.Path("prefabs/Dangling.json") +
                             ": /components/0/fields/target: unresolved reference 'Gone'"));
}

TEST_F(InstantiateTest, LiveCopyRemapsReferencesInsideTheHierarchyAndKeepsOutsideOnes) {
    std::vector<std::string> calls;  // outlives the engine
    LogCapture log;
    Engine engine;
    Scene& scene = engine.activeScene();
    const TypeRegistry& reg = TypeRegistry::Global();
    GameObject* outside = scene.CreateGameObject("Outside");
    outside->AddComponent<Marker>()->id = 99;

    // A template object: off, so it never wakes itself; its copies are switched on by the game.
    GameObject* enemy = scene.CreateGameObject("Enemy");
    // Switched off before any component is added, so the Fixture does not wake on the template and
    // the count of awakes stays 0 until the copy is switched on.
    enemy->SetActive(false);
    enemy->SetTag("Enemy");
    enemy->SetLayer(5);
    GameObject* eye = scene.CreateGameObject("Eye", &enemy->transform());
    eye->transform().SetLocalPosition({1, 2, 0});
    GameObject* tail = scene.CreateGameObject("Tail", &enemy->transform());
    tail->SetActive(false);
    auto* f = static_cast<Fixture*>(reg.AddComponent(*enemy, *reg.Find("Fixture")));
    // Recorder is not in the type registry, so Instantiate has no description to copy it by. One
    // sits on the root and one on a child to show that both levels are handled.
    enemy->AddComponent<testing_support::Recorder>(&calls, "unregistered");
    auto* eyeMarker = static_cast<Marker*>(reg.AddComponent(*eye, *reg.Find("Marker")));
    eyeMarker->id = 7;
    eyeMarker->SetEnabled(false);
    auto* eyeRecorder = eye->AddComponent<testing_support::Recorder>(&calls, "eye");
    (void)eyeRecorder;
    f->count = 3;
    f->label = "grunt";
    f->numbers = {1, 2};
    f->target = eye;
    f->marker = eyeMarker;
    // One reference of each sort: a child of the template, an object outside it and the template's
    // root. The copy must hold its own eye, the same outside object and itself.
    f->waypoints = {eye, outside, enemy};
    f->onHit.calls.push_back({eye, "Marker.SetId", CallArgument::Int(1)});
    // The target lies outside the template and the argument inside it, so the two must be remapped
    // independently of each other.
    f->onHit.calls.push_back({outside, "Fixture.SetTarget", CallArgument::Object(tail)});

    GameObject* copy = Instantiate(*enemy, {50, 0, 0}, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_FALSE(copy->activeSelf()) << "a copy of an inactive template is inactive";
    ASSERT_EQ(copy->transform().childCount(), 2);
    // Children keep the template's order, so index 0 is the eye and index 1 the tail.
    GameObject* eye2 = &copy->transform().GetChild(0)->gameObject();
    GameObject* tail2 = &copy->transform().GetChild(1)->gameObject();
    EXPECT_EQ(eye2->name(), "Eye");
    EXPECT_EQ(eye2->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_FALSE(tail2->activeSelf());

    auto* f2 = copy->GetComponent<Fixture>();
    auto* marker2 = eye2->GetComponent<Marker>();
    ASSERT_TRUE(f2 && marker2);
    EXPECT_EQ(f2->count, 3);
    EXPECT_EQ(f2->label, "grunt");
    EXPECT_EQ(f2->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(marker2->id, 7);
    EXPECT_FALSE(marker2->enabled());
    EXPECT_EQ(f2->target.get(), eye2);
    EXPECT_EQ(f2->marker.get(), marker2);
    ASSERT_EQ(f2->waypoints.size(), 3u);
    EXPECT_EQ(f2->waypoints[0].get(), eye2);
    EXPECT_EQ(f2->waypoints[1].get(), outside);
    EXPECT_EQ(f2->waypoints[2].get(), copy);
    EXPECT_EQ(f2->onHit.calls[0].target.get(), eye2);
    EXPECT_EQ(f2->onHit.calls[1].target.get(), outside);
    EXPECT_EQ(f2->onHit.calls[1].argument.objectValue.get(), tail2);
    // Unregistered components are left out, with a line each.
    EXPECT_EQ(copy->GetComponent<testing_support::Recorder>(), nullptr);
    EXPECT_EQ(eye2->GetComponent<testing_support::Recorder>(), nullptr);
    EXPECT_EQ(log.Count("Instantiate: a component of 'Enemy' has an unregistered type and is not copied"), 1);
    EXPECT_EQ(log.Count("Instantiate: a component of 'Eye' has an unregistered type and is not copied"), 1);
    // The template is untouched.
    EXPECT_EQ(f->target.get(), eye);
    EXPECT_EQ(f->onHit.calls[1].argument.objectValue.get(), tail);

    // Switching the copy on wakes it, not the template.
    EXPECT_EQ(Fixture::awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(Fixture::awakes, 1);
    EXPECT_EQ(f2->countAtAwake, 3);
    EXPECT_TRUE(calls.empty());
    f2->onHit.Invoke();
    // The copy's call carries the argument 1 and reaches the copy's marker, although that marker
    // is disabled. The template's marker keeps its 7.
    EXPECT_EQ(marker2->id, 1);
    EXPECT_EQ(eyeMarker->id, 7);

    // An active original gives an active copy whose Awake runs inside the call.
    enemy->SetActive(true);
    // Read after the template itself was switched on, so that its own Awake is not counted as the
    // copy's.
    int awakes = Fixture::awakes;
    GameObject* copy2 = Instantiate(*enemy, {0, 0, 0}, 0, &outside->transform());
    EXPECT_TRUE(copy2->activeInHierarchy());
    EXPECT_EQ(Fixture::awakes, awakes + 1);
    EXPECT_EQ(copy2->transform().parent(), &outside->transform());
}

}  // namespace
