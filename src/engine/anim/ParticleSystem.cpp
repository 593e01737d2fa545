/*
 * Emits, moves and ages 2D particles held in a pool whose first count_ entries are the live ones.
 * Enabling joins the shared simulation list, and from then on Simulate first ages and moves the
 * living, then adds the births of the same step, each already as old as its birth time implies.
 * Play and Emit make room and seed the generator before anything can be born. Particles live in
 * world space or in the emitter's own space, and the World* methods turn either into world values.
 * The JSON readers at the top load the field kinds this component needs.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/ParticleSimulation.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

// Field kinds only particle systems use.

/// A particle range: a number, or [min, max].
template <>
struct FieldTraits<ParticleSystem::MinMax> {
    static std::string Name() { return "number or [min, max]"; }
    // An empty string means success, any other text is the error. The pointer must refer to an
    // ordered_json, as the cast is unchecked.
    static std::string Load(ParticleSystem::MinMax& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        if (j.is_number()) {
            out = ParticleSystem::MinMax(j.get<float>());
            return {};
        }
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            out = ParticleSystem::MinMax(j[0].get<float>(), j[1].get<float>());
            return {};
        }
        return FieldJson::WrongType(json, Name());
    }
};

/// A burst: [seconds, particles] or {"time": seconds, "count": particles}.
template <>
struct FieldTraits<ParticleSystem::Burst> {
    static std::string Name() { return "burst [time, count]"; }
    static std::string Load(ParticleSystem::Burst& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        const nlohmann::ordered_json *time = nullptr, *count = nullptr;
        if (j.is_array() && j.size() == 2) {
            time = &j[0];
            count = &j[1];
        } else if (j.is_object() && j.size() == 2 && j.contains("time") && j.contains("count")) {
            // The size test above means an object with any further key is refused, so a misspelt
            // extra is reported and not ignored.
            time = &j["time"];
            count = &j["count"];
        }
        // The count must be written as an integer: 10 passes, 10.0 does not. The time may be
        // either.
        if (!time || !count || !time->is_number() || !count->is_number_integer())
            return FieldJson::WrongType(json, Name());
        out.time = time->get<float>();
        out.count = count->get<int>();
        return out.count < 0 ? "a burst count cannot be negative" : std::string();
    }
};

template <>
struct FieldTraits<uint32_t> {
    static std::string Name() { return "unsigned int"; }
    static std::string Load(uint32_t& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        // The library stores a number built from a signed int as signed even when it is positive,
        // so that form is accepted too as long as it is not negative.
        if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0))
            return FieldJson::WrongType(json, Name());
        out = j.get<uint32_t>();
        return {};
    }
};

namespace {
// More whole cycles than this in one step (a tiny duration, a huge step) are not emitted.
constexpr int kMaxCyclesPerStep = 4;
// A zero or negative duration is raised to this, which keeps the cycle loop advancing and the fmod
// divisor above zero.
constexpr float kMinDuration = 1e-3f;
}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------------

void ParticleSystem::Awake() {
    Reserve();
}

void ParticleSystem::OnEnable() {
    // The flag keeps the system on the list once, and tells OnDisable whether there is anything to
    // remove.
    if (!registered_) {
        Engine::Current().GetSystem<ParticleSimulation>().Add(*this);
        registered_ = true;
    }
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (registered_) {
        // The simulation may already be gone here, hence the lookup that can come back null.
        if (auto* sim = Engine::Current().FindSystem<ParticleSimulation>()) sim->Remove(*this);
        registered_ = false;
    }
    // An inactive emitter shows nothing; it starts afresh when it wakes.
    emitting_ = false;
    count_ = 0;
}

// ---- control -------------------------------------------------------------------------------------

void ParticleSystem::Play() {
    Reserve();
    Seed();
    // Playing while already emitting changes nothing in the cycle. After Stop the cycle begins
    // again at 0, while particles still alive stay and the random sequence carries on.
    if (emitting_) return;
    emitting_ = true;
    cycleTime_ = 0;
    emitPhase_ = 0;
}

void ParticleSystem::Stop() {
    // Only births end; Simulate goes on moving the living until their lifetime is over.
    emitting_ = false;
}

void ParticleSystem::Clear() {
    // The pool keeps its storage and emission is not touched, so a playing system fills up again.
    count_ = 0;
}

void ParticleSystem::Emit(int count) {
    Reserve();
    Seed();
    // Works whether or not the system is playing. A zero or negative count spawns nothing, and
    // what exceeds the room is dropped by Spawn.
    for (int i = 0; i < count; ++i) Spawn(0);
}

void ParticleSystem::Reserve() {
    size_t want = static_cast<size_t>(std::max(0, maxParticles));
    // Grows only, so lowering maxParticles never cuts off live entries; Full applies the lower
    // limit to new births.
    if (pool_.size() < want) pool_.resize(want);
}

void ParticleSystem::Seed() {
    // Reseeds only when randomSeed differs from the one last used, so repeated Play or Emit calls
    // continue the sequence instead of repeating the same particles.
    if (seeded_ && seedUsed_ == randomSeed) return;
    seeded_ = true;
    seedUsed_ = randomSeed;
    uint64_t seed = randomSeed;
    if (seed == 0) {
        // FNV-1a of the object's name: the same object gives the same particles on every run.
        seed = 1469598103934665603ull;
        for (unsigned char ch : name()) seed = (seed ^ ch) * 1099511628211ull;
    }
    rng_ = seed;
}

float ParticleSystem::Random01() {
    // splitmix64
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216 and never rounds
    // up to 1.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);  // 24 bits, [0, 1)
}

float ParticleSystem::Pick(const MinMax& range) {
    float u = Random01();  // always drawn, so changing a range to a constant keeps the sequence
    return range.min + (range.max - range.min) * u;
}

// ---- simulation ----------------------------------------------------------------------------------

Vec2 ParticleSystem::GravityInSimulationSpace() const {
    if (simulationSpace == SimulationSpace::World || (gravity.x == 0 && gravity.y == 0)) return gravity;
    // The local image of the world acceleration (undoes the emitter's rotation and scale).
    const Transform& t = transform();
    Vec3 origin = t.position();
    // Subtracting two transformed points cancels the emitter's position. Under a scale of 2, a
    // gravity of -10 becomes -5 here, which the scale turns back into -10 in the world.
    Vec3 a = t.InverseTransformPoint(origin);
    Vec3 b = t.InverseTransformPoint(origin + Vec3(gravity));
    return {b.x - a.x, b.y - a.y};
}

void ParticleSystem::Advance(Particle& p, float dt, Vec2 g) const {
    // Uses the velocity from before the step, so it must come before the next line. This is exact
    // for constant acceleration: from rest with g = -10, one step of 1 gives -5, and two of 0.5
    // give -1.25 and -3.75, the same sum.
    p.position += p.velocity * dt + g * (0.5f * dt * dt);
    p.velocity += g * dt;
    p.rotation += p.angularVelocity * dt;
}

void ParticleSystem::Refresh(Particle& p) const {
    // Size and color are worked out afresh from age and startSize, so no error builds up. With age
    // 0.5 of 2, t is 0.25; a startSize of 2 going from factor 1 to 0 gives 1.5.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.size = p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
    p.color = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

bool ParticleSystem::Full() const {
    // The pool can be larger than maxParticles after the limit was lowered, or smaller after it
    // was raised and before the next Reserve, so both are tested.
    return count_ >= pool_.size() || static_cast<int>(count_) >= maxParticles;
}

void ParticleSystem::Spawn(float age) {
    if (Full()) return;
    // All eight numbers are drawn, in this fixed order, before the lifetime test below, so a
    // particle dropped there uses up as many as one that is born. Reordering the draws changes
    // every seeded effect. Direction 90 with spread 30 gives angles from 75 up to 105.
    float angle = (direction + (Random01() - 0.5f) * spreadAngle) * kDeg2Rad;
    float speed = Pick(startSpeed);
    float lifetime = Pick(startLifetime);
    float size = Pick(startSize);
    float rotation = Pick(startRotation);
    float spin = Pick(rotationSpeed);
    // The square root spreads births evenly over the disc: a draw of 0.25 gives half the radius,
    // and that inner circle holds a quarter of the area.
    float radius = shapeRadius * std::sqrt(Random01());
    float around = Random01() * 2.0f * kPi;
    if (lifetime <= 0 || age >= lifetime) return;

    Vec2 offset{radius * std::cos(around), radius * std::sin(around)};
    Vec2 velocity{std::cos(angle) * speed, std::sin(angle) * speed};
    Particle& p = pool_[count_++];
    if (simulationSpace == SimulationSpace::World) {
        // Born in the emitter's frame (mirrored by a negative scale, turned by its rotation).
        const Transform& t = transform();
        Vec3 scale = t.lossyScale();
        auto mirror = [&](Vec2 v) { return Vec2{scale.x < 0 ? -v.x : v.x, scale.y < 0 ? -v.y : v.y}; };
        Vec3 at = t.position();
        p.position = Vec2{at.x, at.y} + t.TransformDirection(mirror(offset));
        p.velocity = t.TransformDirection(mirror(velocity));
        p.rotation = rotation + t.rotation();
    } else {
        p.position = offset;
        p.velocity = velocity;
        p.rotation = rotation;
    }
    p.age = 0;
    p.lifetime = lifetime;
    p.startSize = size;
    p.angularVelocity = spin;
    // Born earlier within the step: it is moved by its age at once, since Simulate has already
    // moved the others.
    if (age > 0) {
        p.age = age;
        Advance(p, age, GravityInSimulationSpace());
    }
    Refresh(p);
}

// Spawns the bursts with from <= time < to. Adjoining windows share an end, so a burst on the
// border fires in the later one and only once. stepEnd is on the same cycle clock and gives each
// particle its age.
void ParticleSystem::EmitBursts(float from, float to, float stepEnd) {
    // The few bursts are picked in time order (list order among equal times) without sorting the
    // designer's list.
    float lastTime = -1;
    int last = -1;
    const int n = static_cast<int>(bursts.size());
    for (;;) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            float t = bursts[static_cast<size_t>(i)].time;
            // Skips what lies outside the window or was already fired. For times 0.5, 0.2, 0.5 in
            // [0, 1) the order is index 1, 0, 2.
            if (t < from || t >= to || t < lastTime || (t == lastTime && i <= last)) continue;
            if (best < 0 || t < bursts[static_cast<size_t>(best)].time) best = i;
        }
        if (best < 0) return;
        const Burst& b = bursts[static_cast<size_t>(best)];
        for (int k = 0; k < b.count; ++k) Spawn(stepEnd - b.time);
        lastTime = b.time;
        last = best;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (count_ > 0) {
        Vec2 g = GravityInSimulationSpace();
        for (size_t i = 0; i < count_;) {
            Particle& p = pool_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // i stays put, so the particle moved in is stepped next; the order in the pool is
                // therefore not the order of birth.
                p = pool_[--count_];  // the last one takes its place
                continue;
            }
            Advance(p, dt, g);
            Refresh(p);
            ++i;
        }
    }
    if (!emitting_) return;

    // Emission over the cycle time [t0, t1); a particle born at cycle time te is (t1 - te) old at
    // the end of the step, so the result does not depend on how the time is cut into frames.
    float length = std::max(duration, kMinDuration);
    float t0 = cycleTime_, t1 = cycleTime_ + dt;
    for (int cycle = 0; cycle < kMaxCyclesPerStep; ++cycle) {
        float end = std::min(t1, length);
        // Births in time order (bursts between rate particles), so the random numbers go to the
        // same particles however the time is cut into frames.
        float cursor = t0;
        if (rateOverTime > 0 && end > t0) {
            // emitPhase_ is the fraction of a particle left over from before. With phase 0.25,
            // rate 10 and a window of 0.1 the total is 1.25: one birth at (1 - 0.25) / 10 = 0.075,
            // and 0.25 is carried on.
            float total = emitPhase_ + rateOverTime * (end - t0);
            auto n = static_cast<int>(std::floor(total));
            for (int j = 1; j <= n; ++j) {
                if (Full()) break;  // nothing more can be born in this step
                float te = t0 + (static_cast<float>(j) - emitPhase_) / rateOverTime;
                EmitBursts(cursor, te, t1);
                Spawn(t1 - te);
                cursor = te;
            }
            emitPhase_ = total - static_cast<float>(n);
        }
        // Fires the bursts after the last rate birth, or those of the whole window when there was
        // none.
        EmitBursts(cursor, end, t1);
        if (t1 < length) {
            cycleTime_ = t1;
            return;
        }
        if (!looping) {
            cycleTime_ = length;
            emitting_ = false;
            return;
        }
        // Shifts the clock to the next cycle: with length 1, a step from 0.9 to 1.2 covers [0.9,
        // 1), then [0, 0.2).
        t0 = 0;
        t1 -= length;
    }
    // Reached only when the cycle limit ran out: the place in the cycle is kept, the births of the
    // time left are not made up.
    cycleTime_ = std::fmod(t1, length);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World)
        return {p.position.x, p.position.y, transform().position().z};
    // Local particles follow the emitter as it moves, turns or scales; world ones take only its z.
    return transform().TransformPoint(Vec3(p.position));
}

float ParticleSystem::WorldRotation(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.rotation : p.rotation + transform().rotation();
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    using P = ParticleSystem;
    // The FieldTraits specialisations above must stay ahead of this, as C++ wants them declared
    // before the use that would instantiate them.
    t.field("maxParticles", &P::maxParticles)
        .field("duration", &P::duration)
        .field("looping", &P::looping)
        .field("playOnAwake", &P::playOnAwake)
        .field("startLifetime", &P::startLifetime)
        .field("startSpeed", &P::startSpeed)
        .field("startSize", &P::startSize)
        .field("startRotation", &P::startRotation)
        .field("rotationSpeed", &P::rotationSpeed)
        .field("direction", &P::direction)
        .field("spreadAngle", &P::spreadAngle)
        .field("shapeRadius", &P::shapeRadius)
        .field("gravity", &P::gravity)
        .field("simulationSpace", &P::simulationSpace)
        .field("rateOverTime", &P::rateOverTime)
        .field("bursts", &P::bursts)
        .field("sizeOverLifetimeStart", &P::sizeOverLifetimeStart)
        .field("sizeOverLifetimeEnd", &P::sizeOverLifetimeEnd)
        .field("colorOverLifetimeStart", &P::colorOverLifetimeStart)
        .field("colorOverLifetimeEnd", &P::colorOverLifetimeEnd)
        .field("sprite", &P::sprite)
        .field("sortingLayerName", &P::sortingLayerName)
        .field("sortingOrder", &P::sortingOrder)
        .field("randomSeed", &P::randomSeed)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear)
        .method("Emit", &ParticleSystem::Emit);
}

}  // namespace engine
