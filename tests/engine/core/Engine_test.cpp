#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "common/Recorder.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::Recorder;

namespace {
class StepCounter final : public Behaviour {
public:
    explicit StepCounter(int* steps) : steps_(steps) {}

private:
    void FixedUpdate() override { ++*steps_; }
    int* steps_;
};

std::vector<std::string> Filter(const std::vector<std::string>& log, const std::string& label) {
    std::vector<std::string> out;
    for (auto& l : log)
        if (l.rfind(label + ".", 0) == 0) out.push_back(l);
    return out;
}
}  // namespace

TEST(Lifecycle, FirstFrameOrderAcrossPhases) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    GameObject* go = e.activeScene().CreateGameObject("a");
    go->AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    e.RunFrame(kFixedDeltaTime);  // exactly one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    e.RunFrame(kFixedDeltaTime / 2);  // half a step owed: no fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// Every game frame must sense the world once: a frame with no step acts again on the last step's
// findings (the rabbit turns at a wall and straight back), a frame with two skips one. Frame
// lengths as a front end may compute them, a rounding error off the step, must not drift into
// either over a long session.
TEST(FixedStep, EveryFrameOfAStepLengthRunsExactlyOneStepForTenMinutesOfPlay) {
    struct Case {
        const char* name;
        float dt;
    };
    const Case cases[] = {
        {"the step", kFixedDeltaTime},
        {"1/60 in double precision", static_cast<float>(1.0 / 60.0)},
        {"one float step shorter", std::nextafter(kFixedDeltaTime, 0.0f)},
        {"one float step longer", std::nextafter(kFixedDeltaTime, 1.0f)},
    };
    for (const Case& c : cases) {
        Engine e;
        int steps = 0;
        e.activeScene().CreateGameObject("a")->AddComponent<StepCounter>(&steps);
        int wrong = 0, firstWrong = -1;
        for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
            steps = 0;
            e.RunFrame(c.dt);
            if (steps != 1 && wrong++ == 0) firstWrong = frame;
        }
        EXPECT_EQ(wrong, 0) << c.name << ": first at frame " << firstWrong;
        EXPECT_NEAR(Time::fixedDeltaTime(), 1.0f / 60, 1e-9f);
    }
}

TEST(FixedStep, LongerAndShorterFramesKeepGameAndStepTimeTogether) {
    // Frames of 1/30 s run two steps, frames of 1/120 s one every other frame; other lengths
    // carry the remainder so that over time the steps cover the frames.
    struct Case {
        float dt;
        int frames;
        int steps;
    };
    const Case cases[] = {{1.0f / 30, 300, 600}, {1.0f / 120, 600, 300}, {0.02f, 300, 360}, {0.1f, 10, 60}};
    for (const Case& c : cases) {
        Engine e;
        int steps = 0;
        e.activeScene().CreateGameObject("a")->AddComponent<StepCounter>(&steps);
        for (int i = 0; i < c.frames; ++i) e.RunFrame(c.dt);
        EXPECT_EQ(steps, c.steps) << "dt " << c.dt;
        EXPECT_NEAR(e.fixedTime(), e.time(), kFixedDeltaTime) << "dt " << c.dt;
    }
}

TEST(Lifecycle, SceneActivationWakesEveryObjectBeforeEnabling) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    auto scene = std::make_unique<Scene>("s", 3);
    scene->CreateGameObject("a")->AddComponent<Recorder>(&log, "a");
    GameObject* hidden = scene->CreateGameObject("b");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(&log, "b");
    EXPECT_TRUE(log.empty());  // nothing wakes while the scene is being built
    e.QueueActiveScene(std::move(scene));
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    EXPECT_EQ(e.activeScene().buildIndex(), 3);
    log.clear();
    Find("b");  // inactive objects are not found
    EXPECT_EQ(Find("b"), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
}

TEST(Lifecycle, InstantiatedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    auto* a = e.activeScene().CreateGameObject("a")->AddComponent<Recorder>(&log, "a");
    bool once = false;
    a->onUpdate = [&] {
        if (once) return;
        once = true;
        e.activeScene().CreateGameObject("b")->AddComponent<Recorder>(&log, "b");
    };
    e.RunFrame(0.01f);
    EXPECT_EQ(Filter(log, "b"), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    log.clear();
    e.RunFrame(0.01f);
    EXPECT_EQ(Filter(log, "b"),
              (std::vector<std::string>{"b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST(Lifecycle, DeactivationReachesChildrenAndStartWaits) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    GameObject* parent = e.activeScene().CreateGameObject("p");
    GameObject* child = e.activeScene().CreateGameObject("c", &parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>(&log, "c");
    EXPECT_FALSE(child->activeInHierarchy());
    e.RunFrame(0.02f);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    e.RunFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update",
                                             "c.LateUpdate"}));
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
}

// Behaviours waiting for their Start (a pool's inactive barrels, a disabled script) wait through
// frames in which nothing changes, and start on the first pass after the change that readies them.
TEST(Lifecycle, AWaitingBehaviourStartsAfterWhateverReadiesIt) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, Recorder&)> hold, release;
    };
    const Case cases[] = {
        {"its object deactivated after waking", [](GameObject& g, Recorder&) { g.SetActive(false); },
         [](GameObject& g, Recorder&) { g.SetActive(true); }},
        {"disabled", [](GameObject&, Recorder& r) { r.SetEnabled(false); },
         [](GameObject&, Recorder& r) { r.SetEnabled(true); }},
        {"its parent deactivated",
         [](GameObject& g, Recorder&) { g.transform().parent()->gameObject().SetActive(false); },
         [](GameObject& g, Recorder&) { g.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        Engine e;
        GameObject* parent = e.activeScene().CreateGameObject("p");
        GameObject* g = e.activeScene().CreateGameObject("g", &parent->transform());
        auto* r = g->AddComponent<Recorder>(&log, "g");
        c.hold(*g, *r);
        for (int i = 0; i < 3; ++i) e.RunFrame(0.02f);
        EXPECT_EQ(std::count(log.begin(), log.end(), "g.Start"), 0);
        c.release(*g, *r);
        e.RunFrame(0.02f);
        EXPECT_EQ(std::count(log.begin(), log.end(), "g.Start"), 1);
    }
    // One waiting behaviour goes and another comes in the same frame: the newcomer still starts.
    std::vector<std::string> log;
    Engine e;
    GameObject* waiting = e.activeScene().CreateGameObject("w");
    waiting->AddComponent<Recorder>(&log, "w");
    waiting->SetActive(false);
    e.RunFrame(0.02f);
    auto* trigger = e.activeScene().CreateGameObject("t")->AddComponent<Recorder>(&log, "t");
    e.RunFrame(0.02f);
    trigger->onUpdate = [&] {
        Destroy(waiting);
        e.activeScene().CreateGameObject("n")->AddComponent<Recorder>(&log, "n");
        trigger->onUpdate = nullptr;
    };
    e.RunFrame(0.02f);
    e.RunFrame(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "n.Start"), 1);
}

TEST(Destroy, TakesEffectAtEndOfFrameAndRefsTurnFalse) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    GameObject* go = e.activeScene().CreateGameObject("a");
    GameObject* child = e.activeScene().CreateGameObject("child", &go->transform());
    auto* rec = child->AddComponent<Recorder>(&log, "c");
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    rec->onUpdate = [&] {
        Destroy(go);
        EXPECT_TRUE(ref);  // still alive for the rest of the frame
    };
    e.RunFrame(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(log.back(), "c.OnDestroy");
    EXPECT_EQ(e.activeScene().objects().size(), 0u);
}

TEST(Destroy, DelayedDestroyWaitsForItsTime) {
    Engine e;
    GameObject* go = e.activeScene().CreateGameObject("a");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    e.RunFor(0.45f);
    EXPECT_TRUE(ref);
    e.RunFor(0.1f);
    EXPECT_FALSE(ref);
}

namespace {
class Timed final : public Behaviour {
public:
    std::vector<std::pair<std::string, float>> hits;
    Routine Wait(float s) {
        hits.push_back({"begin", Time::time()});
        co_await WaitForSeconds(s);
        hits.push_back({"after", Time::time()});
        co_await NextFrame();
        hits.push_back({"next", Time::time()});
        co_await WaitForEndOfFrame();
        hits.push_back({"eof", Time::time()});
    }
};
}  // namespace

TEST(Timing, InvokeRunsOnFirstFrameAtOrAfterDelay) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    int calls = 0;
    float at = 0;
    t->Invoke("Go", 0.3f, [&] {
        ++calls;
        at = Time::time();
    });
    EXPECT_TRUE(t->IsInvoking("Go"));
    for (int i = 0; i < 17; ++i) e.RunFrame(1.0f / 60);
    EXPECT_EQ(calls, 0);
    e.RunFrame(1.0f / 60);  // frame 18 reaches 0.3 s
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at, 0.3f, 1e-4);
    EXPECT_FALSE(t->IsInvoking("Go"));
}

TEST(Timing, CancelInvokeByNameAndAll) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    int a = 0, b = 0;
    t->Invoke("A", 0.1f, [&] { ++a; });
    t->Invoke("B", 0.1f, [&] { ++b; });
    t->CancelInvoke("A");
    e.RunFor(0.2f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    t->Invoke("A", 0.1f, [&] { ++a; });
    t->Invoke("B", 0.1f, [&] { ++b; });
    t->CancelInvoke();
    e.RunFor(0.2f);
    EXPECT_EQ(a + b, 1);
}

// Game code schedules calls by their method names in running frames ("ChangeCameraToStandard",
// "UnactiveGameOverPanel"): one of a name of up to 40 characters makes nothing on the heap, and names
// of any length, short or long, still tell calls apart.
TEST(Timing, ANamedCallIsScheduledWithoutTheHeapAndLongNamesStillMatch) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    int calls = 0;
    t->Invoke("warm", 0.01f, [&] { ++calls; });  // the list's first use
    e.RunFrame(1.0f / 60);
    alloccount::Start();
    t->Invoke("ChangeCameraToStandardViewOfTheArena", 0.1f, [&calls] { ++calls; });
    EXPECT_EQ(alloccount::Stop(), 0);
    const std::string longA(60, 'a'), longB = std::string(59, 'a') + "b";
    t->Invoke(longA, 0.1f, [&calls] { calls += 10; });
    t->Invoke(longB, 0.1f, [&calls] { calls += 100; });
    EXPECT_TRUE(t->IsInvoking(longA));
    EXPECT_FALSE(t->IsInvoking(std::string(61, 'a')));
    t->CancelInvoke(longA);
    EXPECT_TRUE(t->IsInvoking("ChangeCameraToStandardViewOfTheArena"));
    EXPECT_FALSE(t->IsInvoking("ChangeCameraToStandardViewOfTheAren"));
    e.RunFor(0.2f);
    EXPECT_EQ(calls, 1 + 1 + 100);
}

TEST(Timing, InvokeSurvivesDeactivationButNotDestroy) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    int calls = 0;
    t->Invoke("A", 0.1f, [&] { ++calls; });
    t->gameObject().SetActive(false);
    e.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    t->gameObject().SetActive(true);
    t->Invoke("A", 0.1f, [&] { ++calls; });
    Destroy(&t->gameObject());
    e.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST(Timing, RoutineWaitsAndFirstStepRunsInStartCall) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    e.RunFrame(1.0f / 60);
    t->StartCoroutine("Wait", t->Wait(0.3f));
    ASSERT_EQ(t->hits.size(), 1u);
    EXPECT_TRUE(t->IsRunning("Wait"));
    float start = t->hits[0].second;
    while (t->hits.size() < 2) e.RunFrame(1.0f / 60);
    EXPECT_GE(t->hits[1].second - start, 0.3f - 1e-4f);
    EXPECT_LT(t->hits[1].second - start, 0.3f + 1.0f / 60);
    e.RunFrame(1.0f / 60);
    ASSERT_EQ(t->hits.size(), 4u);  // next frame, then the end of that same frame
    EXPECT_FLOAT_EQ(t->hits[2].second, t->hits[3].second);
    EXPECT_FALSE(t->IsRunning("Wait"));
}

TEST(Timing, RoutineStopsOnDeactivationAndByName) {
    Engine e;
    auto* t = e.activeScene().CreateGameObject("t")->AddComponent<Timed>();
    t->StartCoroutine("Wait", t->Wait(0.1f));
    t->gameObject().SetActive(false);
    t->gameObject().SetActive(true);
    e.RunFor(0.5f);
    EXPECT_EQ(t->hits.size(), 1u);
    t->StartCoroutine("Wait", t->Wait(0.1f));
    t->StopCoroutine("Wait");
    e.RunFor(0.5f);
    EXPECT_EQ(t->hits.size(), 2u);
    auto h = t->StartCoroutine("Wait", t->Wait(0.1f));
    t->StopCoroutine(h);
    e.RunFor(0.5f);
    EXPECT_EQ(t->hits.size(), 3u);
}

TEST(Events, DestroyedSubscriberIsNeverCalled) {
    std::vector<std::string> got;
    Engine e;
    Event<int> ev;
    GameObject* a = e.activeScene().CreateGameObject("a");
    GameObject* b = e.activeScene().CreateGameObject("b");
    ev.Subscribe(a, [&](int v) { got.push_back("a" + std::to_string(v)); });
    ev.Subscribe(b, [&](int v) { got.push_back("b" + std::to_string(v)); });
    ev.Raise(1);
    Destroy(a);
    e.RunFrame(0.01f);
    ev.Raise(2);
    ev.Unsubscribe(b);
    ev.Raise(3);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(ev.count(), 0);
}

TEST(Finding, ByNamePathTagAndType) {
    std::vector<std::string> log;  // outlives the engine, which records OnDestroy into it
    Engine e;
    GameObject* root = e.activeScene().CreateGameObject("Canvas");
    GameObject* panel = e.activeScene().CreateGameObject("Pause", &root->transform());
    panel->SetTag("Portal");
    panel->AddComponent<Recorder>(&log, "p");
    EXPECT_EQ(Find("Canvas/Pause"), panel);
    EXPECT_EQ(Find("Pause"), panel);
    EXPECT_EQ(FindWithTag("Portal"), panel);
    EXPECT_EQ(FindObjectOfType<Recorder>(), panel->GetComponent<Recorder>());
    DontDestroyOnLoad(*root);
    e.QueueActiveScene(std::make_unique<Scene>("next", 1));
    EXPECT_EQ(Find("Canvas/Pause"), panel);  // kept across the load
    panel->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST(TransformHierarchy, WorldAndLocalCompose) {
    Engine e;
    GameObject* p = e.activeScene().CreateGameObject("p");
    GameObject* c = e.activeScene().CreateGameObject("c", &p->transform());
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(90);
    p->transform().SetLocalScale({2, 2, 1});
    c->transform().SetLocalPosition({1, 0, 0});
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(c->transform().right().y, 1, 1e-5);
    EXPECT_NEAR(c->transform().up().x, -1, 1e-5);
    c->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().localPosition().y, 5, 1e-4);
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
}

namespace {
// A system that writes its turns into a shared list; `spawn` makes it create another system in its
// first early update.
template <SystemOrder kOrder, char kName>
class OrderedSystem final : public EngineSystem {
public:
    SystemOrder order() const override { return kOrder; }
    void EarlyUpdate() override {
        if (log) log->push_back(std::string(1, kName));
        if (spawn) std::exchange(spawn, nullptr)();
    }
    std::vector<std::string>* log = nullptr;
    std::function<void()> spawn;
};
using InputLike = OrderedSystem<SystemOrder::Input, 'i'>;
using InterfaceLike = OrderedSystem<SystemOrder::Interface, 'u'>;
using PhysicsLike = OrderedSystem<SystemOrder::Physics, 'p'>;
using StoreLike = OrderedSystem<SystemOrder::Store, 's'>;
}  // namespace

TEST(Systems, TakeTheirTurnsInTheDeclaredOrderWhateverOrderTheyWereCreatedIn) {
    std::vector<std::string> log;
    Engine e;
    // Created backwards; a system of a test (Other) goes last.
    auto& store = e.GetSystem<StoreLike>();
    auto& physics = e.GetSystem<PhysicsLike>();
    auto& ui = e.GetSystem<InterfaceLike>();
    store.log = physics.log = ui.log = &log;
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"u", "p", "s"}));

    // A system created during a pass joins it when it sorts after the one running, and waits for the
    // next pass when it sorts before.
    log.clear();
    ui.spawn = [&] { e.GetSystem<InputLike>().log = &log; };
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"u", "p", "s"}));
    log.clear();
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"i", "u", "p", "s"}));
}

// ---- finding by type -----------------------------------------------------------------------------

namespace {
class Marker final : public Component {};
}  // namespace

TEST(FindObjectOfType, TheAnswerFollowsEveryChangeOfTheLiveObjects) {
    Engine e;
    Scene& s = e.activeScene();
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    GameObject* late = s.CreateGameObject("late");
    Marker* lateMarker = late->AddComponent<Marker>();
    EXPECT_EQ(FindObjectOfType<Marker>(), lateMarker);  // a component added after a miss is found

    GameObject* early = s.CreateGameObject("early");  // created after: found after the first
    Marker* earlyMarker = early->AddComponent<Marker>();
    EXPECT_EQ(FindObjectOfType<Marker>(), lateMarker);
    late->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), earlyMarker);  // switched off: the next one
    late->SetActive(true);
    EXPECT_EQ(FindObjectOfType<Marker>(), lateMarker);  // back on: first again
    Destroy(late);
    EXPECT_EQ(FindObjectOfType<Marker>(), lateMarker);  // a destroy takes effect at the frame's end
    e.RunFrame(0.1f);
    EXPECT_EQ(FindObjectOfType<Marker>(), earlyMarker);
    GameObject* parent = s.CreateGameObject("parent");
    early->transform().SetParent(&parent->transform());
    parent->SetActive(false);  // inactive through a parent
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}

TEST(FindObjectOfType, AnEngineAfterAnotherFindsOnlyItsOwnObjects) {
    {
        Engine first;
        first.activeScene().CreateGameObject("a")->AddComponent<Marker>();
        ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    }
    Engine second;
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}

namespace {
/// A behaviour with none of the per-frame steps.
class NoSteps final : public Behaviour {};
class UpdateOnly : public Behaviour {
public:
    UpdateOnly(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

protected:
    void Update() override { log_->push_back(label_ + ".Update"); }
    std::vector<std::string>* log_;
    std::string label_;
};
class UpdateAndLate final : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;

private:
    void LateUpdate() override { log_->push_back(label_ + ".LateUpdate"); }
};
class FixedOnly final : public Behaviour {
public:
    FixedOnly(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

private:
    void FixedUpdate() override { log_->push_back(label_ + ".FixedUpdate"); }
    std::vector<std::string>* log_;
    std::string label_;
};
}  // namespace

// Each pass steps the behaviours that have that step, in the order they woke, frame after frame:
// behaviours without a step of their own, disabled ones (enabled again later) and destroyed ones
// do not disturb the order of the others, nor does one woken later.
TEST(Lifecycle, EachPassStepsItsBehavioursInWakingOrder) {
    std::vector<std::string> log;
    Engine e;
    GameObject* go = e.activeScene().CreateGameObject("go");
    auto* a = go->AddComponent<UpdateOnly>(&log, "a");
    go->AddComponent<NoSteps>();
    auto* c = go->AddComponent<UpdateAndLate>(&log, "c");
    go->AddComponent<FixedOnly>(&log, "d");
    go->AddComponent<UpdateAndLate>(&log, "e");
    const std::vector<std::string> frame = {"d.FixedUpdate", "a.Update",     "c.Update",
                                            "e.Update",      "c.LateUpdate", "e.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        log.clear();
        e.RunFrame(kFixedDeltaTime);
        EXPECT_EQ(log, frame) << "frame " << i;
    }
    c->SetEnabled(false);
    log.clear();
    e.RunFrame(kFixedDeltaTime);
    EXPECT_EQ(log, (std::vector<std::string>{"d.FixedUpdate", "a.Update", "e.Update", "e.LateUpdate"}));
    c->SetEnabled(true);
    go->AddComponent<UpdateOnly>(&log, "f");
    log.clear();
    e.RunFrame(kFixedDeltaTime);
    EXPECT_EQ(log, (std::vector<std::string>{"d.FixedUpdate", "a.Update", "c.Update", "e.Update", "f.Update",
                                             "c.LateUpdate", "e.LateUpdate"}));
    Destroy(a);
    e.RunFrame(kFixedDeltaTime);
    log.clear();
    e.RunFrame(kFixedDeltaTime);
    EXPECT_EQ(log, (std::vector<std::string>{"d.FixedUpdate", "c.Update", "e.Update", "f.Update",
                                             "c.LateUpdate", "e.LateUpdate"}));
}
