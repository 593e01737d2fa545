// Animation, particle and audio-model cost per frame, headless: many animators running a
// controller with curves, sprite-free tracks, events and transitions, many emitters, and sources
// replaying short clips. Prints the time per frame, the simulated-to-real-time ratio and the heap
// allocations per frame in steady play (which must be 0).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchTable.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Receives the run clip's event: main registers Step under the same name as the event's "function"
// in kController, so the two strings must stay equal.
class Footstep final : public Behaviour {
public:
    void Step() { ++steps; }
    long steps = 0;
};

// The states form a cycle that drive keeps turning: the hop trigger enters Hop from any state, Hop
// goes on to Fall at its exit time, Fall to Run once ySpeed is above -0.1, and Run to Idle when
// run is false. The path "Body" names the child object RunCase gives each actor.
const char* kController = R"({
  "parameters": [{"name": "run", "type": "bool"}, {"name": "ySpeed", "type": "float"},
                 {"name": "hop", "type": "trigger"}],
  "clips": {
    "idle": {"length": 0.5, "loop": true, "curves": [
      {"property": "Transform.localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 1.1},
                                                     {"time": 0.5, "value": 1}]}]},
    "run": {"length": 0.3, "loop": true, "curves": [
      {"path": "Body", "property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0.5}]},
      {"path": "Body", "property": "Transform.localRotation.z", "keys": [{"time": 0, "value": -5}, {"time": 0.15, "value": 5},
                                                                        {"time": 0.3, "value": -5}]}],
      "events": [{"time": 0.1, "function": "Step"}]},
    "hop": {"length": 0.2},
    "fall": {"length": 1, "loop": true}
  },
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}, {"name": "Hop", "clip": "hop"},
             {"name": "Fall", "clip": "fall"}],
  "transitions": [
    {"from": "Any State", "to": "Hop", "conditions": [{"parameter": "hop"}]},
    {"from": "Hop", "to": "Fall", "hasExitTime": true, "exitTime": 1},
    {"from": "Fall", "to": "Run", "conditions": [{"parameter": "ySpeed", "mode": "greater", "value": -0.1}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "true"}]},
    {"from": "Run", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
     "conditions": [{"parameter": "run", "mode": "false"}]}
  ]
})";

// The time is a mean over the measured frames, while particles is the number alive after the last
// frame, not an average.
struct Result {
    double usPerFrame = 0;
    long allocations = 0;
    int particles = 0;
};

// Runs `frames` frames of a scene with the given numbers of animated actors, emitters and sources.
Result RunCase(const AnimatorController& controller, int animators, int emitters, int sources, int frames) {
    const float dt = 1.0f / 60;
    // Declared before the engine so that it is destroyed after it, since the sources hold a
    // pointer to this clip.
    AudioClip clip;
    clip.name = "blip";
    clip.length = 0.3f;

    Engine e;
    std::vector<Animator*> as;
    std::vector<ParticleSystem*> ps;
    std::vector<AudioSource*> ss;
    for (int i = 0; i < animators; ++i) {
        GameObject* go = e.activeScene().CreateGameObject("actor" + std::to_string(i));
        go->AddComponent<Footstep>();
        // The child must be called "Body" and carry a SpriteRenderer, because the run clip's
        // curves address its colour and rotation by that path.
        e.activeScene().CreateGameObject("Body", &go->transform())->AddComponent<SpriteRenderer>();
        auto* a = go->AddComponent<Animator>();
        // All animators share one controller through a plain pointer, so the caller must keep it
        // alive for the whole case.
        a->runtimeAnimatorController = &controller;
        as.push_back(a);
    }
    for (int i = 0; i < emitters; ++i) {
        auto* p =
            e.activeScene().CreateGameObject("dust" + std::to_string(i))->AddComponent<ParticleSystem>();
        // With 30 particles a second living at most 1 s, about 30 come from the rate, and a burst
        // of 8 makes 38, so the cap of 50 leaves room.
        p->maxParticles = 50;
        p->rateOverTime = 30;
        p->bursts = {{0.2f, 8}};
        p->duration = 1;
        p->startLifetime = {0.5f, 1.0f};
        p->spreadAngle = 60;
        p->gravity = {0, -40};
        ps.push_back(p);
    }
    for (int i = 0; i < sources; ++i) {
        auto* s = e.activeScene().CreateGameObject("voice" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = &clip;
        ss.push_back(s);
    }
    // These 60 frames run before the counter starts, so that what the first frames allocate stays
    // out of the steady-play figure.
    e.RunFor(1.0f, dt);  // warm up

    auto drive = [&](int frame) {
        for (size_t i = 0; i < as.size(); ++i) {
            // The phase shifts by one for each actor, so they don't all change state together.
            // Actor 0 stands in frames 0 to 49 and runs in 50 to 149; actor 1 runs from frame 0 to
            // 99 and then stands for 50.
            as[i]->SetBool("run", (frame / 50 + static_cast<int>(i)) % 3 != 0);
            // A sawtooth from -20 to 19 over 40 frames, so that Fall's condition of more than -0.1
            // holds in half of them.
            as[i]->SetFloat("ySpeed", static_cast<float>((frame + static_cast<int>(i)) % 40 - 20));
            if ((frame + static_cast<int>(i)) % 120 == 0) as[i]->SetTrigger("hop");
        }
        for (size_t i = 0; i < ss.size(); ++i)
            if ((frame + static_cast<int>(i)) % 25 == 0) ss[i]->Play();
    };

    Result r;
    alloccount::Start();
    auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        drive(f);
        e.RunFrame(dt);
    }
    // The clock is read before the counter stops, which keeps the counter's own work out of the
    // time.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.allocations = alloccount::Stop();
    r.usPerFrame = seconds / frames * 1e6;
    for (auto* p : ps) r.particles += p->particleCount();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "bench_anim [animators [emitters]]: 3600 frames of 1/60 s of an empty engine, of animators\n"
            "(default 300) whose parameters change as they run, of particle emitters (default 60), and\n"
            "of all together with 20 sound sources. Prints the cost of a frame, per animator and per\n"
            "particle, how much faster than real time it all runs, and the heap allocations in steady\n"
            "play.\nGoal: no heap allocation in steady play.\n");
        return 0;
    }
    // atoi returns 0 for text that is not a number, so such an argument is turned down by the
    // check for positive counts.
    const int animators = argc > 1 ? std::atoi(argv[1]) : 300;
    const int emitters = argc > 2 ? std::atoi(argv[2]) : 60;
    if (animators <= 0 || emitters <= 0) {
        std::fprintf(stderr, "bench_anim: the counts of animators and emitters must be positive\n");
        return 2;
    }
    const int sources = 20;
    const int frames = 3600;
    Log::SetConsoleEnabled(false);
    // Both registrations go into the global registry, so they serve the separate engine that each
    // RunCase call creates.
    RegisterAnimationModule(TypeRegistry::Global());
    TypeRegistry::Global().Register<Footstep>("Footstep").method("Step", &Footstep::Step);
    std::string error;
    auto controller = AnimatorController::Parse(kController, "bench", "bench.json", error);
    if (!controller) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The empty case is the baseline subtracted below: with 3 us empty and 12 us for 300
    // animators, one animator costs 0.03 us.
    Result empty = RunCase(*controller, 0, 0, 0, frames);
    Result anim = RunCase(*controller, animators, 0, 0, frames);
    Result dust = RunCase(*controller, 0, emitters, 0, frames);
    Result all = RunCase(*controller, animators, emitters, sources, frames);
    // 3600 frames stand for 60 s of play; at 100 us a frame they take 0.36 s, which prints as
    // 167x.
    double simulated = frames / 60.0;
    std::printf("bench_anim: %d frames of 1/60 s\n", frames);
    std::printf("  empty engine frame:           %8.2f us\n", empty.usPerFrame);
    std::printf("  %4d animators:               %8.2f us/frame  (%.3f us per animator)\n", animators,
                anim.usPerFrame, (anim.usPerFrame - empty.usPerFrame) / animators);
    std::printf("  %4d emitters, %5d particles: %7.2f us/frame  (%.4f us per particle)\n", emitters,
                dust.particles, dust.usPerFrame,
                (dust.usPerFrame - empty.usPerFrame) / std::max(1, dust.particles));
    std::printf("  all together + %d sources:    %8.2f us/frame, simulated/real time %.0fx\n", sources,
                all.usPerFrame, simulated / (all.usPerFrame * frames * 1e-6));
    // Summed over all four cases, so one allocation in a single case is enough to miss the goal
    // and return 2.
    long allocations = empty.allocations + anim.allocations + dust.allocations + all.allocations;
    std::printf("  heap allocations in steady play: %ld in %d frames\n", allocations, 4 * frames);
    bench::Row("animation, particles and sound, heap allocations in steady play", std::to_string(allocations),
               "0", allocations == 0);
    return allocations == 0 ? 0 : 2;
}
