/*
 * Holds AnimationClip::LoopTime to the exact result of std::fmod. One test crosses special lengths
 * with special times and with the neighbours of exact multiples; the other feeds it long running
 * sums and random pairs. Both go through one comparison that reports the inputs and the two
 * results on a mismatch.
 */
#include "engine/anim/AnimationClip.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Bit for bit: the sign of a zero and a NaN count too.
::testing::AssertionResult SameAsFmod(double time, float length) {
    const double fast = AnimationClip::LoopTime(time, length);
    const double plain = std::fmod(time, static_cast<double>(length));
    // Comparing with == would take -0.0 for 0.0 and would fail a NaN against an identical NaN.
    if (std::bit_cast<uint64_t>(fast) == std::bit_cast<uint64_t>(plain)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "LoopTime(" << time << ", " << length << ") = " << fast << ", fmod gives " << plain;
}

TEST(AnimationClipLoopTime, MatchesFmodOnEdgeCases) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float denormal = std::numeric_limits<float>::denorm_min();
    // The odd lengths have defined answers too: fmod gives NaN for a zero length, returns a finite
    // time unchanged for an infinite one, and ignores the sign of the length.
    const std::vector<float> lengths = {0.5f,
                                        1.0f / 3.0f,
                                        0.1f,
                                        0.75f,
                                        1.0f,
                                        2.0f,
                                        7.3f,
                                        1e-7f,
                                        denormal,
                                        1e-40f,
                                        3e38f,
                                        0.0f,
                                        -0.5f,
                                        -0.0f,
                                        std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN()};
    for (float len : lengths) {
        const double l = len;
        std::vector<double> times = {
            0.0,        -0.0,           l,          -l,     l * 0.5, l * 2, l * 3, l * 1e6,
            l * 0x1p29, l * 0x1p29 * 2, l * 0x1p53, 1e300,  -1e300,  inf,   -inf,  nan,
            1.0 / 60,   123.456,        -123.456,   1e-310, 5e-324};
        // Around exact multiples, where the quotient of the division may be one off.
        for (double k : {1.0, 2.0, 3.0, 10.0, 4095.0, 1e5, 0x1p29 - 1}) {
            // A float has 24 significant bits and k at most 29, so for finite lengths the product
            // fits a double's 53 bits exactly. With k = 3 and l = 0.5, x is 1.5 and leaves 0; the
            // double just below leaves almost 0.5, the one just above about 2.2e-16.
            const double x = k * l;
            times.push_back(x);
            times.push_back(std::nextafter(x, 0.0));
            times.push_back(std::nextafter(x, inf));
        }
        for (double t : times) EXPECT_TRUE(SameAsFmod(t, len));
    }
}

TEST(AnimationClipLoopTime, MatchesFmodOnLongRunsAndRandomInputs) {
    // Times summed frame by frame as a long-looping state sums them, over lengths of every size.
    for (float len : {0.25f, 0.6f, 1.0f / 3.0f, 0.9f, 1.7f}) {
        double time = 0;
        for (int frame = 0; frame < 200000; ++frame) {
            // Each frame adds about 0.0208 s, so a run ends near 4167 s, some 16,667 loops of the
            // 0.25 s length.
            time = time + static_cast<double>(1.0f / 60.0f) * 1.25;
            ASSERT_TRUE(SameAsFmod(time, len));
        }
    }
    // The fixed seed makes a failing pair come up again on the next run.
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> exponent(-30, 40);
    std::uniform_real_distribution<float> mantissa(1, 2);
    for (int i = 0; i < 200000; ++i) {
        // The mantissa is a float, so the small added term fills lower bits of the double that it
        // would leave zero.
        const double time =
            std::ldexp(static_cast<double>(mantissa(rng)) + 1e-9 * static_cast<double>(i % 997),
                       static_cast<int>(exponent(rng)));
        // Halving the exponent keeps lengths between about 2^-15 and 2^20, while times reach
        // almost 2^40.
        const float len = std::ldexp(mantissa(rng), static_cast<int>(exponent(rng)) / 2);
        ASSERT_TRUE(SameAsFmod(time, len));
        // fmod's result takes the sign of the time, so an exact negative multiple must give -0.0.
        ASSERT_TRUE(SameAsFmod(-time, len));
    }
}

}  // namespace
