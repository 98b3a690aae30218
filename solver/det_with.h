// SPDX-License-Identifier: MIT
#pragma once

#include <cassert>
#include <cmath>

#include "solver/matrix.h"
#include "solver/zero.h"

namespace solver {

namespace det_steps {

// Every row of the k x k block moves up by one and the first goes to the
// bottom; a cyclic shift of k rows has the sign (-1)^(k-1).
inline void rotate_rows(Matrix& a, int k) {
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

}  // namespace det_steps

// det over the given extended arithmetic (solver/extended.h): the program
// instantiates it once, with its own; the tests with both.
template <class Arithmetic>
float det_with(Matrix& a, int n) {
    assert(n <= kMaxOrder);
    float d = 1.0F;
    int p = 0;
    for (int k = n; k >= 1; --k) {
        int t = 0;
        while (is_zero(a[1][1]) && t < k) {
            det_steps::rotate_rows(a, k);
            ++t;
        }
        p += t * (k + 1);
        if (is_zero(a[1][1])) {
            d = 0.0F;
            break;
        }
        d = Arithmetic::product(a[1][1], d);
        Arithmetic::condense_block(a, k);
    }
    // The sign goes on last, so a zero found part way keeps the sign the
    // rotations give it: d times (-1)^p, as x86-64 multiplies it, where a
    // NaN d comes through with its own sign and payload. Made without the
    // multiply, which a software float (armel's) answers with its own NaN.
    return p % 2 != 0 && !std::isnan(d) ? -d : d;
}

}  // namespace solver
