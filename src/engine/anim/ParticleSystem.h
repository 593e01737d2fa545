#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

/// A fixed-capacity emitter of short-lived sprites (dust, sparkles). Emits at a rate over time and
/// in bursts within a cycle of `duration` seconds (repeating when `looping`); each particle flies
/// from the emitter in `direction` ± half of `spreadAngle`, falls under `gravity`, and changes size
/// and colour from its birth to its death. Simulated in the engine's animation pass with its own
/// seeded random numbers, so the same settings always give the same particles. The front end draws
/// `particles()` with `sprite`. Main thread only; simulation does not allocate.
class ParticleSystem final : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& t);
    /// A value picked uniformly between min and max for each particle (min == max: a constant).
    struct MinMax {
        float min = 0, max = 0;
        constexpr MinMax() = default;
        constexpr MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant converts implicitly
        constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
    };
    struct Burst {
        float time = 0;  ///< seconds into the cycle (below `duration`)
        int count = 0;
    };
    enum class SimulationSpace {
        Local,  ///< particles move with the emitter's object
        World,  ///< particles stay where they were born
    };
    struct Particle {
        Vec2 position;                ///< in the simulation space (local: the emitter's coordinates)
        Vec2 velocity;                ///< world units per second, same space
        float age = 0, lifetime = 1;  ///< seconds
        float startSize = 1;
        float size = 1;      ///< world units, this frame
        float rotation = 0;  ///< degrees, in the simulation space
        float angularVelocity = 0;
        Color color{};  ///< this frame
    };

    // Designer settings.
    int maxParticles = 100;   ///< capacity; further particles are not born
    float duration = 5;       ///< seconds of one emission cycle
    bool looping = true;      ///< start a new cycle after each one; otherwise stop emitting
    bool playOnAwake = true;  ///< start emitting whenever the object becomes active
    MinMax startLifetime{1};
    MinMax startSpeed{5};
    MinMax startSize{1};
    MinMax startRotation{0};  ///< degrees
    MinMax rotationSpeed{0};  ///< degrees per second
    float direction = 90;     ///< degrees, 0 = the emitter's +x, 90 = its +y
    float spreadAngle = 0;    ///< degrees, the full width of the cone around `direction`
    float shapeRadius = 0;    ///< particles are born within this distance of the emitter
    Vec2 gravity{0, 0};       ///< world units per second², in world axes
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float rateOverTime = 10;  ///< particles per second while emitting
    std::vector<Burst> bursts;
    float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 1;  ///< multipliers of the start size
    Color colorOverLifetimeStart{}, colorOverLifetimeEnd{};
    const Sprite* sprite = nullptr;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// Seed of the particle random numbers; 0 derives one from the object's name. Changing it
    /// restarts the sequence at the next `Play` or `Emit`.
    uint32_t randomSeed = 0;

    /// Starts emitting (a new cycle) unless already emitting. Live particles are kept.
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Removes every live particle (emission goes on if it was on).
    void Clear();
    /// Emits `count` particles at once (capacity permitting), whether or not the system plays.
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || count_ > 0; }
    int particleCount() const { return static_cast<int>(count_); }
    /// Seconds into the current emission cycle.
    float time() const { return cycleTime_; }
    /// The live particles, in no particular order. Valid until the next simulation or Clear.
    std::span<const Particle> particles() const { return {pool_.data(), count_}; }
    /// A particle's position and rotation in the world.
    Vec3 WorldPosition(const Particle& p) const;
    float WorldRotation(const Particle& p) const;

private:
    friend class ParticleSimulation;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// One simulation step of `dt` seconds (called by ParticleSimulation).
    void Simulate(float dt);
    void Reserve();
    void Seed();
    float Random01();
    float Pick(const MinMax& range);
    bool Full() const;
    /// Emits one particle `age` seconds old (born that long before the end of this step).
    void Spawn(float age);
    /// Emits the bursts whose time lies in [from, to) of the cycle; the step ends at `stepEnd`.
    void EmitBursts(float from, float to, float stepEnd);
    void Advance(Particle& p, float dt, Vec2 g) const;
    void Refresh(Particle& p) const;
    Vec2 GravityInSimulationSpace() const;

    std::vector<Particle> pool_;
    size_t count_ = 0;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitPhase_ = 0;  ///< fraction of the next rate particle already accumulated
    uint64_t rng_ = 0;
    bool seeded_ = false;
    uint32_t seedUsed_ = 0;  ///< `randomSeed` when the generator was seeded (a change reseeds it)
    bool registered_ = false;
};

}  // namespace engine
