#pragma once
#include "engine/core/TypeBuilderFwd.h"
#include "game/level/PushedChildScript.h"

namespace game {

/// Loose foliage: pushed along its own up direction when the rabbit runs through it.
class LeafChildScript final : public PushedChildScript {
public:
    static void Reflect(engine::TypeBuilder<LeafChildScript>& t);

private:
    engine::Vec2 Push(const engine::GameObject& rabbit) const override;
};

}  // namespace game
