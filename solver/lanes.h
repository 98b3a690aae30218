// SPDX-License-Identifier: MIT
#pragma once
// The condensation step in binary64, several at once, with the exact step
// of the build's extended arithmetic wherever binary64 could round to
// another binary32 than the x87 does. docs/precision.md has the bound.

#include <cstdint>
#include <cstring>
#include <limits>

#include "solver/extended_chosen.h"
#include "solver/matrix.h"

namespace solver::lanes {

// y = (p*q - r*s) * (1/q) in binary64: both products exact, the
// difference, the reciprocal and the product each rounded once, so y is
// within 3.0005 units of its last place of the x87's D / q. It rounds to
// the same binary32 unless a binary32 midpoint (low 29 bits of the
// fraction 2^28) lies within 3 units of y, or y is no normal binary32
// magnitude (zero, subnormal, beyond 2^128, infinite, NaN): then the
// exact step decides.
inline constexpr std::int64_t kMargin = 3;
inline constexpr std::int64_t kLowest = std::int64_t{0x381} << 52;  // 2^-126
inline constexpr std::int64_t kBeyond = std::int64_t{0x47F} << 52;  // 2^128
inline constexpr std::int64_t kMagnitude = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kLow29 = (std::int64_t{1} << 29) - 1;
inline constexpr std::int64_t kMidpoint = std::int64_t{1} << 28;

// Negative exactly when y's bits call for the exact step; integer
// operations only, so that every lane width makes them alike. (By
// reference: a vector of four binary64 lanes passed by value would change
// the calling convention with AVX.)
template <class I>
[[gnu::always_inline]] inline void exact_needed(const I& bits, I& exact) {
    const I magnitude = bits & kMagnitude;
    const I off_midpoint = ((bits - (kMidpoint - kMargin)) & kLow29) - (2 * kMargin + 1);
    exact = (magnitude - kLowest) | (kBeyond - 1 - magnitude) | off_midpoint;
}

// One lane: the step on its own.
struct One {
    [[gnu::always_inline]] static float step(float p, float q, float r, float s, double wide_q, double reciprocal) {
        const double y =
            (static_cast<double>(p) * wide_q - static_cast<double>(r) * static_cast<double>(s)) * reciprocal;
        std::int64_t bits = 0;
        std::memcpy(&bits, &y, sizeof bits);
        std::int64_t exact = 0;
        exact_needed(bits, exact);
        if (exact < 0) {
            return Extended::condense(p, q, r, s);
        }
        return static_cast<float>(y);
    }

    // out[i] = step(below[i + 1], q, top[i + 1], below[1]), i = 1 .. k - 1,
    // q = top[1] and its reciprocal given.
    [[gnu::always_inline]] static void row(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
                                           double reciprocal) {
        const float q = top[1];
        const float lead = below[1];
        for (int i = 1; i < k; ++i) {
            out[i] = step(below[i + 1], q, top[i + 1], lead, wide_q, reciprocal);
        }
    }

    // out[i] = step(p[i + 1], q, p[1], s[i + 1]), i = 1 .. k - 1: a column
    // carried beside the block, s being the block's first column.
    [[gnu::always_inline]] static void column(const Vector& p, float q, const Vector& s, int k, Vector& out) {
        const double wide_q = q;
        const double reciprocal = 1.0 / wide_q;
        const float r = p[1];
        for (int i = 1; i < k; ++i) {
            out[i] = step(p[i + 1], q, r, s[i + 1], wide_q, reciprocal);
        }
    }
};

// Four lanes in the compiler's vector types: two SSE2, NEON or SIMD128
// registers, or one AVX2 register where the caller is compiled for it.
struct Four {
    using Floats = float __attribute__((vector_size(16)));
    using Doubles = double __attribute__((vector_size(32)));
    using Integers = std::int64_t __attribute__((vector_size(32)));

    [[gnu::always_inline]] static Floats load(const Vector& v, int at) {
        // Columns at to at + 3: at + 3 <= kMaxOrder wherever it is called.
        Floats f;
        std::memcpy(&f, &v[static_cast<std::size_t>(at)], sizeof f);
        return f;
    }

    using Masks = std::int32_t __attribute__((vector_size(16)));

    // Lanes 0 .. count - 1 of the steps into out from column at; the cells
    // of the other lanes keep their bits. exact(i) is lane i's exact step,
    // from the operands where they stand (kept in registers they would
    // crowd out the rest).
    template <class Exact>
    [[gnu::always_inline]] static void steps(Floats p, Floats r, Floats s, double wide_q, double reciprocal, int count,
                                             Vector& out, int at, Exact exact_step) {
        const Doubles wide_p = __builtin_convertvector(p, Doubles);
        const Doubles wide_r = __builtin_convertvector(r, Doubles);
        const Doubles wide_s = __builtin_convertvector(s, Doubles);
        const Doubles y = (wide_p * wide_q - wide_r * wide_s) * reciprocal;
        Integers bits;
        std::memcpy(&bits, &y, sizeof bits);
        Integers exact;
        exact_needed(bits, exact);
        const Floats f = __builtin_convertvector(y, Floats);
        float* const cells = &out[static_cast<std::size_t>(at)];
        if (count >= 4) {
            std::memcpy(cells, &f, sizeof f);
        } else {
            const Integers lanes = {0, 1, 2, 3};
            exact &= lanes < count;
            const Masks mask_lanes = {0, 1, 2, 3};
            const Masks kept = mask_lanes < count;
            Masks made;
            Masks old;
            std::memcpy(&made, &f, sizeof made);
            std::memcpy(&old, cells, sizeof old);
            made = (made & kept) | (old & ~kept);
            std::memcpy(cells, &made, sizeof made);
        }
        const Integers half = exact | Integers{exact[2], exact[3], 0, 0};
        if ((half[0] | half[1]) < 0) {
            for (int i = 0; i < 4 && i < count; ++i) {
                if (exact[i] < 0) {
                    cells[i] = exact_step(at + i);
                }
            }
        }
    }

    // out[i] = step(below[i + 1], q, top[i + 1], below[1]), i = 1 .. k - 1,
    // q = top[1] and its reciprocal given.
    [[gnu::always_inline]] static void row(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
                                           double reciprocal) {
        const float q = top[1];
        const float lead = below[1];
        const Floats s = {lead, lead, lead, lead};
        const auto exact = [&](int i) {
            const auto at = static_cast<std::size_t>(i) + 1;
            return Extended::condense(below[at], q, top[at], lead);
        };
        for (int i = 1; i < k; i += 4) {
            steps(load(below, i + 1), load(top, i + 1), s, wide_q, reciprocal, k - i, out, i, exact);
        }
    }

    // out[i] = step(p[i + 1], q, p[1], s[i + 1]), i = 1 .. k - 1.
    [[gnu::always_inline]] static void column(const Vector& p, float q, const Vector& s, int k, Vector& out) {
        const double wide_q = q;
        const double reciprocal = 1.0 / wide_q;
        const float r = p[1];
        const Floats rs = {r, r, r, r};
        const auto exact = [&](int i) {
            const auto at = static_cast<std::size_t>(i) + 1;
            return Extended::condense(p[at], q, r, s[at]);
        };
        for (int i = 1; i < k; i += 4) {
            steps(load(p, i + 1), rs, load(s, i + 1), wide_q, reciprocal, k - i, out, i, exact);
        }
    }
};

}  // namespace solver::lanes
