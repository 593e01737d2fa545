/*
 * Jitters one object around a saved position. The static entry reaches the shaker through the
 * reference set in `Awake`, saves the position and starts a routine that places the object afresh
 * each frame, then puts it back.
 */
#include "game/camera/ScreenShake.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

engine::Ref<ScreenShake> ScreenShake::_instance;

void ScreenShake::Awake() {
    _instance = this;
}

void ScreenShake::Shake(float duration, float amount) {
    ScreenShake* s = _instance.get();
    if (!s) return;
    s->_originalPos = s->transform().position();
    s->StopAllCoroutines();
    s->StartCoroutine("cShake", s->cShake(duration, amount));
}

engine::Vec3 ScreenShake::RandomInsideUnitSphere() {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (;;) {
        engine::Vec3 p{u(random), u(random), u(random)};
        // Redraws points of the cube that fall outside the sphere, which keeps the spread even:
        // (0.9, 0.9, 0) sums to 1.62 and is drawn again.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

engine::Routine ScreenShake::cShake(float duration, float amount) {
    const double endTime = engine::Time::timeAsDouble() + static_cast<double>(duration);
    while (engine::Time::timeAsDouble() < endTime) {
        transform().SetPosition(_originalPos + RandomInsideUnitSphere() * amount);
        co_await engine::NextFrame();
    }
    transform().SetPosition(_originalPos);
}

void ScreenShake::Reflect(engine::TypeBuilder<ScreenShake>&) {}

}  // namespace game
