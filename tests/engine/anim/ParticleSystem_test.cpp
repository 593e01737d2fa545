/*
 * Runs particle emitters for chosen stretches of time and checks how many particles live, where
 * they are, and when an emitter counts as emitting or playing. The fixture owns one engine; Make()
 * puts an emitter on a new object in its active scene, and Run() advances that engine in fixed
 * frames. A test that passes play = false sets the fields first and then starts the emitter with
 * Play() or places particles directly with Emit(). The emitters belong to the scene, so their
 * pointers are good only while the engine lives.
 */
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // Start speed 0 leaves particles at their birthplace unless a test gives them speed, and with
    // playOnAwake off the test decides when emission begins.
    ParticleSystem* Make(const char* name = "dust", bool play = true) {
        auto* ps = engine->activeScene().CreateGameObject(name)->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->startSpeed = 0;
        if (play) ps->Play();
        return ps;
    }
    void Run(float seconds, float dt = 0.05f) { engine->RunFor(seconds, dt); }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

TEST_F(ParticleTest, CapacityLimitsLiveParticles) {
    ParticleSystem* ps = Make("dust", false);
    ps->maxParticles = 10;
    // One second at this rate would bring 1000 particles and none dies within 5 s, so the count of
    // 10 comes from the cap alone.
    ps->rateOverTime = 1000;
    ps->startLifetime = 5;
    ps->Play();
    Run(1);
    EXPECT_EQ(ps->particleCount(), 10);
    // Particles asked for by hand obey the cap as well.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting());  // clearing does not stop emission
    // Room for 100 births at this rate, so the emitter fills up to its cap again.
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, StopEndsEmissionAndLiveParticlesFinish) {
    ParticleSystem* ps = Make();
    // Births at 0.0625, 0.125 up to 0.5 s make 8. At 1.2 s the first three (up to 0.1875 s) have
    // reached their age of 1 s, which leaves 5; the last dies at 1.5 s, before the check at 1.6 s.
    ps->rateOverTime = 16;  // one every 0.0625 s
    ps->startLifetime = 1;
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // Emitting ends at once with Stop(), but an emitter counts as playing until its last particle
    // is gone.
    EXPECT_TRUE(ps->isPlaying());
    Run(0.7f);
    EXPECT_EQ(ps->particleCount(), 5);  // nothing new; those born by 0.2 s have lived their second
    EXPECT_TRUE(ps->isPlaying());
    Run(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();  // a new cycle
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
    ParticleSystem* ps = Make("sparkle", false);
    ps->rateOverTime = 0;
    // Longer than the whole run, so no particle dies and each count is the sum of the bursts so
    // far.
    ps->startLifetime = 10;
    ps->duration = 1;
    ps->looping = true;
    ps->bursts = {{0, 5}, {0.5f, 3}};
    ps->Play();
    struct Case {
        float until;
        int count;
    };
    float now = 0;
    // The sample times lie between the bursts: 5 at 0 s, 3 more at 0.5 s, then the next cycles add
    // 5 at 1.0, 3 at 1.5 and 5 at 2.0 s, giving 5, 8, 13, 16 and 21.
    for (Case c :
         {Case{0.25f, 5}, {0.45f, 5}, {0.75f, 8}, {0.95f, 8}, {1.25f, 13}, {1.75f, 16}, {2.1f, 21}}) {
        Run(c.until - now);
        now = c.until;
        EXPECT_EQ(ps->particleCount(), c.count) << "at " << c.until << " s";
    }
    // Not looping: one cycle, then emission ends by itself.
    ParticleSystem* once = Make("once", false);
    once->rateOverTime = 0;
    once->startLifetime = 0.3f;
    once->duration = 1;
    once->looping = false;
    once->bursts = {{0, 4}};
    once->Play();
    Run(0.2f);
    EXPECT_EQ(once->particleCount(), 4);
    EXPECT_TRUE(once->isEmitting());
    // Now at 1.2 s: the cycle ended at 1 s and the burst died at 0.3 s, so the emitter neither
    // emits nor plays.
    Run(1.0f);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->particleCount(), 0);
}

TEST_F(ParticleTest, MotionGravitySizeAndColourOverLife) {
    ParticleSystem* ps = Make("fall", false);
    ps->rateOverTime = 0;
    ps->startLifetime = 2;
    ps->startSpeed = 10;
    ps->direction = 0;  // +x
    ps->gravity = {0, -10};
    ps->startSize = 2;
    ps->sizeOverLifetimeStart = 1;
    ps->sizeOverLifetimeEnd = 0;
    ps->colorOverLifetimeStart = {1, 1, 1, 1};
    ps->colorOverLifetimeEnd = {1, 0, 0, 0};
    ps->Emit(1);
    Run(1);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 10, 1e-3);
    // The exact parabola is required: with twenty frames of 0.05 s, adding gravity to the velocity
    // and then moving by it would end at -5.25.
    EXPECT_NEAR(p.position.y, -5, 1e-3);  // ½ g t²
    EXPECT_NEAR(p.velocity.y, -10, 1e-3);
    // Half of the 2 s life has passed, so the size factor is 0.5 and 2 * 0.5 = 1; green and alpha
    // are halfway from 1 to 0 likewise.
    EXPECT_NEAR(p.size, 1, 1e-4);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
}

TEST_F(ParticleTest, ResultDoesNotDependOnFrameLength) {
    // Make() and Run() use this engine and must not be called after the reset.
    engine.reset();  // each run below has an engine of its own
    auto simulate = [](float dt) {
        std::vector<ParticleSystem::Particle> out;
        Engine e;
        // Both runs must draw the same random numbers, so the object name is the same in each and
        // the seed is left alone.
        auto* ps = e.activeScene().CreateGameObject("fountain")->AddComponent<ParticleSystem>();
        ps->rateOverTime = 30;
        ps->startLifetime = {0.8f, 1.5f};
        ps->startSpeed = {20, 40};
        ps->spreadAngle = 60;
        ps->gravity = {0, -50};
        // Listed out of time order, and 0.31 s falls inside a frame at either length: with 0.125 s
        // frames it lies between 0.25 and 0.375 s, yet the particles must have the age of a birth
        // at 0.31 s.
        ps->bursts = {{0.31f, 4}, {0.05f, 2}};
        ps->duration = 1;
        // That is 150 fine frames or 10 coarse ones. Births every 1/30 s put the end midway
        // between 1.233 and 1.267 s, so rounding cannot add or drop one.
        e.RunFor(1.25f, dt);  // no birth falls on the end time
        // Copied out, because the engine and its emitter are gone when the lambda returns.
        for (auto& p : ps->particles()) out.push_back(p);
        return out;
    };
    auto fine = simulate(1.0f / 120), coarse = simulate(0.125f);
    ASSERT_EQ(fine.size(), coarse.size());
    ASSERT_GT(fine.size(), 20u);
    auto byAge = [](auto& v) {  // a burst's particles share an age: then by their velocity
        // Different births are at least 0.01 s apart (0.30 s from the rate, 0.31 s from a burst),
        // so ages within 1e-4 mean the same burst. Gravity has no x part, so velocity.x still has
        // its value from birth and orders the tied ones alike in both runs.
        std::sort(v.begin(), v.end(), [](auto& a, auto& b) {
            return std::abs(a.age - b.age) > 1e-4f ? a.age < b.age : a.velocity.x < b.velocity.x;
        });
    };
    byAge(fine);
    byAge(coarse);
    for (size_t i = 0; i < fine.size(); ++i) {
        EXPECT_NEAR(fine[i].age, coarse[i].age, 1e-3) << i;
        EXPECT_NEAR(fine[i].position.x, coarse[i].position.x, 0.02f) << i;
        EXPECT_NEAR(fine[i].position.y, coarse[i].position.y, 0.02f) << i;
    }
}

TEST_F(ParticleTest, SeededRandomNumbersRepeat) {
    auto spray = [&](const char* name, uint32_t seed) {
        ParticleSystem* ps = Make(name, false);
        ps->randomSeed = seed;
        ps->startSpeed = {1, 100};
        ps->spreadAngle = 180;
        ps->startLifetime = 10;
        // No frame runs afterwards, so the velocities compared below are those given at birth and
        // can be compared exactly.
        ps->Emit(20);
        return ps;
    };
    ParticleSystem* a = spray("a", 7);
    ParticleSystem* b = spray("b", 7);
    ParticleSystem* c = spray("c", 8);
    // With seed 0, two emitters on objects of the same name must also give the same sequence.
    ParticleSystem* byName1 = spray("same", 0);
    ParticleSystem* byName2 = spray("same", 0);
    auto same = [](ParticleSystem* x, ParticleSystem* y) {
        for (int i = 0; i < 20; ++i)
            if (x->particles()[static_cast<size_t>(i)].velocity !=
                y->particles()[static_cast<size_t>(i)].velocity)
                return false;
        return true;
    };
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c));
    EXPECT_TRUE(same(byName1, byName2));
    for (auto& p : a->particles()) {
        float speed = p.velocity.Length();
        EXPECT_GE(speed, 1 - 1e-4);
        EXPECT_LE(speed, 100 + 1e-3);
        // The sine of 180° in float is about -9e-8, which at speed 100 gives about -1e-5, hence
        // the small allowance below zero.
        EXPECT_GE(p.velocity.y, -1e-3);  // 90° ± 90°: never downwards
    }
}

TEST_F(ParticleTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    ParticleSystem* local = Make("local", false);
    ParticleSystem* world = Make("world", false);
    world->simulationSpace = ParticleSystem::SimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // Moved before Emit(), since a world particle keeps the place where it was born.
        ps->transform().SetPosition({100, 0, 0});
        ps->startLifetime = 10;
        ps->Emit(1);
    }
    Run(0.1f);
    for (ParticleSystem* ps : {local, world}) ps->transform().SetPosition({150, 20, 0});
    EXPECT_EQ(local->WorldPosition(local->particles()[0]), Vec3(150, 20, 0));
    EXPECT_EQ(world->WorldPosition(world->particles()[0]), Vec3(100, 0, 0));

    // A mirrored emitter (a body facing the other way) sends world particles the other way.
    ParticleSystem* mirrored = Make("mirrored", false);
    mirrored->simulationSpace = ParticleSystem::SimulationSpace::World;
    mirrored->transform().SetLocalScale({-1, 1, 1});
    mirrored->direction = 0;
    mirrored->startSpeed = 10;
    mirrored->Emit(1);
    // Checked right after Emit(): direction 0 and speed 10 would give +10, and the x scale of -1
    // turns it round.
    EXPECT_NEAR(mirrored->particles()[0].velocity.x, -10, 1e-4);
}

TEST_F(ParticleTest, ActivationPlaysOnAwakeDeactivationClears) {
    GameObject* go = engine->activeScene().CreateGameObject("puff");
    // Inactive before the component is added, so that playOnAwake takes effect at the activation
    // below and not earlier.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = 5;
    Run(0.2f);
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isEmitting());
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 10);
    go->SetActive(false);
    // No frame has run since the deactivation: the particles go at once and do not live out their
    // 5 s.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Run(0.2f);
    go->SetActive(true);
    Run(0.1f);
    // 0.1 s at 50 a second gives 5; had the 0.2 s of inactivity counted as well, there would be
    // 15.
    EXPECT_EQ(ps->particleCount(), 5);
}

}  // namespace
