/*
 * Advances the local rotation on each update in proportion to the time passed, so the turning rate
 * does not depend on the frame rate.
 */
#include "game/level/CircleRotation.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void CircleRotation::Update() {
    engine::Transform& t = transform();
    // At 90 degrees per second a 0.02 s frame adds 1.8 degrees.
    t.SetLocalRotation(t.localRotation() + speed * engine::Time::deltaTime());
}

void CircleRotation::Reflect(engine::TypeBuilder<CircleRotation>& t) {
    t.field("speed", &CircleRotation::speed);
}

}  // namespace game
