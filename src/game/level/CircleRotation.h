#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Turns its object steadily about the screen axis.
class CircleRotation final : public engine::Behaviour {
public:
    /// Degrees per second about z, signed (positive: counter-clockwise).
    float speed = 0;

    static void Reflect(engine::TypeBuilder<CircleRotation>& t);

private:
    void Update() override;
};

}  // namespace game
