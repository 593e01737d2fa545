#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Math.h"

namespace engine {

/// One development line (world units).
struct DebugLine {
    Vec2 from, to;
    Color color;
    double until = 0;  ///< game time up to which it shows
    int frame = 0;     ///< the frame it was added in (it shows for that whole frame)
};

/// Development lines (ray probes, outlines) for the front end's debug overlay. A fixed ring of
/// lines: adding never allocates; when full, the oldest line is overwritten. Main thread only.
class DebugDraw {
public:
    static constexpr size_t kCapacity = 2048;

    /// Adds a line from `from` to `to` (world units) shown for `duration` seconds of game time, at
    /// least for the rest of the current frame. Without a running engine it shows until cleared.
    static void Line(Vec2 from, Vec2 to, Color color, float duration = 0.0f);
    /// Calls `fn(const DebugLine&)` for each line still showing at game time `now` in `frame`,
    /// oldest first.
    template <class F>
    static void ForEachVisible(double now, int frame, F&& fn) {
        size_t n = count_ < kCapacity ? count_ : kCapacity;
        size_t first = count_ < kCapacity ? 0 : next_;
        for (size_t i = 0; i < n; ++i) {
            const DebugLine& l = lines_[(first + i) % kCapacity];
            if (now < l.until || frame == l.frame) fn(l);
        }
    }
    /// Lines added since the last Clear (capped at the capacity).
    static size_t size() { return count_ < kCapacity ? count_ : kCapacity; }
    static void Clear();

private:
    static inline std::array<DebugLine, kCapacity> lines_{};
    static inline size_t next_ = 0;
    static inline size_t count_ = 0;
};

}  // namespace engine
