/*
 * Formats numbers for the messages that refuse out-of-range content.
 */
#include "engine/core/Range.h"

#include <cmath>
#include <cstdio>

namespace engine {
// Whole values below 1e15 print in full, so 1e9 gives "1000000000", not "1e+09"; infinities and
// NaN fall to the second form.
std::string Range::Number(double v) {
    char buf[32];
    if (std::abs(v) < 1e15 && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string Range::Refusal(double v) const {
    return "number " + Number(v) + " out of range: expected " + Number(min) + " to " + Number(max);
}

}  // namespace engine
