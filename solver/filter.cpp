// SPDX-License-Identifier: MIT
#include "solver/filter.h"

#include <cassert>

#include "solver/filter_lanes.h"
#include "solver/filter_steps.h"

namespace solver {

namespace {

// The build's own lanes, NEON or SIMD128 registers, or plain integers
// where there are none.
bool regular_here(const Matrix& a, int n) { return filter_steps::regular_of_order<filter_steps::Multiplies>(a, n); }

filter_lanes::Entry chosen() {
    const filter_lanes::Entry wide = filter_lanes::lanes();
    return wide != nullptr ? wide : regular_here;
}

}  // namespace

bool surely_regular(const Matrix& a, int n) {
    assert(n <= kMaxOrder);
    static const filter_lanes::Entry entry = chosen();
    return entry(a, n);
}

}  // namespace solver
