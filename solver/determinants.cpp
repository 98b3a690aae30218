// SPDX-License-Identifier: MIT
// The lane widths, and the one place that chooses among them by what the
// processor has.
#include "solver/determinants.h"

#include "solver/lanes.h"
#include "solver/shared_elimination.h"
#include "solver/wide_lanes.h"

namespace solver {

namespace {

using Entry = wide::Entry;

float on_one(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices* others) {
    return shared::determinants<lanes::One>(a, b, n, e, c, others);
}

// The compiler's vector types give SSE2 on x86-64, NEON on arm64 and
// SIMD128 in the browser; elsewhere it makes them of scalar operations.
float on_four(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices* others) {
    return shared::determinants_across<lanes::Across<2>>(a, b, n, e, c, others);
}

float on_eight(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices* others) {
    return shared::determinants_across<lanes::Across<4>>(a, b, n, e, c, others);
}

Entry entry(Lanes lanes) {
    switch (lanes) {
        case Lanes::one:
            return on_one;
        case Lanes::four:
            return on_four;
        case Lanes::eight:
            return on_eight;
        case Lanes::eight_avx2:
            return wide::lanes();
    }
    return nullptr;
}

// Four matrices a vector in AVX2 where the processor has it, else the
// family's fallback (two in SSE2 on x86-64), else one lane: on the x86-64
// development machine (AMD EPYC) a 20,000-system session takes 0.90 x its
// one-lane time with AVX2, 0.95 x with SSE2; four matrices in two SSE2
// registers are slower than one lane.
Entry chosen() {
    const Entry wide = wide::lanes();
    if (wide != nullptr) {
        return wide;
    }
    const Entry fallback = wide::fallback();
    return fallback != nullptr ? fallback : on_one;
}

}  // namespace

bool has_lanes(Lanes lanes) { return entry(lanes) != nullptr; }

float determinants(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c) {
    static const Entry entry_chosen = chosen();
    return entry_chosen(a, b, n, e, c, nullptr);
}

float determinants_on(Lanes lanes, Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices& others) {
    return entry(lanes)(a, b, n, e, c, &others);
}

}  // namespace solver
