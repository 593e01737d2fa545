/*
 * Writes debug lines into a fixed ring, stamping each with the game time and frame that decide how
 * long it shows.
 */
#include "engine/physics/DebugDraw.h"

#include <limits>

#include "engine/core/Engine.h"

namespace engine {

void DebugDraw::Line(Vec2 from, Vec2 to, Color color, float duration) {
    DebugLine& l = lines_[next_];
    l.from = from;
    l.to = to;
    l.color = color;
    if (Engine::Exists()) {
        Engine& e = Engine::Current();
        l.until = e.time() + duration;
        l.frame = e.frameCount();
    } else {
        l.until = std::numeric_limits<double>::infinity();
        l.frame = 0;
    }
    next_ = (next_ + 1) % kCapacity;
    // Runs on past the capacity: from 2048 on, ForEachVisible takes the ring as full and starts at
    // next_, the oldest line.
    ++count_;
}

void DebugDraw::Clear() {
    next_ = 0;
    count_ = 0;
}

}  // namespace engine
