#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class ParticleSystem;

/// Steps every active particle system once per frame in the engine's animation pass (after
/// Update and the routines, before LateUpdate), in the order they became active.
class ParticleSimulation final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Particles; }
    ParticleSimulation();
    /// Engine use: a particle system became active and enabled.
    void Add(ParticleSystem& system);
    /// Engine use: a particle system stopped being active and enabled.
    void Remove(ParticleSystem& system);
    /// Number of particle systems stepped each frame.
    int count() const;

    void PreLateUpdate(float dt) override;

private:
    std::vector<ParticleSystem*> systems_;
    bool running_ = false;
    bool holes_ = false;
};

}  // namespace engine
