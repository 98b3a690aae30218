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

// The k x k block's (k-1) x (k-1) condensed form around a[1][1], where it
// stands: row r is made from row r + 1 and the pivot row alone, so with the
// pivot row kept aside each row may be overwritten in turn. row(below, top,
// k, out) condenses one; each extended arithmetic passes its own, inlined,
// from its condense_block.
template <class Row>
void condense_in_place(Matrix& a, int k, Row row) {
    const auto top = a[1];
    for (int r = 1; r < k; ++r) {
        row(a[r + 1], top, k, a[r]);
    }
}

// d times (-1)^p, as x86-64 multiplies it, where a NaN d comes through
// with its own sign and payload. Made without the multiply, which a
// software float (armel's) or a processor's default NaN (mips64el's,
// riscv64's) would answer with a NaN of its own.
inline float signed_by(int p, float d) { return p % 2 != 0 && !std::isnan(d) ? -d : d; }

}  // namespace det_steps

// det over the given extended arithmetic (solver/extended.h): the program
// instantiates it once, with its own, in that arithmetic's file
// (solver/extended_x87.cpp, solver/extended_soft.cpp); the tests with both.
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
    // rotations give it.
    return det_steps::signed_by(p, d);
}

}  // namespace solver
