#include "game/level/CircleRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void CircleRotation::Update() {
    engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() + speed * engine::Time::deltaTime());
}

}  // namespace game
