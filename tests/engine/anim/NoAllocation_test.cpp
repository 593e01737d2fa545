// Counts heap allocations while frames run: animators, particle systems and audio sources in
// steady play must not allocate. The global allocation functions of this test program are
// counting ones (tools/alloccount; they count only while a counter is armed).

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SpriteRenderer.h"

namespace {

using namespace engine;

/// Counts the allocations made while it is armed.
class AllocationCounter {
public:
    // The object holds no count of its own: both calls go to alloccount, so two counters would act
    // on the same state.
    void Start() { alloccount::Start(); }
    long Stop() { return alloccount::Stop(); }
};

// Shows that the counter sees allocations at all; without this, the zero expected by the next test
// could also come from a counter that misses everything.
TEST(NoAllocation, CounterSeesAllocations) {
    AllocationCounter counter;
    counter.Start();
    auto* p = new int(3);
    // A hundred characters do not fit in the buffer inside a std::string, so this is the second
    // allocation after the int.
    std::string s(100, 'x');
    long n = counter.Stop();
    delete p;
    EXPECT_EQ(n, 2);
}

TEST(NoAllocation, RunningAnimatorsEmittersAndSourcesDoNotAllocate) {
    animtest::RegisterForTests();
    std::string error;
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "run", "type": "bool"}, {"name": "speed", "type": "float"},
                     {"name": "hop", "type": "trigger"}],
      "clips": {
        "idle": {"length": 0.5, "loop": true, "curves": [
          {"property": "Transform.localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 1.1},
                                                         {"time": 0.5, "value": 1}]}],
          "events": [{"time": 0.25, "function": "Quiet"}]},
        "run": {"length": 0.3, "loop": true, "curves": [
          {"path": "Body", "property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0.5}]},
          {"property": "Transform.localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 3}]}]},
        "hop": {"length": 0.2, "events": [{"time": 0.1, "function": "AnimProbe.Quiet"}]}
      },
      "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}, {"name": "Hop", "clip": "hop"}],
      "transitions": [
        {"from": "Any State", "to": "Hop", "conditions": [{"parameter": "hop"}]},
        {"from": "Hop", "to": "Run", "hasExitTime": true, "exitTime": 1},
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "true"}]},
        {"from": "Run", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
         "conditions": [{"parameter": "run", "mode": "false"}]}
      ]
    })",
                                       "steady", "steady.json", error);
    ASSERT_TRUE(c) << error;
    AudioClip clip;
    clip.name = "blip";
    clip.length = 0.25f;
    // Declared after the controller and the clip, so it is destroyed before them; the animators
    // and sources in its scene hold plain pointers to both.
    Engine e;  // the silent backend: the engine side of audio is what is measured

    std::vector<Animator*> animators;
    std::vector<ParticleSystem*> emitters;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = e.activeScene().CreateGameObject("actor" + std::to_string(i));
        go->AddComponent<animtest::AnimProbe>();
        // The run clip's alpha curve has the path "Body", so the child needs this name and a
        // SpriteRenderer.
        e.activeScene().CreateGameObject("Body", &go->transform())->AddComponent<SpriteRenderer>();
        auto* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = c.get();
        animators.push_back(a);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->maxParticles = 64;
        ps->rateOverTime = 40;
        ps->bursts = {{0.1f, 5}};
        ps->duration = 0.7f;
        ps->gravity = {0, -30};
        ps->spreadAngle = 90;
        emitters.push_back(ps);
        auto* src = go->AddComponent<AudioSource>();
        src->clip = &clip;
        sources.push_back(src);
    }
    e.RunFor(1.0f);  // warm up: every buffer reaches its working size

    AllocationCounter counter;
    // Armed only after the setup and the warm-up, which may allocate freely.
    counter.Start();
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i];
            // The value flips every 40 frames and neighbours hold opposite values: at frame 0
            // actor 0 runs and actor 1 does not, at frame 40 they swap.
            a->SetBool("run", (frame / 40 + i) % 2 == 0);
            a->SetFloat("speed", static_cast<float>(frame % 17));
            // Adding i staggers the actors: actor 0 hops at frames 0, 90, 180, actor 1 at 89, 179
            // and so on.
            if ((frame + i) % 90 == 0) a->SetTrigger("hop");
            // Plays come 45 frames (0.75 s) apart and the clip lasts 0.25 s, so the counted frames
            // include sounds that start and sounds that run out.
            if ((frame + i) % 45 == 0) sources[i]->Play();
            sources[i]->volume = (frame % 30) / 30.0f;
            // Each emitter is stopped for 50 frames out of 200, so stopping, dying out and
            // restarting are measured too.
            if ((frame + i) % 200 == 0) emitters[i]->Stop();
            if ((frame + i) % 200 == 50) emitters[i]->Play();
        }
        e.RunFrame(1.0f / 60);
    }
    // Read before the expectations, so that nothing they allocate is counted.
    long allocations = counter.Stop();
    EXPECT_EQ(allocations, 0);
    // The frames did real work.
    int particles = 0;
    // Guards against a zero count that comes from idle emitters.
    for (auto* ps : emitters) particles += ps->particleCount();
    EXPECT_GT(particles, 0);
    // The last frame is 599, and 599 = 35 * 17 + 4, so the value is 4.
    EXPECT_EQ(animators[0]->GetFloat("speed"), 599 % 17);
}

}  // namespace
