// SPDX-License-Identifier: MIT
#include "solver/det.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace solver {

// Every determinant is the one of the x87 extended format, to the bit; a
// narrower long double (MSVC's is binary64) would change the last bits.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit format");

bool is_zero(float v) { return v == 0.0F || std::isnan(v); }

float condense(float p, float q, float r, float s) {
    // long double is the x87 format here: a 64-bit significand for the two
    // products, their difference and the quotient, and one rounding at the end.
    const long double wide_q = q;
    return static_cast<float>((static_cast<long double>(p) * wide_q - static_cast<long double>(r) * s) / wide_q);
}

namespace {

// Every row of the k x k block moves up by one and the first goes to the
// bottom; a cyclic shift of k rows has the sign (-1)^(k-1).
void rotate_rows(Matrix& a, int k) {
    const auto first = a[1];
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s <= k; ++s) {
            a[r][s] = a[r + 1][s];
        }
    }
    for (int s = 1; s <= k; ++s) {
        a[k][s] = first[s];
    }
}

// Replaces the block by its (k-1) x (k-1) condensed form around a[1][1],
// where it stands: row r is made from row r + 1 and the pivot row alone,
// so with the pivot row kept aside each row may be overwritten in turn.
void condense_block(Matrix& a, int k) {
    const auto top = a[1];
    const float pivot = top[1];
    for (int r = 1; r < k; ++r) {
        const float lead = a[r + 1][1];
        for (int s = 1; s < k; ++s) {
            a[r][s] = condense(a[r + 1][s + 1], pivot, top[s + 1], lead);
        }
    }
}

}  // namespace

float det(Matrix& a, int n) {
    assert(n <= kMaxOrder);
    float d = 1.0F;
    int p = 0;
    for (int k = n; k >= 1; --k) {
        int t = 0;
        while (is_zero(a[1][1]) && t < k) {
            rotate_rows(a, k);
            ++t;
        }
        p += t * (k + 1);
        if (is_zero(a[1][1])) {
            d = 0.0F;
            break;
        }
        d = a[1][1] * d;
        condense_block(a, k);
    }
    // The sign goes on last, so a zero found part way keeps the sign the
    // rotations give it; pow(-1, p) is exactly +1 or -1.
    return static_cast<float>(std::pow(-1.0, p) * static_cast<double>(d));
}

}  // namespace solver
