// Box2D times the phases of every step for a profile (`b2World::GetProfile`) that the game never
// reads, and on this platform each reading is a clock call: several for every island in every
// step, a tenth of a busy level's frame. These definitions take the place of Box2D's own timer
// (the library calls it through the dynamic linker, and an executable's definition comes first),
// so the profile reads zero and a step makes no clock call. `PhysicsWorld` names `KeepBox2DTimer`
// so that the linker keeps this file.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}

namespace engine {
void KeepBox2DTimer();
void KeepBox2DTimer() {}
}  // namespace engine
