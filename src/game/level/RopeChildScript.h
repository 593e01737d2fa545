#pragma once
#include "engine/core/TypeBuilderFwd.h"
#include "game/level/PushedChildScript.h"

namespace game {

/// A rope segment: pushed away from the rabbit when the rabbit runs through it, harder the farther
/// apart their centres are.
class RopeChildScript final : public PushedChildScript {
public:
    static void Reflect(engine::TypeBuilder<RopeChildScript>& t);

private:
    engine::Vec2 Push(const engine::GameObject& rabbit) const override;
};

}  // namespace game
