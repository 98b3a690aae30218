// SPDX-License-Identifier: MIT
#pragma once

#include "solver/cramer.h"
#include "solver/det.h"
#include "solver/tables.h"

namespace bench {

// The values one pass of order n shows, in the order it shows them: A,
// every A[k], then, with an answer, each e[k] with det A and their quotient.
// Consumes a, as the pass does.
template <class Show>
void each_value_shown(solver::Matrix& a, const solver::Vector& b, int n, bool answer, Show show) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            show(a[i][j]);
        }
    }
    solver::Vector e{};
    for (int k = 1; k <= n; ++k) {
        solver::Matrix c{};
        solver::substitute(a, b, n, k, c);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                show(c[i][j]);
            }
        }
        e[k] = solver::det(c, n);
    }
    const float l = solver::det(a, n);
    for (int i = 1; answer && i <= n; ++i) {
        show(e[i]);
        show(l);
        show(solver::quotient(e[i], l));
    }
}

}  // namespace bench
