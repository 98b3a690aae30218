// SPDX-License-Identifier: MIT
#pragma once
// The condensation step in binary64, several at once, with the exact step
// of the build's extended arithmetic wherever binary64 could round to
// another binary32 than the x87 does. docs/precision.md has the bound.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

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
    // The low bits alone are taken before the subtraction, which then
    // cannot overflow (a negative zero's bits are the least int64).
    const I off_midpoint = (((bits & kLow29) - (kMidpoint - kMargin)) & kLow29) - (2 * kMargin + 1);
    exact = (magnitude - kLowest) | (kBeyond - 1 - magnitude) | off_midpoint;
}

// exact_needed on vectors of int64 lanes, its constants as vectors, which
// the compiler keeps among the program's data and takes as operands from
// there (made of the scalars in each loop, they crowd the registers).
template <class I>
struct VectorConstants {
    static constexpr I kMagnitudes = I{} + kMagnitude;
    static constexpr I kLowests = I{} + kLowest;
    static constexpr I kTop = I{} + (kBeyond - 1);
    static constexpr I kLow29s = I{} + kLow29;
    static constexpr I kNear = I{} + (kMidpoint - kMargin);
    static constexpr I kWidth = I{} + (2 * kMargin + 1);

    // Added (|=) to found. (By reference: a vector of four binary64 lanes
    // returned by value would change the calling convention with AVX.)
    [[gnu::always_inline]] static void exact_needed(const I& bits, I& found) {
        const I magnitude = bits & kMagnitudes;
        found |= (magnitude - kLowests) | (kTop - magnitude) | ((((bits & kLow29s) - kNear) & kLow29s) - kWidth);
    }
};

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
    // The exact test is taken for the whole row, which is made again step
    // by step where one of its steps needs the exact step: below and top
    // are still there.
    [[gnu::always_inline]] static void row(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
                                           double reciprocal) {
        const double lead = below[1];
        std::int64_t exact = 0;
        for (int i = 1; i < k; ++i) {
            const double y =
                (static_cast<double>(below[i + 1]) * wide_q - static_cast<double>(top[i + 1]) * lead) * reciprocal;
            std::int64_t bits = 0;
            std::memcpy(&bits, &y, sizeof bits);
            std::int64_t here = 0;
            exact_needed(bits, here);
            exact |= here;
            out[i] = static_cast<float>(y);
        }
        if (exact < 0) {
            row_again(below, top, k, out, wide_q, reciprocal);
        }
    }

    [[gnu::noinline]] static void row_again(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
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

// W lanes in the compiler's vector types: for W = 4 two SSE2, NEON or
// SIMD128 registers of binary64, or one AVX2 register where the caller is
// compiled for it. Vectors go by reference: by value, those wider than 16
// bytes would change the calling convention with AVX.
// The vector of Bytes bytes of T. (Written in the template that uses it, the
// attribute would be taken before W is known.)
template <class T, int Bytes>
struct VectorOf {
    typedef T type __attribute__((vector_size(Bytes)));  // NOLINT(modernize-use-using): the attribute needs it
};

template <int W>
struct Group {
    using Floats = typename VectorOf<float, 4 * W>::type;
    using Doubles = typename VectorOf<double, 8 * W>::type;
    using Integers = typename VectorOf<std::int64_t, 8 * W>::type;
    using Masks = typename VectorOf<std::int32_t, 4 * W>::type;
    using Words = typename VectorOf<std::uint32_t, 8 * W>::type;
    using Halves = typename VectorOf<std::uint32_t, 4 * W>::type;

    // Cells at to at + W - 1: at + W - 1 <= kMaxOrder wherever it is called.
    [[gnu::always_inline]] static void load(const Vector& v, int at, Floats& f) {
        std::memcpy(&f, &v[static_cast<std::size_t>(at)], sizeof f);
    }

    [[gnu::always_inline]] static void broadcast(float v, Floats& f) {
        for (int i = 0; i < W; ++i) {
            f[i] = v;
        }
    }

    // Lanes 0 .. count - 1 of the steps into out from cell at; the cells of
    // the other lanes keep their bits. exact(i) is cell i's exact step, from
    // the operands where they stand (kept in registers they would crowd out
    // the rest).
    template <class Exact>
    [[gnu::always_inline]] static void steps(const Floats& p, const Floats& r, const Floats& s, double wide_q,
                                             double reciprocal, int count, Vector& out, int at, Exact exact_step) {
        const Doubles wide_p = __builtin_convertvector(p, Doubles);
        const Doubles wide_r = __builtin_convertvector(r, Doubles);
        const Doubles wide_s = __builtin_convertvector(s, Doubles);
        const Doubles y = (wide_p * wide_q - wide_r * wide_s) * reciprocal;
        // The test of exact_needed on the two 32-bit halves of each lane's
        // bits, in 32-bit lanes: SSE2 has no 64-bit comparison, and what a
        // compiler makes of one goes through memory, where the reloads wait.
        Words words;
        std::memcpy(&words, &y, sizeof words);
        Halves low;
        Halves high;
        if constexpr (W == 8) {
            low = __builtin_shufflevector(words, words, 0, 2, 4, 6, 8, 10, 12, 14);
            high = __builtin_shufflevector(words, words, 1, 3, 5, 7, 9, 11, 13, 15);
        } else {
            low = __builtin_shufflevector(words, words, 0, 2, 4, 6);
            high = __builtin_shufflevector(words, words, 1, 3, 5, 7);
        }
        // A big-endian processor (s390x) keeps each lane's high half first.
        if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
            std::swap(low, high);
        }
        constexpr auto kHighLowest = static_cast<std::uint32_t>(kLowest >> 32);
        constexpr auto kHighBeyond = static_cast<std::uint32_t>(kBeyond >> 32);
        constexpr auto kNearMidpoint = static_cast<std::uint32_t>(kMidpoint - kMargin);
        constexpr auto kLowBits = static_cast<std::uint32_t>(kLow29);
        constexpr auto kWidth = static_cast<std::uint32_t>(2 * kMargin + 1);
        const Halves magnitude = high & 0x7FFFFFFFU;
        // The top bit of each lane set where the exact step decides.
        Halves exact =
            (magnitude - kHighLowest) | (kHighBeyond - 1 - magnitude) | (((low - kNearMidpoint) & kLowBits) - kWidth);
        const Floats f = __builtin_convertvector(y, Floats);
        float* const cells = &out[static_cast<std::size_t>(at)];
        if (count >= W) {
            std::memcpy(cells, &f, sizeof f);
        } else {
            Masks lanes;
            for (int i = 0; i < W; ++i) {
                lanes[i] = i;
            }
            const Masks kept = lanes < count;
            exact &= reinterpret_cast<const Halves&>(kept);
            Masks made;
            Masks old;
            std::memcpy(&made, &f, sizeof made);
            std::memcpy(&old, cells, sizeof old);
            made = (made & kept) | (old & ~kept);
            std::memcpy(cells, &made, sizeof made);
        }
        Halves any = exact;
        if constexpr (W == 8) {
            any |= __builtin_shufflevector(any, any, 4, 5, 6, 7, 0, 1, 2, 3);
            any |= __builtin_shufflevector(any, any, 2, 3, 0, 1, 6, 7, 4, 5);
            any |= __builtin_shufflevector(any, any, 1, 0, 3, 2, 5, 4, 7, 6);
        } else {
            any |= __builtin_shufflevector(any, any, 2, 3, 0, 1);
            any |= __builtin_shufflevector(any, any, 1, 0, 3, 2);
        }
        if ((any[0] >> 31) != 0) {
            for (int i = 0; i < W && i < count; ++i) {
                if ((exact[i] >> 31) != 0) {
                    cells[i] = exact_step(at + i);
                }
            }
        }
    }

    // Cells at .. at + W - 1 of a row: step(below[i + 1], q, top[i + 1],
    // below[1]) into out[i].
    [[gnu::always_inline]] static void row_group(const Vector& below, const Vector& top, int k, Vector& out,
                                                 double wide_q, double reciprocal, int at) {
        const float q = top[1];
        const float lead = below[1];
        const auto exact = [&](int i) {
            const auto from = static_cast<std::size_t>(i) + 1;
            return Extended::condense(below[from], q, top[from], lead);
        };
        Floats p;
        Floats r;
        Floats s;
        load(below, at + 1, p);
        load(top, at + 1, r);
        broadcast(lead, s);
        steps(p, r, s, wide_q, reciprocal, k - at, out, at, exact);
    }

    // Cells at .. at + W - 1 of a carried column: step(p[i + 1], q, p[1],
    // s[i + 1]) into out[i].
    [[gnu::always_inline]] static void column_group(const Vector& p, float q, const Vector& s, int k, Vector& out,
                                                    double wide_q, double reciprocal, int at) {
        const float r = p[1];
        const auto exact = [&](int i) {
            const auto from = static_cast<std::size_t>(i) + 1;
            return Extended::condense(p[from], q, r, s[from]);
        };
        Floats ps;
        Floats rs;
        Floats ss;
        load(p, at + 1, ps);
        broadcast(r, rs);
        load(s, at + 1, ss);
        steps(ps, rs, ss, wide_q, reciprocal, k - at, out, at, exact);
    }
};

// Rows in groups of four lanes.
struct Four {
    // out[i] = step(below[i + 1], q, top[i + 1], below[1]), i = 1 .. k - 1,
    // q = top[1] and its reciprocal given.
    [[gnu::always_inline]] static void row(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
                                           double reciprocal) {
        for (int at = 1; at < k; at += 4) {
            Group<4>::row_group(below, top, k, out, wide_q, reciprocal, at);
        }
    }

    // out[i] = step(p[i + 1], q, p[1], s[i + 1]), i = 1 .. k - 1.
    [[gnu::always_inline]] static void column(const Vector& p, float q, const Vector& s, int k, Vector& out) {
        const double wide_q = q;
        const double reciprocal = 1.0 / wide_q;
        for (int at = 1; at < k; at += 4) {
            Group<4>::column_group(p, q, s, k, out, wide_q, reciprocal, at);
        }
    }
};

// A row in one group: of eight lanes where it has more than four cells
// (a row holds at most eight), else of four.
struct Eight {
    [[gnu::always_inline]] static void row(const Vector& below, const Vector& top, int k, Vector& out, double wide_q,
                                           double reciprocal) {
        if (k > 5) {
            Group<8>::row_group(below, top, k, out, wide_q, reciprocal, 1);
        } else if (k > 1) {
            Group<4>::row_group(below, top, k, out, wide_q, reciprocal, 1);
        }
    }

    [[gnu::always_inline]] static void column(const Vector& p, float q, const Vector& s, int k, Vector& out) {
        const double wide_q = q;
        const double reciprocal = 1.0 / wide_q;
        if (k > 5) {
            Group<8>::column_group(p, q, s, k, out, wide_q, reciprocal, 1);
        } else if (k > 1) {
            Group<4>::column_group(p, q, s, k, out, wide_q, reciprocal, 1);
        }
    }
};

// One lane a matrix: the cells of up to kMatrices matrices side by side,
// cells[r][i][m] being cell (r, i) of matrix m, and a block's step made on
// W matrices at once, each with its own pivot. The fallback test is one
// reduction a vector, the exact step outside the vector's path.
inline constexpr int kMatrices = 16;  // A and the nine A[k], in whole groups of eight
struct alignas(32) SideBySide {
    std::array<std::array<std::array<float, kMatrices>, kSize>, kSize> cells;
};

template <int W>
struct Across {
    static constexpr int kWidth = W;
    using Floats = typename VectorOf<float, 4 * W>::type;
    using Doubles = typename VectorOf<double, 8 * W>::type;
    using Integers = typename VectorOf<std::int64_t, 8 * W>::type;
    using Masks = typename VectorOf<std::int32_t, 4 * W>::type;

    [[gnu::always_inline]] static void load(const SideBySide& x, int r, int i, int at, Floats& f) {
        std::memcpy(&f,
                    &x.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)][static_cast<std::size_t>(at)],
                    sizeof f);
    }

    // The lanes in binary64. (Written lane by lane: GCC 12 makes
    // __builtin_convertvector of four floats in a function compiled for
    // AVX2 in two halves, one through memory; this is one vcvtps2pd.)
    [[gnu::always_inline]] static void widen(const Floats& f, Doubles& d) {
        if constexpr (W == 4) {
            d = Doubles{f[0], f[1], f[2], f[3]};
        } else if constexpr (W == 2) {
            d = Doubles{f[0], f[1]};
        } else {
            d = __builtin_convertvector(f, Doubles);
        }
    }

    // Negative in any lane: halves folded onto lane 0. (Taken by
    // reference, as exact_needed's: a 256-bit vector by value would pass
    // differently with AVX.)
    [[gnu::always_inline]] static bool any(const Integers& lanes) {
        Integers v = lanes;
        if constexpr (W == 8) {
            v |= __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
            v |= __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
            v |= __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
        } else if constexpr (W == 4) {
            v |= __builtin_shufflevector(v, v, 2, 3, 0, 1);
            v |= __builtin_shufflevector(v, v, 1, 0, 3, 2);
        } else {
            v |= __builtin_shufflevector(v, v, 1, 0);
        }
        return v[0] < 0;
    }

    // The block of order k of matrices at .. at + W - 1 condensed in place
    // as det condenses each; live is all ones in the lanes of the matrices
    // that take it (the others' cells are left undefined). A row whose
    // steps all stand goes through without a branch; where one does not,
    // the row's steps are made again one by one with the test of One.
    [[gnu::always_inline]] static void block(SideBySide& x, int k, int at, std::int64_t alive) {
        if (k > kMaxOrder || at < 0 || at + W > kMatrices) {
            return;  // never so; said for the compiler, which checks the bounds of the cells
        }
        using C = VectorConstants<Integers>;
        // Negative in lane l where bit l of alive is set, made in the
        // vector unit: lanes written one by one and read as a vector wait.
        Integers bit;
        for (int l = 0; l < W; ++l) {
            bit[l] = std::int64_t{1} << l;
        }
        const Integers live = Integers{} - ((Integers{} + alive) & bit);
        Floats q;
        load(x, 1, 1, at, q);
        Doubles wide_q;
        widen(q, wide_q);
        const Doubles reciprocal = 1.0 / wide_q;
        // The pivot row as it was, for the exact step: the first row the
        // block makes takes its place in x.
        std::array<Floats, kSize> top_cells;  // NOLINT(cppcoreguidelines-pro-type-member-init): cells 2 .. k alone
        std::array<Doubles, kSize> top;       // NOLINT(cppcoreguidelines-pro-type-member-init): cells 2 .. k alone
        for (int i = 2; i <= k; ++i) {
            load(x, 1, i, at, top_cells[static_cast<std::size_t>(i)]);
            widen(top_cells[static_cast<std::size_t>(i)], top[static_cast<std::size_t>(i)]);
        }
        for (int r = 1; r < k; ++r) {
            Floats s;
            load(x, r + 1, 1, at, s);
            Doubles wide_s;
            widen(s, wide_s);
            Integers exact{};
            for (int i = 1; i < k; ++i) {
                Floats p;
                load(x, r + 1, i + 1, at, p);
                Doubles wide_p;
                widen(p, wide_p);
                const Doubles y = (wide_p * wide_q - top[static_cast<std::size_t>(i) + 1] * wide_s) * reciprocal;
                Integers bits;
                std::memcpy(&bits, &y, sizeof bits);
                C::exact_needed(bits, exact);
                const Floats f = __builtin_convertvector(y, Floats);
                std::memcpy(
                    &x.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)][static_cast<std::size_t>(at)],
                    &f, sizeof f);
            }
            exact &= live;
            if (any(exact)) {
                int again = 0;
                for (int l = 0; l < W; ++l) {
                    again |= exact[l] < 0 ? 1 << l : 0;
                }
                exact_row(x, k, at, again, r, q, top_cells);
            }
        }
    }

    // Row r of the block made again by One, in the lanes of the bits set
    // in again, from the pivot and the pivot row's cells as they were (a
    // NaN's bits through binary64 and back may be another NaN's, where
    // the processor or the C library's soft float makes its default NaN);
    // the row below is still in x.
    [[gnu::noinline]] static void exact_row(SideBySide& x, int k, int at, int again, int r, const Floats& q,
                                            const std::array<Floats, kSize>& top) {
        for (int l = 0; l < W; ++l) {
            if ((again & (1 << l)) == 0) {
                continue;
            }
            const auto m = static_cast<std::size_t>(at) + static_cast<std::size_t>(l);
            const auto row = static_cast<std::size_t>(r);
            const double wide_q = q[l];
            const double reciprocal = 1.0 / wide_q;
            const float s = x.cells[row + 1][1][m];
            for (int i = 1; i < k; ++i) {
                const auto cell = static_cast<std::size_t>(i);
                x.cells[row][cell][m] =
                    One::step(x.cells[row + 1][cell + 1][m], q[l], top[cell + 1][l], s, wide_q, reciprocal);
            }
        }
    }
};

}  // namespace solver::lanes
