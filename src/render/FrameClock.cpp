#include "render/FrameClock.h"

#include <cmath>

namespace render {

int FrameClock::Advance(double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also NaN
    const double whole = std::round(seconds / kFrame);
    if (whole >= 1 && std::abs(seconds - whole * kFrame) <= kSnap) seconds = whole * kFrame;
    owed_ += seconds;
    // The small allowance keeps a sum of snapped frames that lands a rounding error short of a
    // whole frame from waiting one loop more.
    int due = static_cast<int>(std::floor(owed_ / kFrame + 1e-6));
    if (due > kMaxCatchUp) {
        owed_ = 0;
        return kMaxCatchUp;
    }
    owed_ -= due * kFrame;
    if (owed_ < 0) owed_ = 0;
    return due;
}

void FrameClock::Reset() {
    owed_ = kFrame;
}

}  // namespace render
