// SPDX-License-Identifier: MIT
#include "solver/cramer.h"

#include <cassert>
#include <cmath>

#include "solver/det.h"
#include "solver/filter.h"
#include "solver/rank.h"

namespace solver {

void substitute(const Matrix& a, const Vector& b, int n, int k, Matrix& c) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            c[i][j] = j == k ? b[i] : a[i][j];
        }
    }
}

float quotient(float e, float l) {
    // The program's stated form is an extended quotient rounded once to
    // single precision, so that is what is written. Plain float division
    // gives the same bits: a 64-bit significand holds at least 2 * 24 + 2
    // bits, so rounding twice cannot differ from rounding once.
    return static_cast<float>(static_cast<long double>(e) / static_cast<long double>(l));
}

namespace {

// The rule on the binary32 determinants alone.
Verdict by_determinants(float l, const Vector& e, int n) {
    if (!is_zero(l)) {
        return Verdict::unique;
    }
    for (int i = 1; i <= n; ++i) {
        if (!is_zero(e[i])) {
            return Verdict::no_root;
        }
    }
    return Verdict::many_root;
}

bool all_finite(const Matrix& a, const Vector& b, int n) {
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(b[i])) {
            return false;
        }
        for (int j = 1; j <= n; ++j) {
            if (!std::isfinite(a[i][j])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

Verdict verdict(float l, const Vector& e, int n, const Matrix& a, const Vector& b) {
    assert(n <= kMaxOrder);
    // The filter first: it is all a regular system pays for the exact
    // verdict, and it proves nothing when an element of A is infinite. An
    // infinite element is no rational number: nothing exact to decide.
    if (surely_regular(a, n) || !all_finite(a, b, n)) {
        return by_determinants(l, e, n);
    }
    const Ranks r = ranks(a, b, n);
    if (r.a == n) {
        // Regular, but binary32 may have lost det A to underflow, overflow
        // or cancellation: then the e[k] decide, as they always did.
        return by_determinants(l, e, n);
    }
    return r.a < r.ab ? Verdict::no_root : Verdict::many_root;
}

}  // namespace solver
