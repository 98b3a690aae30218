// SPDX-License-Identifier: MIT
// The extended arithmetic as the x87 does it, where long double is its
// format: GCC and Clang on x86-64 (and MinGW-w64's GCC for Windows).

#include <limits>

#include "solver/det_with.h"
#include "solver/extended.h"

namespace solver {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit format: build with the software path (solver/extended_soft.cpp)");

namespace {

float step(float p, float q, float r, float s) {
    // A 64-bit significand for the two products, their difference and the
    // quotient, and one rounding to binary32 at the end.
    const long double wide_q = q;
    return static_cast<float>((static_cast<long double>(p) * wide_q - static_cast<long double>(r) * s) / wide_q);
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
float X87::product(float a, float b) { return a * b; }

float X87::quotient(float e, float l) { return e / l; }

float X87::det(Matrix& a, int n) { return det_with<X87>(a, n); }

}  // namespace solver
