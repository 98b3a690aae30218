// SPDX-License-Identifier: MIT
// Writes tests/support/extended_table.h's vectors from the x87 itself (make
// extended_table_make in a build where long double is the x87's, then run
// it): hand-made ties, signs of zero, infinities and NaNs, then steps of
// every kind from a fixed seed, those the binary64 estimate cannot decide
// among them, and binary32 products and quotients of NaNs and the rest.

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "extended_steps.h"
#include "solver/extended.h"

namespace {

using extended_steps::bits;
using extended_steps::from_bits;

// Prints two C++ array definitions to standard output, first condensation steps and then operand
// pairs. Each row gives its operands and the x87's results as hexadecimal bit patterns, so zero
// signs and NaN payloads survive in the text. Nothing here judges a result: what the x87 returns
// becomes the expected value. One generator feeds both drawing loops in main, so an added or
// removed draw changes the rows drawn after it.
constexpr std::uint32_t kInf = 0x7F800000U;
constexpr std::uint32_t kMinusInf = 0xFF800000U;
constexpr std::uint32_t kMax = 0x7F7FFFFFU;

void step(const char* what, std::uint32_t p, std::uint32_t q, std::uint32_t r, std::uint32_t s) {
    const float result = solver::X87::condense(from_bits(p), from_bits(q), from_bits(r), from_bits(s));
    std::printf("    {\"%s\", 0x%08xU, 0x%08xU, 0x%08xU, 0x%08xU, 0x%08xU},\n", what, p, q, r, s, bits(result));
}

// A call must pass four floats or four bit patterns. A mix matches neither overload better and is
// ambiguous, which is why rows holding one raw pattern wrap their floats in bits().
void step(const char* what, float p, float q, float r, float s) { step(what, bits(p), bits(q), bits(r), bits(s)); }

// The estimate of solver/extended_soft.cpp, to pick the steps it leaves
// to the exact path.
bool undecided(float p, float q, float r, float s) {
    // Products of two binary32 values are exact in binary64, so only the subtraction, the
    // reciprocal and the last multiplication round, each by at most 2^-53 of its result.
    const double x = (static_cast<double>(p) * q - static_cast<double>(r) * s) * (1.0 / q);
    // The margin of 2^-50 is wider than those three roundings together. If both ends round to the
    // same float the estimate settles the step; a NaN compares unequal to itself and so counts as
    // undecided.
    return static_cast<float>(x * (1.0 - 0x1p-50)) != static_cast<float>(x * (1.0 + 0x1p-50));
}

void pair(std::uint32_t a, std::uint32_t b) {
    std::printf("    {0x%08xU, 0x%08xU, 0x%08xU, 0x%08xU},\n", a, b,
                bits(solver::X87::product(from_bits(a), from_bits(b))),
                bits(solver::X87::quotient(from_bits(a), from_bits(b))));
}

}  // namespace

int main() {
    std::printf("inline constexpr StepVector kSteps[] = {\n");
    // 1 + 2^-23 - (2^40 - 1) 2^-64 = 1 + 2^-24 + 2^-64: a 64-bit tie, to the
    // even 1 + 2^-24, itself a binary32 tie, to the even 1.
    const float low = std::ldexp(static_cast<float>((1 << 20) - 1), -32);
    // 2^20 - 1 and 2^20 + 1 fit binary32's 24 bits, so both factors are exact and their product is
    // exactly (2^40 - 1) 2^-64. Rounding the difference once, straight to binary32, would give 1 +
    // 2^-23 instead of 1, so the row tells two roundings from one.
    const float high = std::ldexp(static_cast<float>((1 << 20) + 1), -32);
    step("difference tie then quotient tie", 0x3F800001U, 0x3F800000U, bits(low), bits(high));
    step("the same negated", 0xBF800001U, 0x3F800000U, bits(-low), bits(high));
    step("the same over -1", 0x3F800001U, 0xBF800000U, bits(low), bits(-high));
    // q and s shrink by the same power of two, so the difference and its divisor scale together
    // and the quotient stays that of the first row.
    step("the same over 2^-100", 0x3F800001U, bits(0x1p-100F), bits(low), bits(std::ldexp(high, -100)));
    step("exact cancellation", 3.0F, 2.0F, 2.0F, 3.0F);
    step("exact cancellation of negatives", -3.0F, 2.0F, -2.0F, 3.0F);
    // -6 - (-6) is +0 when rounding to nearest, and dividing by -2 makes it -0: the divisor alone
    // sets the sign here.
    step("exact cancellation over a negative", 3.0F, -2.0F, -2.0F, 3.0F);
    step("-0 - +0", -0.0F, 2.0F, 0.0F, 1.0F);
    step("-0 - +0 over a negative", 0.0F, -2.0F, 0.0F, 1.0F);
    step("+0 - -0", 0.0F, 2.0F, -0.0F, 1.0F);
    step("-0 - -0", -0.0F, 2.0F, -0.0F, 1.0F);
    step("0 / 0", 1.0F, 0.0F, 0.0F, 1.0F);
    // The difference is 0 - 1 = -1, so this row gives -infinity and the next, over -0, +infinity.
    step("over +0", 1.0F, 0.0F, 1.0F, 1.0F);
    step("over -0", 1.0F, -0.0F, 1.0F, 1.0F);
    step("inf - inf", kInf, 0x3F800000U, kInf, 0x3F800000U);
    step("inf - -inf", kInf, 0x3F800000U, kMinusInf, 0x3F800000U);
    step("0 * inf", 0U, kInf, 0x3F800000U, 0x3F800000U);
    step("inf * 0 in r*s", 0x3F800000U, 0x3F800000U, kInf, 0x80000000U);
    step("inf / inf", 0x3F800000U, kInf, 0x3F800000U, 0x3F800000U);
    step("inf p", kInf, 0xC0000000U, 0x3F800000U, 0x3F800000U);
    step("inf s", 0x3F800000U, 0xC0000000U, 0x3F800000U, kMinusInf);
    step("inf over 0", kInf, 0U, 0x3F800000U, 0x3F800000U);
    // The difference is twice the largest float, which the wider format holds; it overflows only
    // when narrowed to binary32.
    step("overflow", kMax, 0x3F800000U, 0xFF7FFFFFU, 0x3F800000U);
    step("overflow negative", 0xFF7FFFFFU, 0x3F800000U, kMax, 0x3F800000U);
    step("least subnormal", 0x00000001U, 0x3F800000U, 0U, 0U);
    // In units of the least subnormal, 3 - 1 * 2.5 = 0.5, halfway between 0 and 1. The next row
    // has 3 - 1.5 = 1.5, halfway between 1 and 2.
    step("half the least subnormal, a tie to 0", 0x00000003U, 0x3F800000U, 0x00000001U, 0x40200000U);
    step("three halves of it, a tie to 2", 0x00000003U, 0x3F800000U, 0x00000001U, 0x3FC00000U);
    // (5 * 3 - 1) / 3 is about 4.67 units of the least subnormal, which rounds to 5.
    step("a subnormal quotient", 0x00000005U, 0x40400000U, 0x00000001U, 0x3F800000U);
    step("just below the least normal", 0x00800000U, 0x3F800000U, 0x00000001U, 0x3F000000U);
    // With q and s both 1, each product hands on its own NaN, so these rows test which of two NaNs
    // the subtraction keeps.
    step("a NaN of each product, equal payloads", 0x7FC00001U, 0x3F800000U, 0xFFC00001U, 0x3F800000U);
    step("negative NaNs, equal payloads", 0xFFC00001U, 0x3F800000U, 0xFFC00001U, 0x3F800000U);
    step("the larger payload, negative", 0x7FC00001U, 0x3F800000U, 0xFFC00002U, 0x3F800000U);
    step("the larger payload, in p", 0xFFC00005U, 0x3F800000U, 0x7FC00002U, 0x3F800000U);
    step("default NaN against a payload", 0xFFC00000U, 0x3F800000U, 0x7FC00001U, 0x3F800000U);
    step("NaN q", 0x3F800000U, 0x7FC12345U, 0x3F800000U, 0x3F800000U);
    step("NaN q against NaN p", 0xFFC00007U, 0x7FC12345U, 0x3F800000U, 0x3F800000U);
    step("NaN against inf - inf", 0x7FC00003U, 0x3F800000U, kInf, 0U);
    extended_steps::StepDraw draw(1234567U);
    for (int kind = 0; kind < extended_steps::kKinds; ++kind) {
        for (int i = 0; i < 8; ++i) {
            const extended_steps::Step s = draw.next(static_cast<extended_steps::Kind>(kind));
            char what[32];
            (void)std::snprintf(what, sizeof what, "drawn, kind %d", kind);
            // The operands are quieted before step sees them, so the row prints the same patterns
            // its result was computed from.
            step(what, extended_steps::quieted(s.p), extended_steps::quieted(s.q), extended_steps::quieted(s.r),
                 extended_steps::quieted(s.s));
        }
    }
    // Ties and near ties of the difference: beyond binary64's reach, left
    // to the exact path.
    for (int i = 0; i < 24; ++i) {
        const extended_steps::Step s = draw.next(extended_steps::Kind::difference_tie);
        // The estimate chooses only the label; all 24 draws are written either way.
        step(undecided(s.p, s.q, s.r, s.s) ? "difference near a tie, undecided by binary64" : "difference near a tie",
             s.p, s.q, s.r, s.s);
    }
    std::printf("};\n\ninline constexpr PairVector kPairs[] = {\n");
    const std::uint32_t operands[] = {0x7FC00001U, 0xFFC00002U, 0xFFC00000U, 0x7FC00000U, kInf,        kMinusInf,
                                      0U,          0x80000000U, 0x3F800000U, 0xC0400000U, 0x00000001U, kMax};
    // Twelve operands give 144 rows, with each pair in both orders, since a quotient depends on
    // the order, and each operand with itself, which brings in 0 / 0 and infinity / infinity.
    for (const std::uint32_t a : operands) {
        for (const std::uint32_t b : operands) {
            pair(a, b);
        }
    }
    std::printf("};\n");
}
