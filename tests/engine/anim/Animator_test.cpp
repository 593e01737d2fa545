/*
 * Drives animators through an Engine frame by frame and compares state names, normalized times,
 * fired events and written properties with values worked out by hand. The fixtures build on each
 * other: the base one keeps controllers and recorded hits alive around the engine, the next adds
 * two sprites, and the last adds a camera so that animators can stand in or out of view.
 * Controllers come from inline JSON, and parameters set between frames are answered by the next
 * RunFrame. The later tests run animators in pairs on one controller, one in view or kept busy and
 * one far away or left alone, and expect equal results to the last bit.
 */
#include "engine/anim/Animator.h"

#include <functional>

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/ParticleSimulation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"

using namespace engine;
using animtest::AnimProbe;
using animtest::Hit;

namespace {

// At a tenth of a second per frame, an animator at speed 1 has run n/10 s after n frames. Sums of
// 0.1f are not exact, so times worked out by hand are compared with a tolerance.
constexpr float kDt = 0.1f;

// A small movement machine: the shapes of transition the game's animators use.
const char* kMotion = R"({
  "parameters": [
    {"name": "jump", "type": "trigger"},
    {"name": "dead", "type": "trigger"},
    {"name": "grounded", "type": "bool", "default": true},
    {"name": "lives", "type": "int", "default": 3},
    {"name": "speed", "type": "float"}
  ],
  "states": [
    {"name": "Idle"}, {"name": "Run"},
    {"name": "Jump", "clip": {"length": 0.5}},
    {"name": "Fall"},
    {"name": "Land", "clip": {"length": 0.25}},
    {"name": "Death"}, {"name": "Gone"}
  ],
  "entry": "Idle",
  "transitions": [
    {"from": "Any State", "to": "Death", "conditions": [{"parameter": "dead"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "mode": "greater", "value": 0.1}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "less", "value": 0.1}]},
    {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "jump"}]},
    {"from": "Run", "to": "Jump", "conditions": [{"parameter": "jump", "mode": "trigger"}]},
    {"from": "Jump", "to": "Fall", "hasExitTime": true, "exitTime": 1},
    {"from": "Fall", "to": "Land", "conditions": [{"parameter": "grounded", "mode": "true"}]},
    {"from": "Land", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Death", "to": "Gone", "conditions": [{"parameter": "lives", "mode": "equals", "value": 0}]},
    {"from": "Gone", "to": "Idle", "conditions": [{"parameter": "lives", "mode": "greater", "value": 0}]}
  ]
})";

// Members are destroyed in the reverse of their declaration order. The engine is declared last and
// goes first, while the controllers and hits that its animators and probes point to still exist.
// Moving it above them would leave those pointers dangling during teardown.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { animtest::RegisterForTests(); }

    // The animator holds a plain pointer to the controller, which therefore has to outlive it; Ctl
    // sees to that. A null controller is allowed and gives an animator without a state.
    Animator* MakeAnimator(const AnimatorController* c, const char* name = "rabbit") {
        GameObject* go = engine.activeScene().CreateGameObject(name);
        auto* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = c;
        return a;
    }
    // Runs the whole engine, so each active animator in the scene advances, including one that a
    // test has already finished checking.
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }

    /// A controller that lives as long as the test's engine.
    const AnimatorController* Ctl(const std::string& json, const std::string& name = "test") {
        // Growing the vector moves the unique_ptrs but not the controllers they own, so pointers
        // returned by earlier calls stay valid.
        controllers.push_back(animtest::Controller(json, name));
        return controllers.back().get();
    }

    std::vector<Hit> hits;  // written by probes; outlives the engine
    std::vector<std::unique_ptr<AnimatorController>> controllers;
    Engine engine;
};

// The steps share one animator and run in order, so each starts from the state, parameters and
// pending triggers the one before left behind. Inserting or reordering a step changes what the
// later ones test.
TEST_F(AnimatorTest, TransitionTable) {
    auto c = Ctl(kMotion);
    Animator* a = MakeAnimator(c);
    struct Step {
        const char* what;
        std::function<void(Animator&)> act;
        int frames;
        const char* state;
        // Empty for steps that only care about the state name; the loop tests it before calling,
        // since calling an empty std::function throws.
        std::function<void(Animator&)> check = nullptr;
    };
    // Jump lasts 0.5 s and the frame that enters it already counts, so it takes 1 + 3 frames to
    // reach 0.4 s and one more to leave. Land lasts 0.25 s: 0.1 s on entry, then two frames carry
    // it to 0.3 s and out.
    const std::vector<Step> steps = {
        {"starts at entry", [](Animator&) {}, 1, "Idle"},
        {"float above threshold", [](Animator& x) { x.SetFloat("speed", 1); }, 1, "Run"},
        {"trigger takes the transition and is consumed",
         [](Animator& x) {
             // Without this, grounded would still have its default of true, and Fall would pass on
             // to Land before the later steps could find the animator there.
             x.SetBool("grounded", false);
             x.SetTrigger("jump");
         },
         1, "Jump", [](Animator& x) { EXPECT_FALSE(x.GetTrigger("jump")); }},
        {"exit time not reached", [](Animator&) {}, 3, "Jump"},
        {"exit time reached after the clip's 0.5 s", [](Animator&) {}, 1, "Fall"},
        {"a trigger no transition tests stays set", [](Animator& x) { x.SetTrigger("jump"); }, 3, "Fall",
         [](Animator& x) { EXPECT_TRUE(x.GetTrigger("jump")); }},
        {"bool true",
         [](Animator& x) {
             // With speed back at 0, Idle has only the pending jump trigger to leave by, which is
             // what the step after Land checks. At speed 1 the transition to Run would compete
             // with it.
             x.SetFloat("speed", 0);
             x.SetBool("grounded", true);
         },
         1, "Land"},
        {"exit time of Land", [](Animator&) {}, 2, "Idle"},
        {"the pending trigger is used as soon as a transition tests it", [](Animator&) {}, 1, "Jump",
         [](Animator& x) { EXPECT_FALSE(x.GetTrigger("jump")); }},
        {"any state wins over the state's own transitions", [](Animator& x) { x.SetTrigger("dead"); }, 1,
         "Death"},
        {"no transition from any state back into the current state",
         [](Animator& x) { x.SetTrigger("dead"); }, 2, "Death",
         [](Animator& x) { EXPECT_TRUE(x.GetTrigger("dead")); }},
        {"reset trigger", [](Animator& x) { x.ResetTrigger("dead"); }, 1, "Death",
         [](Animator& x) { EXPECT_FALSE(x.GetTrigger("dead")); }},
        {"int equals", [](Animator& x) { x.SetInteger("lives", 0); }, 1, "Gone"},
        {"int not yet greater", [](Animator&) {}, 2, "Gone"},
        {"int greater", [](Animator& x) { x.SetInteger("lives", 2); }, 1, "Idle"},
    };
    for (const Step& s : steps) {
        s.act(*a);
        Frames(s.frames);
        EXPECT_EQ(a->currentStateName(), s.state) << s.what;
        if (s.check) s.check(*a);
    }
    // Read back after the loop: an int condition compares its parameter and does not use it up,
    // unlike a trigger.
    EXPECT_EQ(a->GetInteger("lives"), 2);
    EXPECT_FALSE(a->GetBool("nothing"));  // unknown: false, logged
}

// The time left over when a state ends belongs to the next state. If it were dropped, an animator
// would run late by up to a frame at each switch, and its position would depend on the frame rate.
TEST_F(AnimatorTest, ExitTimeSwitchKeepsTheRestOfTheFrame) {
    auto c = Ctl(R"({
      "states": [{"name": "A", "clip": {"length": 0.25}}, {"name": "B", "clip": {"length": 1, "loop": true}}],
      "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": 1}]
    })");
    Animator* a = MakeAnimator(c);
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "A");
    // Two frames make 0.2 s of a 0.25 s clip, which is 0.8 of it.
    EXPECT_NEAR(a->normalizedTime(), 0.8f, 1e-4);
    Frames(1);  // 0.3 s: A ended at 0.25, B has run 0.05 s
    EXPECT_EQ(a->currentStateName(), "B");
    EXPECT_NEAR(a->normalizedTime(), 0.05f, 1e-4);
    // One long frame: the same place as the short ones.
    auto* b = MakeAnimator(c, "other");
    Frames(1, 0.3f);
    // One frame of 0.3 s has to end A at 0.25 s and give B the remaining 0.05 s within the same
    // pass. The first animator also moves on in this frame, but it is no longer looked at.
    EXPECT_EQ(b->currentStateName(), "B");
    EXPECT_NEAR(b->normalizedTime(), 0.05f, 1e-4);
}

// On a looping clip an exit time below 1 is a moment that comes once in each pass; on a clip that
// has ended, the exit time stays reached. With the same late condition, the ended clip leaves at
// once and the loop has to wait for its next pass.
TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopComesRoundEachPass) {
    auto c = Ctl(R"({
      "parameters": [{"name": "go", "type": "bool"}],
      "states": [{"name": "Loop", "clip": {"length": 1, "loop": true}}, {"name": "Out"},
                 {"name": "Once", "clip": {"length": 0.5}}],
      "transitions": [
        {"from": "Loop", "to": "Out", "hasExitTime": true, "exitTime": 0.5,
         "conditions": [{"parameter": "go", "mode": "true"}]},
        {"from": "Once", "to": "Out", "hasExitTime": true, "exitTime": 1,
         "conditions": [{"parameter": "go", "mode": "true"}]}
      ]
    })");
    // No entry is given, so both start in Loop, the first state listed; the second one is then
    // moved to Once by name.
    Animator* loop = MakeAnimator(c, "loop");
    Animator* once = MakeAnimator(c, "once");
    once->Play("Once");
    Frames(7);  // 0.7 s: past the loop's 0.5 and the single clip's end
    // Set at 0.7 s, after the loop's first exit moment at 0.5 s. The next one is at 1.5 s, which
    // is 15 frames in all: 7 + 1 + 6 + 1.
    loop->SetBool("go", true);
    once->SetBool("go", true);
    Frames(1);
    EXPECT_EQ(once->currentStateName(), "Out");   // an ended clip waits for its conditions
    Frames(6);                                    // 1.4 s
    EXPECT_EQ(loop->currentStateName(), "Loop");  // this pass's 0.5 has gone by
    Frames(1);                                    // 1.5 s
    EXPECT_EQ(loop->currentStateName(), "Out");
}

TEST_F(AnimatorTest, AnyStateCanRestartItsOwnStateWhenAllowed) {
    // Builds the same controller twice with only canTransitionToSelf changed, so any difference
    // between the two animators comes from that key.
    auto make = [this](bool self) {
        return Ctl(std::string(R"({
          "parameters": [{"name": "hit", "type": "trigger"}],
          "states": [{"name": "Idle"}, {"name": "Hit", "clip": {"length": 1}}],
          "transitions": [{"from": "Any State", "to": "Hit", "conditions": [{"parameter": "hit"}],
                           "canTransitionToSelf": )") +
                   (self ? "true" : "false") + "}]}");
    };
    auto allowed = make(true), blocked = make(false);
    Animator* a = MakeAnimator(allowed, "a");
    Animator* b = MakeAnimator(blocked, "b");
    for (Animator* x : {a, b}) x->SetTrigger("hit");
    Frames(5);
    // Both have been in Hit for 0.5 s by now. The next frame takes the first back to the start, so
    // it shows 0.1 s, while the other goes on to 0.6 s and keeps its trigger, because no
    // transition used it.
    for (Animator* x : {a, b}) x->SetTrigger("hit");
    Frames(1);
    EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4);  // restarted
    EXPECT_FALSE(a->GetTrigger("hit"));
    EXPECT_NEAR(b->normalizedTime(), 0.6f, 1e-4);  // went on
    EXPECT_TRUE(b->GetTrigger("hit"));
}

TEST_F(AnimatorTest, PlayByName) {
    LogCapture log;
    auto c = Ctl(kMotion);
    Animator* a = MakeAnimator(c);
    Frames(3);
    // Keeps the machine in Fall after the jump, so that the state names below do not depend on how
    // many frames are left over.
    a->SetBool("grounded", false);
    // Play acts at once, without waiting for a frame, and its second argument is a share of the
    // clip: 0.5 starts the 0.5 s clip at 0.25 s. Five frames then cover the remaining 0.25 s and
    // go on into Fall.
    a->Play("Jump", 0.5f);
    EXPECT_EQ(a->currentStateName(), "Jump");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    Frames(5);  // the rest of the clip, then its exit
    EXPECT_EQ(a->currentStateName(), "Fall");
    // An unknown name leaves the current state alone. Asking twice gives a single warning, so game
    // code that repeats the call each frame does not flood the log.
    a->Play("Nope");
    a->Play("Nope");
    EXPECT_EQ(a->currentStateName(), "Fall");
    EXPECT_EQ(log.Count("State 'Nope' does not exist in animator controller 'test' (animator on 'rabbit')"),
              1);
}

TEST_F(AnimatorTest, ReactivationRestartsAtEntryWithDefaults) {
    auto c = Ctl(kMotion);
    Animator* a = MakeAnimator(c);
    a->SetFloat("speed", 1);
    a->SetBool("grounded", false);
    a->SetInteger("lives", 1);
    Frames(2);
    ASSERT_EQ(a->currentStateName(), "Run");
    // The reset happens on deactivation, not on the next wake-up, so the getters give the entry
    // state and the defaults while the object is still inactive.
    a->gameObject().SetActive(false);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->GetFloat("speed"), 0);
    EXPECT_TRUE(a->GetBool("grounded"));
    EXPECT_EQ(a->GetInteger("lives"), 3);
    a->SetFloat("speed", 1);  // asleep: ignored
    a->Play("Fall");
    Frames(1);
    // Had the calls made while asleep been kept, the animator would now be in Fall, or the speed
    // of 1 would take it from Idle to Run within the next two frames.
    a->gameObject().SetActive(true);
    EXPECT_EQ(a->currentStateName(), "Idle");
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// The shape of a pooled effect: a component fires "jump" when the object wakes and "dead" when it
// is put away. The wake-up trigger counts even before the animator itself is enabled; the put-away
// one does not linger until the next wake-up.
TEST_F(AnimatorTest, TriggersFromWakeAndSleepHooksOfOtherComponents) {
    // Stands in for a game component that reaches the animator from its own enable and disable
    // hooks. The null check covers hooks that run before the test has assigned anim.
    struct Effect final : Behaviour {
        Animator* anim = nullptr;
        void OnEnable() override {
            if (anim) anim->SetTrigger("jump");
        }
        void OnDisable() override {
            if (anim) anim->SetTrigger("dead");
        }
    };
    auto c = Ctl(kMotion);
    GameObject* go = engine.activeScene().CreateGameObject("puff");
    // The object is put to sleep before it gets its components, so the first wake-up in the loop
    // enables both of them together, in the order they were added.
    go->SetActive(false);
    auto* fx = go->AddComponent<Effect>();  // woken before the animator
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = c;
    fx->anim = a;
    // The second round is the one that tests the put-away trigger: if dead were still set from the
    // first round, the Any State transition would lead to Death instead of Jump.
    for (int round = 0; round < 2; ++round) {
        go->SetActive(true);
        EXPECT_TRUE(a->GetTrigger("jump")) << round;
        Frames(1);
        EXPECT_EQ(a->currentStateName(), "Jump") << round;
        go->SetActive(false);
        EXPECT_FALSE(a->GetTrigger("dead")) << round;
    }
}

TEST_F(AnimatorTest, UnknownParameterLoggedOncePerControllerAndName) {
    LogCapture log;
    auto c = Ctl(kMotion, "motion");
    auto other = Ctl(kMotion, "other");
    Animator* a = MakeAnimator(c, "a");
    Animator* b = MakeAnimator(c, "b");
    Animator* d = MakeAnimator(other, "d");
    // Parameter names are case-sensitive, so Dead misses the declared trigger dead. Twelve calls
    // miss here, yet only two warnings are expected: one for motion, naming animator a because it
    // asked first, and one for other.
    for (int i = 0; i < 3; ++i) {
        a->SetBool("Dead", true);
        b->SetTrigger("Dead");
        a->GetFloat("Dead");
        d->SetBool("Dead", true);
    }
    // A call of the wrong type writes nothing and is also reported once. Together with the two
    // warnings for Dead, that makes the three lines counted at the end.
    a->SetFloat("grounded", 1);  // wrong type
    a->SetFloat("grounded", 1);
    EXPECT_TRUE(a->GetBool("grounded"));  // untouched
    EXPECT_FALSE(a->HasParameter("Dead"));
    EXPECT_TRUE(a->HasParameter("grounded"));
    EXPECT_EQ(log.Count("Parameter 'Dead' does not exist in animator controller 'motion' (animator on 'a')"),
              1);
    EXPECT_EQ(log.Count("Parameter 'Dead' does not exist in animator controller 'other' (animator on 'd')"),
              1);
    EXPECT_EQ(
        log.Count(
            "Parameter 'grounded' of animator controller 'motion' is a bool, not a float (animator on 'a')"),
        1);
    EXPECT_EQ(log.lines().size(), 3u);
    for (auto& l : log.lines()) EXPECT_EQ(l.level, Log::Level::Warning);
}

// An animator without a controller is a normal condition and not an error: setters and Play do
// nothing, getters give empty or false, and the log stays empty.
TEST_F(AnimatorTest, AnimatorWithoutControllerDoesNothing) {
    LogCapture log;
    Animator* a = MakeAnimator(nullptr);
    a->SetTrigger("x");
    a->Play("y");
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_FALSE(a->GetTrigger("x"));
    EXPECT_TRUE(log.lines().empty());
    // Assigning one later starts it at the entry state.
    auto c = Ctl(kMotion);
    a->runtimeAnimatorController = c;
    // The entry state is already visible here, before any frame has run with the new controller,
    // and the parameter set next is accepted straight away.
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetFloat("speed", 1);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(AnimatorTest, SpeedScalesTime) {
    // The state's own speed multiplies the animator's: 2 x 0.5 = 1, so three frames give 0.3 s of
    // a 1 s clip. An animator speed of 0 then freezes the time where it is.
    auto c = Ctl(R"({"states": [{"name": "S", "clip": {"length": 1, "loop": true}, "speed": 2}]})");
    Animator* a = MakeAnimator(c);
    a->speed = 0.5f;
    Frames(3);
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4);
    a->speed = 0;
    Frames(3);
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4);
}

// ---- events --------------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventsCallOperationsAtTheirTimesAndOnEveryPass) {
    // The events are listed out of time order on purpose, unlike curve keys, which the loader
    // rejects in that form. One function is written with its component name and one without, and
    // both reach the probe.
    auto c = Ctl(R"({
      "states": [{"name": "Spin", "clip": {"length": 1, "loop": true, "events": [
        {"time": 0.5, "function": "AnimProbe.Count", "int": 5},
        {"time": 0, "function": "Say", "string": "start"}
      ]}}]
    })");
    Animator* a = MakeAnimator(c);
    a->gameObject().AddComponent<AnimProbe>()->hits = &hits;
    Frames(20);  // 2 s
    // The times are those of the frame in which an event fired, not the event's own: the one at 0
    // first fires in the frame ending at 0.1 s. After that it fires whenever the loop wraps, at
    // 1.0 s and 2.0 s.
    std::vector<std::pair<std::string, double>> want = {
        {"Say start", 0.1}, {"Count 5", 0.5}, {"Say start", 1.0}, {"Count 5", 1.5}, {"Say start", 2.0}};
    ASSERT_EQ(hits.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(hits[i].what, want[i].first) << i;
        EXPECT_NEAR(hits[i].time, want[i].second, 1e-4) << i;
    }
    // A frame spanning several events fires them in time order.
    hits.clear();
    // Play on the current state starts it again from 0. A single frame of 1 s then covers the
    // start, the event at 0.5 s and the start of the next pass, hence three hits.
    a->Play("Spin");
    Frames(1, 1.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].what, "Say start");
    EXPECT_EQ(hits[1].what, "Count 5");
    EXPECT_EQ(hits[2].what, "Say start");
}

// One long frame passes both events, but Hide puts the object to sleep at 0.5 s, so the Ping at
// 0.6 s must be dropped although its time lies within the same frame.
TEST_F(AnimatorTest, EventThatDeactivatesItsObjectEndsThePass) {
    auto c = Ctl(R"({
      "states": [{"name": "Show", "clip": {"length": 1, "events": [
        {"time": 0.5, "function": "Hide"}, {"time": 0.6, "function": "Ping"}]}}, {"name": "Other"}],
      "entry": "Show"
    })");
    Animator* a = MakeAnimator(c);
    a->gameObject().AddComponent<AnimProbe>()->hits = &hits;
    Frames(1, 1.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].what, "Hide");
    EXPECT_FALSE(a->gameObject().activeSelf());
    // An inactive object's animator leaves the system's count, even when it was put to sleep by
    // its own event in the middle of the pass.
    EXPECT_EQ(engine.GetSystem<AnimatorSystem>().count(), 0);
    Frames(1);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(AnimatorTest, EventMayWakeObjectsThatBringNewEngineSystems) {
    // The event wakes the first particle system of the run while the engine walks its systems;
    // the new system joins without disturbing the walk.
    auto c = Ctl(R"({
      "states": [{"name": "S", "clip": {"length": 1, "events": [{"time": 0.2, "function": "Wake"}]}}]
    })");
    Animator* a = MakeAnimator(c);
    engine.GetSystem<AudioSystem>();  // a system after the animators
    GameObject* dust = engine.activeScene().CreateGameObject("dust");
    // Asleep before the particle system is added, so that adding it does not yet bring in the
    // simulation. The ASSERT below checks this, as the test would prove nothing if the system were
    // already there.
    dust->SetActive(false);
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->rateOverTime = 100;
    auto* probe = a->gameObject().AddComponent<AnimProbe>();
    probe->hits = &hits;
    probe->toActivate = dust;
    ASSERT_EQ(engine.FindSystem<ParticleSimulation>(), nullptr);
    // The event at 0.2 s fires in the second frame. The third gives the woken particle system time
    // to emit, about ten particles at 100 a second.
    Frames(3);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
}

// ---- curves and sprites --------------------------------------------------------------------------

class AnimatorCurveTest : public AnimatorTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as overriding SetUp would otherwise drop its registration.
        AnimatorTest::SetUp();
        for (const char* n : {"frame_a", "frame_b"}) {
            auto s = std::make_unique<Sprite>();
            s->name = n;
            // Resources owns the sprites; the list only remembers them in order, so that
            // sprites[0] is frame_a and sprites[1] is frame_b in the tests.
            sprites.push_back(Resources::Add<Sprite>(n, std::move(s)));
        }
    }
    std::vector<const Sprite*> sprites;
};

TEST_F(AnimatorCurveTest, CurvesWriteTransformAndSpriteColourOfTheTargets) {
    auto c = Ctl(R"({
      "clips": {
        "slide": {"length": 1, "loop": true, "curves": [
          {"property": "Transform.localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]},
          {"path": "Body/Face", "property": "SpriteRenderer.color.a",
           "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}, {"time": 1, "value": 1}]},
          {"path": "Body", "property": "Transform.localScale.y", "keys": [{"time": 0.5, "value": 2}]},
          {"path": "Body", "property": "Transform.localRotation.z",
           "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}
        ], "sprites": [
          {"path": "Body/Face", "keys": [{"time": 0, "sprite": "frame_a"}, {"time": 0.5, "sprite": "frame_b"}]}
        ]},
        "hold": {"length": 1, "curves": [
          {"property": "Transform.localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 4}]}]}
      },
      "states": [{"name": "Slide", "clip": "slide"}, {"name": "Hold", "clip": "hold"}]
    })");
    Animator* a = MakeAnimator(c);
    Transform& root = a->transform();
    // The children match the clip's paths by name, Body and Body/Face below the animator's object.
    // They are created before the first frame because that is when the targets are looked up.
    GameObject* body = engine.activeScene().CreateGameObject("Body", &root);
    GameObject* face = engine.activeScene().CreateGameObject("Face", &body->transform());
    auto* sr = face->AddComponent<SpriteRenderer>();
    sr->color = {0.2f, 0.4f, 0.6f, 1};

    // At 0.4 s the root has gone 0.4 x 10 = 4 and the rotation 0.4 x 90 = 36. Alpha falls from 1
    // to 0 in 0.5 s, so it stands at 1 - 0.8 = 0.2.
    Frames(4);  // 0.4 s
    EXPECT_NEAR(root.localPosition().x, 4, 1e-4);
    EXPECT_NEAR(sr->color.a, 0.2f, 1e-4);
    EXPECT_EQ(sr->color.r, 0.2f);  // other channels untouched
    EXPECT_EQ(sr->sprite, sprites[0]);
    EXPECT_EQ(body->transform().localScale().y, 2);  // a single key holds everywhere
    EXPECT_NEAR(body->transform().localRotation(), 36, 1e-3);
    Frames(2);  // 0.6 s
    // The same value as before but on the way up: at 0.6 s alpha has covered 0.1 s of the 0.5 s
    // from 0 back to 1. Sprite keys do not blend, so the picture has simply changed at 0.5 s.
    EXPECT_NEAR(sr->color.a, 0.2f, 1e-4);
    EXPECT_EQ(sr->sprite, sprites[1]);
    Frames(6);  // 1.2 s: wrapped
    EXPECT_NEAR(root.localPosition().x, 2, 1e-3);
    EXPECT_EQ(sr->sprite, sprites[0]);

    // Hold animates only y. Leaving Slide does not put x back, so it keeps the 2 it had when the
    // loop stood at 0.2 s.
    a->Play("Hold");
    Frames(25);  // past its end: the last value holds
    EXPECT_NEAR(root.localPosition().y, 4, 1e-5);
    EXPECT_NEAR(root.localPosition().x, 2, 1e-3);  // no longer animated
}

// Targets are looked up one by one: the two curves without a renderer are skipped and the third
// still writes its 3. The warnings call the clip S because an inline clip goes by the name of its
// state.
TEST_F(AnimatorCurveTest, MissingTargetIsLoggedOnceAndSkipped) {
    LogCapture log;
    auto c = Ctl(R"({
      "states": [{"name": "S", "clip": {"length": 1, "loop": true, "curves": [
        {"path": "Ghost", "property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 0}]},
        {"property": "SpriteRenderer.color.g", "keys": [{"time": 0, "value": 0.5}]},
        {"property": "Transform.localPosition.x", "keys": [{"time": 0, "value": 3}]}
      ]}}]
    })");
    Animator* a = MakeAnimator(c);
    Frames(3);
    // Entering the state again repeats the lookup, which fails again. The counts below show that
    // the second failure is not logged a second time.
    a->Play("S");
    Frames(3);
    EXPECT_EQ(a->transform().localPosition().x, 3);
    EXPECT_EQ(
        log.Count("Animator on 'rabbit': clip 'S' animates SpriteRenderer.color.a of 'Ghost', which has no "
                  "such component"),
        1);
    EXPECT_EQ(
        log.Count(
            "Animator on 'rabbit': clip 'S' animates SpriteRenderer.color.g of the object itself, which "
            "has no such component"),
        1);
    // The renderer arrives later: the next entry into the state finds it.
    auto* sr = a->gameObject().AddComponent<SpriteRenderer>();
    a->Play("S");
    Frames(1);
    EXPECT_EQ(sr->color.g, 0.5f);
}

TEST_F(AnimatorCurveTest, BindingHookTakesNewProperties) {
    // Another module (the interface) plugs its own property in by name.
    struct Gauge final : Component {
        float level = 0;
    };
    // Registration has to come before the controller is loaded, since the loader rejects property
    // names it does not know.
    AnimationBindings::RegisterFloat<Gauge>("Gauge.level", [](Gauge& g, float v) { g.level = v; });
    auto c = Ctl(R"({
      "states": [{"name": "S", "clip": {"length": 1, "curves": [
        {"path": "G", "property": "Gauge.level", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}}]
    })");
    Animator* a = MakeAnimator(c);
    auto* g = engine.activeScene().CreateGameObject("G", &a->transform())->AddComponent<Gauge>();
    Frames(3);
    // The curve runs from 0 to 1 over 1 s, so three frames give 0.3, written through the
    // registered function into the child's component.
    EXPECT_NEAR(g->level, 0.3f, 1e-4);
}

TEST_F(AnimatorCurveTest, ReplacedEnginePropertyWritesThroughTheReplacement) {
    // The engine's own properties write through plain functions; a module that replaces one by
    // name must get its own behaviour, not the engine's plain writer.
    const char* name = "SpriteRenderer.color.g";
    // Copied by value, not kept as a pointer, because registering under the same name replaces the
    // entry and the original is needed again at the end.
    const AnimationBindings::Property engineOwn = *AnimationBindings::Find(name);
    AnimationBindings::Property doubled;
    // Reusing the engine's lookup keeps the target a SpriteRenderer, which the static_cast in the
    // new writer relies on.
    doubled.find = engineOwn.find;
    doubled.setFloat = [](Component& c, float v) { static_cast<SpriteRenderer&>(c).color.g = 2 * v; };
    AnimationBindings::Register(name, doubled);
    auto c = Ctl(R"({
      "states": [{"name": "S", "clip": {"length": 1, "curves": [
        {"property": "SpriteRenderer.color.g", "keys": [{"time": 0, "value": 0.25}, {"time": 1, "value": 0.25}]}]}}]
    })");
    Animator* a = MakeAnimator(c);
    auto* sr = a->gameObject().AddComponent<SpriteRenderer>();
    Frames(1);
    // The keys hold 0.25 throughout, so 0.5 can only come from the doubling writer and 0.25 only
    // from the engine's own.
    EXPECT_EQ(sr->color.g, 0.5f);
    AnimationBindings::Register(name, engineOwn);  // the engine's again, plain writer and all
    // The writer is chosen when a state is entered. Playing the state again therefore picks up the
    // restored one, although the controller was loaded while the replacement was registered.
    a->Play("S");
    Frames(1);
    EXPECT_EQ(sr->color.g, 0.25f);
}

}  // namespace

// ---- far from the view ---------------------------------------------------------------------------

class AnimatorFarTest : public AnimatorCurveTest {
protected:
    // The camera stays at the origin, where objects placed at 0 or 10 are in view and those at 1e5
    // are far outside it. Without a camera there would be no view to be far from.
    void SetUp() override {
        AnimatorCurveTest::SetUp();
        GameObject* cam = engine.activeScene().CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 100;
    }
    // An animator with a sprite and an event probe on its object, at `x` world units.
    Animator* Placed(const AnimatorController* c, float x, const char* name) {
        Animator* a = MakeAnimator(c, name);
        a->transform().SetPosition({x, 0, 0});
        // White and opaque to begin with, so a channel that nothing has written still reads 1 and
        // is easy to tell from an animated one.
        a->gameObject().AddComponent<SpriteRenderer>()->color = {1, 1, 1, 1};
        a->gameObject().AddComponent<AnimProbe>()->hits = &hits;
        return a;
    }
    // Dereferences without a check, so it is meant for animators made by Placed, which gives each
    // one a renderer.
    static const SpriteRenderer& Picture(const Animator* a) {
        return *a->gameObject().GetComponent<SpriteRenderer>();
    }
    // Compares exactly and without a tolerance: a picture written late has to be the same as one
    // written every frame, not merely close to it.
    static void ExpectSamePicture(const Animator* a, const Animator* b) {
        const Color ca = Picture(a).color, cb = Picture(b).color;
        EXPECT_EQ(ca.r, cb.r);
        EXPECT_EQ(ca.g, cb.g);
        EXPECT_EQ(ca.a, cb.a);
        EXPECT_EQ(Picture(a).sprite, Picture(b).sprite);
    }
    // Lets a test ask for the step before drawing without running a frame, so a picture can be
    // brought up to date while no animation time passes.
    void PrepareDraw() { engine.GetSystem<AnimatorSystem>().PrepareDraw(); }
};

// Pulse writes alpha and the sprite, while Tint writes only green. After the switch, alpha and
// sprite keep whatever Pulse left, so an animator that skipped Pulse's last writes would look
// different from one that made them.
const char* kFade = R"({
  "parameters": [{"name": "go", "type": "trigger"}],
  "clips": {
    "pulse": {"length": 1, "loop": true,
      "curves": [{"property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}],
      "sprites": [{"keys": [{"time": 0, "sprite": "frame_a"}, {"time": 0.5, "sprite": "frame_b"}]}],
      "events": [{"time": 0.5, "function": "Ping"}]},
    "tint": {"length": 1, "curves": [
      {"property": "SpriteRenderer.color.g", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}
  },
  "states": [{"name": "Pulse", "clip": "pulse"}, {"name": "Tint", "clip": "tint"}],
  "transitions": [{"from": "Pulse", "to": "Tint", "conditions": [{"parameter": "go"}]}]
})";

TEST_F(AnimatorFarTest, FarAwayOnlyThePictureWaitsAndItIsTheSameOnceSeen) {
    auto c = Ctl(kFade);
    Animator* near = Placed(c, 0, "near");
    Animator* far = Placed(c, 1e5f, "far");
    Frames(7);  // 0.7 s
    // Its time, state and events go on exactly...
    EXPECT_EQ(far->normalizedTime(), near->normalizedTime());
    ASSERT_EQ(hits.size(), 2u);  // both pinged at 0.5 s
    EXPECT_EQ(hits[0].what, "Ping");
    EXPECT_EQ(hits[1].what, "Ping");
    // ...but its curves and sprite frames are not written while nothing can see them.
    EXPECT_EQ(Picture(far).color.a, 1.0f);
    EXPECT_EQ(Picture(far).sprite, nullptr);
    PrepareDraw();  // still far: still left out
    EXPECT_EQ(Picture(far).color.a, 1.0f);

    far->transform().SetPosition({10, 0, 0});
    PrepareDraw();  // a jump of the camera or of the object: written before the picture is drawn
    ExpectSamePicture(far, near);

    // A state change while far keeps the old state's last picture, as a watched animator shows it.
    far->transform().SetPosition({1e5f, 0, 0});
    // Two more frames out of view take Pulse to 0.9 s, while the last picture written for the far
    // one was that of 0.7 s. Alpha has meanwhile gone from 0.3 to 0.1, and that change must not be
    // lost with the state.
    Frames(2);
    near->SetTrigger("go");
    far->SetTrigger("go");
    Frames(3);
    EXPECT_TRUE(far->IsInState("Tint"));
    far->transform().SetPosition({10, 0, 0});
    // Has to write two things for the far one: the last alpha and sprite of Pulse, which is no
    // longer playing, and the green of Tint at its present time.
    PrepareDraw();
    ExpectSamePicture(far, near);
    Frames(1);  // and from then on it is written every frame again
    ExpectSamePicture(far, near);
}

// Out of view, a curve may be skipped only if nothing but the picture depends on it. A transform
// that carries a collider matters to physics too, so it has to be written wherever it is.
TEST_F(AnimatorFarTest, CurvesThatMoveACollidersTransformAreWrittenEvenFarAway) {
    auto c = Ctl(R"({"states": [{"name": "Slide", "clip": {"length": 1, "loop": true, "curves": [
      {"property": "Transform.localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}]}}]})");
    struct Case {
        const char* what;
        bool collider;
        float expectedY;  // after 0.6 s
    };
    const Case cases[] = {{"a bare transform only shows: left out", false, 0.0f},
                          {"a collider rides on it: physics sees it move", true, 6.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Animator* a = MakeAnimator(c, k.what);
        GameObject* slider = &a->gameObject();
        if (k.collider) slider->AddComponent<BoxCollider2D>()->size = {10, 10};
        Frames(1);  // binds (the first pass finds its targets)
        // Also puts y back to 0, wiping out what the first frame wrote. The clip does not animate
        // x, so the object stays out of view for the rest of the case.
        slider->transform().SetLocalPosition({1e5f, 0, 0});
        // With the first frame this makes 0.6 s, so a written curve stands at 0.6 x 10 = 6 and a
        // skipped one at the 0 set above.
        Frames(5);
        EXPECT_NEAR(slider->transform().localPosition().y, k.expectedY, 1e-4f);
        // Takes this case's animator out of play, so the next case runs with its own alone.
        slider->SetActive(false);
    }
}

TEST_F(AnimatorTest, AQuietStateCountsTimeAsAFullPassDoesAndAnswersTheNextParameterAtOnce) {
    // "Idle" has no events and no exit times: an animator left alone there only counts time; one
    // whose parameters keep changing takes the full pass every frame. Both agree to the last bit.
    auto c = Ctl(R"({
      "parameters": [{"name": "go", "type": "bool"}, {"name": "noise", "type": "float"}],
      "states": [{"name": "Idle", "clip": {"length": 0.7, "loop": true}}, {"name": "Run"}],
      "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "go", "mode": "true"}]}]
    })");
    Animator* busy = MakeAnimator(c, "busy");
    Animator* left = MakeAnimator(c, "left alone");
    // Equality without a tolerance means that both have to build up the same rounding. Adding 1000
    // frame lengths one by one does not in general give the same float as one multiplication by
    // 1000.
    for (int i = 0; i < 1000; ++i) {
        busy->SetFloat("noise", static_cast<float>(i));
        engine.RunFrame(kFixedDeltaTime);
    }
    EXPECT_EQ(left->normalizedTime(), busy->normalizedTime());
    // Normalized time counts whole passes and does not wrap at 1: more than 20 passes of the 0.7 s
    // clip. This also rules out two animators that agree because neither of them moved.
    EXPECT_GT(left->normalizedTime(), 20.0f);
    // The shortcut has to end with the first parameter change, in the very next frame. The busy
    // one stays in Idle, since parameters belong to each animator even when the controller is
    // shared.
    left->SetBool("go", true);
    engine.RunFrame(kFixedDeltaTime);
    EXPECT_TRUE(left->IsInState("Run"));
    EXPECT_TRUE(busy->IsInState("Idle"));
}

// ---- asleep far from the view --------------------------------------------------------------------

namespace {

// One animator's story, frame by frame: its state after each pass and the events it fired.
struct Story {
    // One entry per frame, so comparing two lists finds a switch that comes even one frame early
    // or late.
    std::vector<std::string> states;
    std::vector<Hit> hits;
};

// A machine that walks through the shapes a far animator meets: a quiet looping idle with a
// picture curve (where it sleeps), a state with events on a loop, one left at its exit time, a
// state entered by a parameter set while far.
const char* kRounds = R"({
  "parameters": [{"name": "go", "type": "trigger"}, {"name": "tired", "type": "bool"},
                 {"name": "laps", "type": "int"}, {"name": "pace", "type": "float"}],
  "clips": {
    "idle": {"length": 0.7, "loop": true, "sprites": [
      {"keys": [{"time": 0, "sprite": "frame_a"}, {"time": 0.35, "sprite": "frame_b"}]}]},
    "run": {"length": 0.4, "loop": true,
      "curves": [{"property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 1}, {"time": 0.4, "value": 0}]}],
      "events": [{"time": 0, "function": "Ping"}, {"time": 0.25, "function": "Count", "int": 1}]},
    "hop": {"length": 0.3, "events": [{"time": 0.3, "function": "Say", "string": "landed"}]},
    "rest": {"length": 1.1, "loop": true}
  },
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run", "speed": 1.5},
             {"name": "Hop", "clip": "hop"}, {"name": "Rest", "clip": "rest", "speed": 0.75}],
  "entry": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "go"}]},
    {"from": "Run", "to": "Hop", "hasExitTime": true, "exitTime": 2.5},
    {"from": "Hop", "to": "Rest", "hasExitTime": true, "exitTime": 1},
    {"from": "Rest", "to": "Idle", "conditions": [{"parameter": "tired", "mode": "false"}]},
    {"from": "Rest", "to": "Run", "conditions": [{"parameter": "laps", "mode": "greater", "value": 2}]},
    {"from": "Idle", "to": "Rest", "conditions": [{"parameter": "pace", "mode": "less", "value": -1}]}
  ]
})";

}  // namespace

TEST_F(AnimatorFarTest, AnAnimatorAsleepFarAwayFiresAndSwitchesOnTheSameFramesAsOneInView) {
    auto c = Ctl(kRounds);
    // What game code does to both animators, and on which frame.
    struct Act {
        // Applied before the frame with this number runs, so the change is answered within that
        // same frame.
        int frame;
        std::function<void(Animator&)> act;
    };
    struct Case {
        const char* what;
        int frames;
        std::vector<Act> acts;
    };
    // In the second case go leads to Run, which leaves after 2.5 passes of 0.4 s at speed 1.5,
    // about 0.67 s, and Hop adds 0.3 s. Setting tired one frame after the trigger then holds the
    // machine in Rest until frame 400. The empty act at frame 1199 changes nothing but still makes
    // the loop read both times, just before the trigger.
    const std::vector<Case> cases = {
        {"left alone in a quiet loop, past the frame lengths kept for sleepers", 2600, {}},
        {"a trigger set while far: events on a loop, an exit time, a bool back to the quiet loop",
         700,
         {{200, [](Animator& a) { a.SetTrigger("go"); }},
          {201, [](Animator& a) { a.SetBool("tired", true); }},
          {400, [](Animator& a) { a.SetBool("tired", false); }}}},
        {"an int and a float set while far, after a sleep of over a thousand frames",
         1900,
         {{1300, [](Animator& a) { a.SetFloat("pace", -2); }},
          {1301, [](Animator& a) { a.SetFloat("pace", 0); }},
          {1302, [](Animator& a) { a.SetInteger("laps", 3); }},
          {1500, [](Animator& a) { a.SetInteger("laps", 0); }},
          {1501, [](Animator& a) { a.SetBool("tired", false); }}}},
        {"its speed changed while far, then frozen and let go again",
         1500,
         {{700, [](Animator& a) { a.speed = 0.6f; }},
          {900, [](Animator& a) { a.speed = 0; }},
          {1000, [](Animator& a) { a.speed = 2; }},
          {1199, [](Animator&) {}},
          {1200, [](Animator& a) { a.SetTrigger("go"); }}}},
        {"Play while far, at half the clip, and reads of its time",
         600,
         {{100, [](Animator& a) { a.Play("Run", 0.5f); }},
          {300, [](Animator& a) { EXPECT_GE(a.normalizedTime(), 0.0f); }}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Hit> nearHits, farHits;
        Animator* near = Placed(c, 0, "near");
        Animator* far = Placed(c, 1e5f, "far");
        // Placed connects all probes to one shared list. Separate lists are needed here so that
        // the events of the two animators can be compared entry by entry.
        near->GetComponent<AnimProbe>()->hits = &nearHits;
        far->GetComponent<AnimProbe>()->hits = &farHits;
        Story seen, unseen;
        // Starts at the full count and keeps the lowest number of awake animators seen. If it
        // never drops, the far animator took the full pass in every frame, and the comparisons
        // would say nothing about sleeping.
        int leastAwake = engine.GetSystem<AnimatorSystem>().count();
        std::vector<float> nearTimes, farTimes;  // read right after each act
        // The frame lengths vary: frame 3 lasts 0.0331 s and frame 4 lasts 1/60 + 0.0028 s. An
        // animator that slept through them cannot catch up by multiplying one length by the number
        // of frames.
        for (int f = 0; f < k.frames; ++f) {
            for (const Act& a : k.acts)
                if (a.frame == f) {
                    a.act(*near);
                    a.act(*far);
                    // Read before the next frame runs, so a sleeping animator has to answer with
                    // the time it would have reached awake, not with the time at which it fell
                    // asleep.
                    nearTimes.push_back(near->normalizedTime());
                    farTimes.push_back(far->normalizedTime());
                }
            // Frame lengths of a window: never quite the same twice.
            engine.RunFrame(f % 7 == 3 ? 0.0331f : 1.0f / 60 + 0.0007f * static_cast<float>(f % 5));
            leastAwake = std::min(leastAwake, engine.GetSystem<AnimatorSystem>().awakeCount());
            seen.states.push_back(near->currentStateName());
            unseen.states.push_back(far->currentStateName());
        }
        EXPECT_EQ(seen.states, unseen.states);
        EXPECT_EQ(nearTimes, farTimes);  // to the last bit
        // Stops the test on a different number of events, as the loop indexes both lists by the
        // length of the first.
        ASSERT_EQ(nearHits.size(), farHits.size());
        for (size_t i = 0; i < nearHits.size(); ++i) {
            EXPECT_EQ(nearHits[i].what, farHits[i].what) << i;
            EXPECT_EQ(nearHits[i].time, farHits[i].time) << i;
        }
        EXPECT_EQ(near->normalizedTime(), far->normalizedTime());  // to the last bit
        EXPECT_LT(leastAwake, engine.GetSystem<AnimatorSystem>().count()) << "the far one never slept";
        // Brought into view, it shows what the one in view shows.
        far->transform().SetPosition({10, 0, 0});
        engine.RunFrame(1.0f / 60);
        ExpectSamePicture(far, near);
        // The hit lists end with this round of the loop while the probes still point at them.
        // Inactive animators fire nothing more, and they also leave the count that the next case
        // starts from.
        near->gameObject().SetActive(false);
        far->gameObject().SetActive(false);
    }
}

TEST_F(AnimatorFarTest, ASleeperWakesWhenTheViewOrItsObjectComesNearAndKeepsItsPlaceInTheOrder) {
    auto c = Ctl(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "clips": {"idle": {"length": 0.5, "loop": true, "sprites": [
        {"keys": [{"time": 0, "sprite": "frame_a"}, {"time": 0.25, "sprite": "frame_b"}]}]},
        "say": {"length": 0.1, "events": [{"time": 0, "function": "Ping"}]}},
      "states": [{"name": "Idle", "clip": "idle"}, {"name": "Say", "clip": "say"}],
      "transitions": [{"from": "Idle", "to": "Say", "conditions": [{"parameter": "go"}]}]
    })");
    auto& system = engine.GetSystem<AnimatorSystem>();
    Animator* first = Placed(c, 1e5f, "first");
    Animator* second = Placed(c, 0, "second");
    Animator* third = Placed(c, -1e5f, "third");
    Animator* watcher = Placed(c, 0, "watcher");
    // Long enough for both far animators to fall asleep, which leaves the second one and the
    // watcher awake.
    Frames(3);
    EXPECT_EQ(system.awakeCount(), 2) << "the two far ones sleep";
    // Set while asleep, in the reverse order: events still come in the order they became active.
    hits.clear();
    third->SetTrigger("go");
    second->SetTrigger("go");
    first->SetTrigger("go");
    Frames(1);
    ASSERT_EQ(hits.size(), 3u);
    // Hits are added as they fire, so equal times for the first and the last mean that all three
    // events came in the same frame. The two sleepers lose no frame to waking up.
    EXPECT_EQ(hits[0].time, hits[2].time);
    Frames(20);  // Say has no way back
    EXPECT_TRUE(first->IsInState("Say"));

    // A sleeper whose object is moved into view draws that very frame, as one in view does.
    Animator* moved = Placed(c, 2e5f, "moved");
    Frames(40);
    EXPECT_LT(system.awakeCount(), system.count());
    moved->transform().SetPosition({0, 0, 0});
    Frames(1);
    // Only the pictures can be compared here: the moved animator was created 24 frames after the
    // watcher, so their normalized times differ.
    ExpectSamePicture(moved, watcher);
    // One moving far from the view every frame (a barrel rolling off screen) sleeps on, and is
    // woken where it is when it rolls into view.
    Animator* rolling = Placed(c, 4e5f, "rolling");
    Animator* beside = Placed(c, 0, "beside");  // in view all along
    Frames(40);
    // Taken after 40 frames, when the rolling one has fallen asleep, as the number to hold while
    // it moves.
    const int awake = system.awakeCount();
    // Thirty steps of 10 units take it from 400000 to 399700, which is still far out of view.
    // Being moved must not wake it by itself, or an object that moves all the time would gain
    // nothing from sleeping.
    for (int i = 1; i <= 30; ++i) {
        rolling->transform().SetPosition({4e5f - 10.0f * static_cast<float>(i), 0, 0});
        Frames(1);
        EXPECT_EQ(system.awakeCount(), awake);
    }
    rolling->transform().SetPosition({3, 0, 0});
    Frames(1);
    // Exactly one more: coming into view wakes the animator concerned and leaves the other
    // sleepers alone.
    EXPECT_EQ(system.awakeCount(), awake + 1);
    ExpectSamePicture(rolling, beside);
    // Both were created between the same two frames, so besides the picture even the time has to
    // match exactly after the long sleep.
    EXPECT_EQ(rolling->normalizedTime(), beside->normalizedTime());
    // And one the camera comes to, beside one that was in view all along.
    Animator* waiting = Placed(c, 3e5f, "waiting");
    Animator* twin = Placed(c, 0, "twin");
    Frames(33);
    EXPECT_LT(system.awakeCount(), system.count());
    // Nothing touches the waiting animator itself; only the view changes, and that has to be
    // enough to wake it. The twin is moved along with the camera so that it stays in view and
    // remains a valid comparison.
    Camera::main()->transform().SetPosition({3e5f, 0, -10});
    twin->transform().SetPosition({3e5f + 5, 0, 0});
    Frames(1);
    ExpectSamePicture(waiting, twin);
    EXPECT_EQ(waiting->normalizedTime(), twin->normalizedTime());
}
