#pragma once
#include <string>

namespace engine {

/// The values a number read from content may take. Every float a scene, prefab or level gives
/// (each component of a vector, each element of a list) is finite and within ±`kWorldLimit`
/// unless its field declares a range of its own at registration:
/// `t.field("friction", &C::friction, Range::NonNegative())`. A declared range applies to int
/// fields too; without one they take any 32-bit value.
struct Range {
    /// World units (and any other float) the physics can hold: Box2D is tuned for metres around
    /// 1 and keeps float precision far beyond this at 16 units per metre.
    static constexpr double kWorldLimit = 1e6;

    double min = -kWorldLimit;
    double max = kWorldLimit;

    /// ±kWorldLimit: positions, offsets, scales, speeds, times.
    static constexpr Range World() { return {}; }
    /// 0 to kWorldLimit: sizes, radii, friction.
    static constexpr Range NonNegative() { return {0, kWorldLimit}; }
    /// `lo` to `hi`, both included.
    static constexpr Range Between(double lo, double hi) { return {lo, hi}; }

    /// True for a number within the range (NaN never is).
    bool Contains(double v) const { return v >= min && v <= max; }
    /// The refusal of `v`: "number -1 out of range: expected 0 to 1000000".
    std::string Refusal(double v) const;
    /// `v` as a designer writes it: "18", "0.5", "1000000", "3.4e+38".
    static std::string Number(double v);
};

}  // namespace engine
