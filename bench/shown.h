// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "solver/cramer.h"
#include "solver/det.h"
#include "solver/determinants.h"
#include "solver/matrix.h"
#include "text/numbers.h"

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

// The same pass with each value's text made once: the texts of A and B
// for all the matrices they are shown in, the determinants' and quotients'
// as they come, det A's for all its lines. show(text) for each value shown,
// in order. Consumes a.
template <class Show>
void each_text_shown(solver::Matrix& a, const solver::Vector& b, int n, bool answer, Show show) {
    std::array<std::array<text::Text, solver::kSize>, solver::kSize> shown_a;
    std::array<text::Text, solver::kSize> shown_b;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            text::format_text(a[i][j], shown_a[i][j]);
        }
        text::format_text(b[i], shown_b[i]);
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            show(shown_a[i][j]);
        }
    }
    for (int k = 1; k <= n; ++k) {
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                show(j == k ? shown_b[i] : shown_a[i][j]);
            }
        }
    }
    // The ten determinants from one shared elimination, as the program has them.
    solver::Vector e{};
    solver::Matrix c{};
    const float l = solver::determinants(a, b, n, e, c);
    if (answer) {
        text::Text shown_l;
        text::format_text(l, shown_l);
        for (int i = 1; i <= n; ++i) {
            text::Text shown;
            text::format_text(e[i], shown);
            show(shown);
            show(shown_l);
            text::format_text(solver::quotient(e[i], l), shown);
            show(shown);
        }
    }
}

}  // namespace bench
