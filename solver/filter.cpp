// SPDX-License-Identifier: MIT
#include "solver/filter.h"

#include <cassert>

#include "solver/filter_lanes.h"
#include "solver/filter_steps.h"

// det A modulo a prime, whose residue, when it is not zero, proves det A
// not zero: the proof and the elimination are in solver/filter_steps.h,
// made here in the lanes this processor has, chosen once.

namespace solver {

namespace {

filter_lanes::Entry chosen() {
    const filter_lanes::Entry wide = filter_lanes::lanes();
    if (wide != nullptr) {
        return wide;
    }
    const filter_lanes::Entry fallback = filter_lanes::fallback();
    return fallback != nullptr ? fallback : surely_regular_shared;
}

}  // namespace

bool surely_regular_shared(const Matrix& a, int n) {
    assert(n <= kMaxOrder);
    return filter_steps::regular_of_order<filter_steps::Multiplies>(a, n);
}

bool surely_regular(const Matrix& a, int n) {
    assert(n <= kMaxOrder);
    static const filter_lanes::Entry entry = chosen();
    return entry(a, n);
}

}  // namespace solver
