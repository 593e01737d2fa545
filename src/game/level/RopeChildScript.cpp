/*
 * Supplies the push for a rope segment as the plain offset from the rabbit's position to its own:
 * segment (3, 2) and rabbit (1, 2) give (2, 0).
 */
#include "game/level/RopeChildScript.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

engine::Vec2 RopeChildScript::Push(const engine::GameObject& rabbit) const {
    const engine::Vec3 self = transform().position();
    const engine::Vec3 other = rabbit.transform().position();
    return {self.x - other.x, self.y - other.y};
}

void RopeChildScript::Reflect(engine::TypeBuilder<RopeChildScript>& t) {
    t.field("force", &RopeChildScript::force);
}

}  // namespace game
