// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

// The k x k block's (k-1) x (k-1) condensed form around a[1][1], where it
// stands: row r is made from row r + 1 and the pivot row alone, so with the
// pivot row kept aside each row may be overwritten in turn. row(below, top,
// k, out) condenses one; each extended arithmetic passes its own, inlined.
template <class Row>
void condense_in_place(Matrix& a, int k, Row row) {
    const auto top = a[1];
    for (int r = 1; r < k; ++r) {
        row(a[r + 1], top, k, a[r]);
    }
}

}  // namespace solver
