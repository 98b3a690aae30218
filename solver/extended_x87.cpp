// SPDX-License-Identifier: MIT
// The extended arithmetic as the x87 does it, where long double is its
// format: GCC and Clang on x86-64 (and MinGW-w64's GCC for Windows), and
// on i386.

#include <cfloat>
#include <cmath>
#include <limits>

#include "solver/det_with.h"
#include "solver/extended.h"
#include "solver/x86_nans.h"

namespace solver {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit format: build with the software path (solver/extended_soft.cpp)");

namespace {

// Where the compiler does binary32 arithmetic in the x87's registers too
// (i386, whose baseline has no SSE: FLT_EVAL_METHOD 2), a float is rounded
// only when it is stored, at a point the compiler chooses, and a NaN is the
// x87's choice. Each result is then stored at once, so that it is rounded
// to binary32 once, subnormals included, as x86-64 rounds it; and a NaN
// product or quotient is made as x86-64's SSE makes it.
constexpr bool kFloatsHeldWider = FLT_EVAL_METHOD != 0;

float to_binary32(long double v) {
    if constexpr (kFloatsHeldWider) {
        const volatile float stored = static_cast<float>(v);
        return stored;
    }
    return static_cast<float>(v);
}

float step(float p, float q, float r, float s) {
    // A 64-bit significand for the two products, their difference and the
    // quotient, and one rounding to binary32 at the end.
    const long double wide_q = q;
    return to_binary32((static_cast<long double>(p) * wide_q - static_cast<long double>(r) * s) / wide_q);
}

// The product and the quotient of two binary32 values held wider: the
// product is exact in 64 bits and rounded once; the quotient is rounded to
// 64 bits and then to binary32, which gives the once-rounded quotient
// (64 bits hold 2 * 24 + 2, and a subnormal result keeps fewer bits yet).
float held_wider(long double c, float first, float second) {
    const float rounded = to_binary32(c);
    return std::isnan(rounded) ? x86_nans::sse_nan(first, second) : rounded;
}

void row(const Vector& below, const Vector& top, int k, Vector& out) {
    const float pivot = top[1];
    const float lead = below[1];
    for (int s = 1; s < k; ++s) {
        out[s] = step(below[s + 1], pivot, top[s + 1], lead);
    }
}

}  // namespace

float X87::condense(float p, float q, float r, float s) { return step(p, q, r, s); }

void X87::condense_row(const Vector& below, const Vector& top, int k, Vector& out) { row(below, top, k, out); }

void X87::condense_block(Matrix& a, int k) { det_steps::condense_in_place(a, k, row); }

// The binary32 multiply and divide of x86-64's SSE: of two NaNs the first
// operand's is kept. The quotient is written as binary32 division, which
// gives the bits of an extended quotient rounded once (64 bits hold
// 2 * 24 + 2, so the second rounding cannot differ from one) except for the
// choice of NaN: the compilers make a divss of the extended form when they
// optimize, but Clang without optimization keeps the x87 division, which
// picks the NaN with the larger payload.
float X87::product(float a, float b) {
    if constexpr (kFloatsHeldWider) {
        return held_wider(static_cast<long double>(a) * b, a, b);
    }
    return a * b;
}

float X87::quotient(float e, float l) {
    if constexpr (kFloatsHeldWider) {
        return held_wider(static_cast<long double>(e) / l, e, l);
    }
    return e / l;
}

float X87::det(Matrix& a, int n) { return det_with<X87>(a, n); }

}  // namespace solver
