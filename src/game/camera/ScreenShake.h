#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Jitters its object (the level camera) for a moment. Reached through the static `Shake`; the
/// shaker created last is the live one.
class ScreenShake final : public engine::Behaviour {
private:
    engine::Vec3 _originalPos{};

public:
    /// The live shaker; tests false when none lives.
    static engine::Ref<ScreenShake> _instance;

    /// Shakes the live shaker for `duration` seconds by up to `amount` world units, replacing a
    /// shake in progress (which ends where it is). Without a live shaker, nothing happens.
    static void Shake(float duration, float amount);
    /// The shake routine: random offsets inside a sphere of radius `amount`, then back to the start.
    engine::Routine cShake(float duration, float amount);

    static void Reflect(engine::TypeBuilder<ScreenShake>& t);

private:
    void Awake() override;
    engine::Vec3 RandomInsideUnitSphere();

    // Seeded once so that shakes, like the rest of the simulation, are reproducible.
    std::minstd_rand random{0x5eedu};
};

}  // namespace game
