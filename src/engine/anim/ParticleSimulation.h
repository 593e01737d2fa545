#pragma once
#include "engine/core/Engine.h"
#include "engine/core/TickList.h"

namespace engine {

class ParticleSystem;

/// Steps every active particle system once per frame in the engine's animation pass (after
/// Update and the routines, before LateUpdate), in the order they became active.
class ParticleSimulation final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Particles; }
    ParticleSimulation();
    /// Engine use: a particle system became active and enabled.
    void Add(ParticleSystem& system) { systems_.Add(system); }
    /// Engine use: a particle system stopped being active and enabled.
    void Remove(ParticleSystem& system) { systems_.Remove(system); }
    /// Number of particle systems stepped each frame.
    int count() const { return systems_.count(); }

    void PreLateUpdate(float dt) override;

private:
    TickList<ParticleSystem> systems_;
};

}  // namespace engine
