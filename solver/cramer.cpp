// SPDX-License-Identifier: MIT
#include "solver/cramer.h"

#include <cassert>

#include "solver/det.h"

namespace solver {

void substitute(const Matrix& a, const Vector& b, int n, int k, Matrix& c) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            c[i][j] = j == k ? b[i] : a[i][j];
        }
    }
}

Augmented augment(const Matrix& a, const Vector& b, int n) {
    Augmented ab{};
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            ab[i][j] = a[i][j];
        }
        ab[i][n + 1] = b[i];
    }
    return ab;
}

float quotient(float e, float l) {
    return static_cast<float>(static_cast<long double>(e) / static_cast<long double>(l));
}

namespace {

// Rows top..n move up by one, row top goes to the bottom.
void rotate_rows(Augmented& ab, int top, int n) {
    const auto first = ab[top];
    for (int r = top; r < n; ++r) {
        ab[r] = ab[r + 1];
    }
    ab[n] = first;
}

}  // namespace

bool consistent(Augmented& ab, int n) {
    assert(n <= kMaxOrder);
    const int columns = n + 1;
    int top = 1;  // first row not yet holding a pivot
    for (int s = 1; s <= columns && top <= n; ++s) {
        const int remaining = n - top + 1;
        for (int t = 0; is_zero(ab[top][s]) && t < remaining; ++t) {
            rotate_rows(ab, top, n);
        }
        if (is_zero(ab[top][s])) {
            continue;
        }
        if (s == columns) {
            return false;  // B has a pivot A lacks
        }
        const float pivot = ab[top][s];
        for (int r = top + 1; r <= n; ++r) {
            const float lead = ab[r][s];
            for (int j = s + 1; j <= columns; ++j) {
                ab[r][j] = condense(ab[r][j], pivot, ab[top][j], lead);
            }
            ab[r][s] = 0.0F;
        }
        ++top;
    }
    return true;
}

Verdict verdict(float l, const Vector& e, int n, const Augmented& ab) {
    if (!is_zero(l)) {
        return Verdict::unique;
    }
    for (int i = 1; i <= n; ++i) {
        if (!is_zero(e[i])) {
            return Verdict::no_root;
        }
    }
    Augmented work = ab;
    return consistent(work, n) ? Verdict::many_root : Verdict::no_root;
}

}  // namespace solver
