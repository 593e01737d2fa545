/*
 * Supplies the push direction for loose foliage; the base class detects the rabbit, multiplies
 * this vector by `force` and applies it.
 */
#include "game/level/LeafChildScript.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

engine::Vec2 LeafChildScript::Push(const engine::GameObject& /*rabbit*/) const {
    return transform().up();
}

void LeafChildScript::Reflect(engine::TypeBuilder<LeafChildScript>& t) {
    t.field("force", &LeafChildScript::force);
}

}  // namespace game
