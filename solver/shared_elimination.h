// SPDX-License-Identifier: MIT
#pragma once
// det A and every det A[k] of a system from one elimination of A, with the
// bits of det on each alone (solver/det_with.h), and what det leaves of
// each matrix.
//
// det condenses A[k] exactly as A in every column but k, and column k is
// the same in every A[k] until it is the pivot's: the pivots are A's, and a
// column's condensed values depend on itself and the pivot column alone.
// So A is condensed with B carried beside it, and A[k], from the block of
// order n + 1 - k on, goes on by itself from A's block with the carried
// column put in its first place, and A's running product. A zero or NaN
// pivot in A's first blocks rotates rows, and every A[k] past it goes its
// own way from the start.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "solver/det_with.h"
#include "solver/extended_chosen.h"
#include "solver/lanes.h"
#include "solver/matrix.h"
#include "solver/zero.h"

namespace solver::shared {

using Matrices = std::array<Matrix, kSize>;

// The rows below the pivot condensed where they stand, by Lanes::row.
template <class Lanes>
[[gnu::always_inline]] inline void condense_block(Matrix& a, int k) {
    const auto top = a[1];
    const double wide_q = top[1];
    const double reciprocal = 1.0 / wide_q;
    for (int r = 1; r < k; ++r) {
        Lanes::row(a[r + 1], top, k, a[r], wide_q, reciprocal);
    }
}

// One block of det's loop: the rotations a zero pivot takes, then the
// product and the condensation. False when the block has no pivot.
template <class Lanes>
[[gnu::always_inline]] inline bool eliminate(Matrix& a, int k, float& d, int& p, int& turns) {
    turns = 0;
    while (is_zero(a[1][1]) && turns < k) {
        det_steps::rotate_rows(a, k);
        ++turns;
    }
    p += turns * (k + 1);
    if (is_zero(a[1][1])) {
        d = 0.0F;
        return false;
    }
    d = Extended::product(a[1][1], d);
    condense_block<Lanes>(a, k);
    return true;
}

// det's loop from the block of order k on, with the product and the
// rotations' count so far.
template <class Lanes>
[[gnu::always_inline]] inline float finish(Matrix& a, int k, float d, int p) {
    int turns = 0;
    for (; k >= 1; --k) {
        if (!eliminate<Lanes>(a, k, d, p, turns)) {
            break;
        }
    }
    return det_steps::signed_by(p, d);
}

// Cells 1 to n of rows 1 to n, the others left as they are.
[[gnu::always_inline]] inline void copy_cells(const Matrix& a, int n, Matrix& c) {
    for (int i = 1; i <= n; ++i) {
        if (n == kMaxOrder) {
            std::memcpy(&c[i][1], &a[i][1], kMaxOrder * sizeof(float));
        } else {
            for (int j = 1; j <= n; ++j) {
                c[i][j] = a[i][j];
            }
        }
    }
}

// A[k] of the stored values, into its cells 1 to n.
[[gnu::always_inline]] inline void substitute(const Matrix& a, const Vector& b, int n, int k, Matrix& c) {
    copy_cells(a, n, c);
    for (int i = 1; i <= n; ++i) {
        c[i][k] = b[i];
    }
}

// e[k] = det A[k] for k = 1 .. n, and det A returned; a is left as det(a)
// leaves it, A[n] in c as det leaves it, and A[k] for k < n in others[k]
// when others is given (else in a scratch table).
template <class Lanes>
// cppcheck-suppress constParameter ; c is written through work(n)
[[gnu::always_inline]] inline float determinants(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c,
                                                 Matrices* others) {
    // Each written before read, in the cells read: Lanes::row and
    // Lanes::column read no cell past the block.
    Matrix scratch;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const auto work = [&](int k) -> Matrix& { return k == n ? c : others != nullptr ? (*others)[k] : scratch; };
    // carried[j]: B's column before A's block j, that of order n + 1 - j.
    std::array<Vector, kSize> carried;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    carried[1] = b;
    const Matrix original = a;
    float d = 1.0F;
    int p = 0;
    bool sharing = true;  // no rotation yet, and A has its pivots
    bool done = false;    // A's elimination ended on a block with no pivot
    for (int j = 1; j <= n; ++j) {
        const int k = n + 1 - j;
        Matrix& w = work(j);
        if (j == 1 || !sharing) {
            substitute(original, b, n, j, w);
            e[j] = finish<Lanes>(w, n, 1.0F, 0);
        } else {
            // A[j] after j - 1 blocks: A's cells but where column j's own
            // values stand, that is each block's last row in its column
            // (and for j = n each block's last column), and the current
            // first column.
            if (&w == &scratch) {
                // Nothing but the block is read again: cells 2 .. 9 of
                // its rows in one copy each.
                for (int r = 1; r <= k; ++r) {
                    std::memcpy(&w[r][2], &a[r][2], (kMaxOrder - 1) * sizeof(float));
                }
            } else {
                copy_cells(a, n, w);
            }
            for (int i = 1; i < j; ++i) {
                w[n + 1 - i][j + 1 - i] = carried[i][n + 1 - i];
            }
            if (j == n) {
                for (int i = 1; i < j; ++i) {
                    for (int r = 1; r <= n - i; ++r) {
                        w[r][n + 1 - i] = carried[i][r];
                    }
                }
            }
            for (int r = 1; r <= k; ++r) {
                w[r][1] = carried[j][r];
            }
            e[j] = finish<Lanes>(w, k, d, 0);
        }
        if (done) {
            continue;
        }
        int turns = 0;
        // B's column goes on with A's pivot column, before that is condensed.
        const bool carry = sharing && j < n && !is_zero(a[1][1]);
        if (carry) {
            Vector lead;  // NOLINT(cppcoreguidelines-pro-type-member-init): cells 1 .. k
            for (int r = 1; r <= k; ++r) {
                lead[r] = a[r][1];
            }
            Lanes::column(carried[j], a[1][1], lead, k, carried[j + 1]);
        }
        if (!eliminate<Lanes>(a, k, d, p, turns)) {
            sharing = false;
            done = true;
        } else if (turns != 0) {
            sharing = false;
        }
    }
    return det_steps::signed_by(p, d);
}

// The same with one lane a matrix, W matrices a vector: A in lane 0 and
// A[m] in lane m. Each lane is the matrix's own elimination, with its own
// pivots, made on all W at once by Across (lanes::Across<W>). The first
// group (A, A[1] .. A[W - 1]) starts from the matrices themselves; group g
// (A[gW] ..) starts where A[gW]'s column is the pivot's, from A's block
// there with the carried column put in each matrix's own column and A's
// running product: so its lanes make no block that A's did. A matrix whose
// pivot is zero or NaN leaves the lanes and goes on by itself on One; when
// A does, the groups not yet started are eliminated alone from the start.
template <class Across>
// cppcheck-suppress constParameter ; c is written through work(n)
[[gnu::always_inline]] inline float determinants_across(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c,
                                                        Matrices* others) {
    using lanes::kMatrices;
    using lanes::One;
    constexpr int W = Across::kWidth;
    using Masks = typename Across::Masks;
    // Written before read, in cells 1 .. n alone.
    Matrix scratch;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const auto work = [&](int k) -> Matrix& {
        return k == 0 ? a : k == n ? c : others != nullptr ? (*others)[k] : scratch;
    };
    lanes::SideBySide x;
    const auto cell = [&](int r, int i, int m) -> float& {
        return x.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
    };
    // The block (1-based, block j of order n + 1 - j) where group g starts.
    const auto first_block = [](int g) { return g == 0 ? 1 : g * W; };
    const int groups = n / W + 1;
    // carried[j]: B's column before A's block j, in its cells 1 .. n + 1 - j,
    // up to the last group's first block.
    const int last_carried = first_block(groups - 1);
    std::array<Vector, kSize> carried;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    carried[1] = b;
    // Matrix m's cells 1 .. n out of the lanes, as det has left them so far.
    // A[m] holds its own cells in the block its group started from alone;
    // those past it are A's, which no later block of A changes, but where
    // column m's own values stand.
    const auto take_out = [&](int m) {
        Matrix& w = work(m);
        const int first = first_block(m / W);
        const int own = n + 1 - first;
        for (int r = 1; r <= n; ++r) {
            for (int i = 1; i <= n; ++i) {
                w[r][i] = cell(r, i, r <= own && i <= own ? m : 0);
            }
        }
        for (int i = 1; i < first; ++i) {
            w[n + 1 - i][m + 1 - i] = carried[i][n + 1 - i];
        }
        if (m == n) {
            for (int i = 1; i < first; ++i) {
                for (int r = 1; r <= n - i; ++r) {
                    w[r][n + 1 - i] = carried[i][r];
                }
            }
        }
    };
    // Group g into the lanes at block j, of order k: in lane l, matrix
    // m = gW + l, A's cell but in column m - (j - 1), where the carried
    // column stands (none for A itself).
    const auto start = [&](int g, int j, int k) {
        Masks own;
        for (int l = 0; l < W; ++l) {
            own[l] = g * W + l - (j - 1);
        }
        // Each value's bits in every lane, -0 and NaNs as they are (a sum
        // with zeros would not keep them).
        const auto every_lane = [](float v) {
            std::int32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            return Masks{} + bits;
        };
        for (int r = 1; r <= k; ++r) {
            const Masks from_b = every_lane(carried[static_cast<std::size_t>(j)][static_cast<std::size_t>(r)]);
            for (int i = 1; i <= k; ++i) {
                const Masks here = own == i;
                const Masks made = (every_lane(j == 1 ? a[r][i] : cell(r, i, 0)) & ~here) | (from_b & here);
                std::memcpy(&cell(r, i, g * W), &made, sizeof made);
            }
        }
    };
    std::array<float, kMatrices> d{};
    d[0] = 1.0F;             // det A of order 0
    std::uint32_t live = 0;  // bit m: matrix m in the lanes
    int started = 0;         // groups started
    for (int k = n; k >= 1; --k) {
        const int j = n + 1 - k;
        if ((j == 1 || (live & 1U) != 0) && started < groups && first_block(started) == j) {
            start(started, j, k);
            for (int l = 0; l < W; ++l) {
                const int m = started * W + l;
                if (m <= n) {
                    d[static_cast<std::size_t>(m)] = j == 1 ? 1.0F : d[0];
                    live |= 1U << m;
                }
            }
            ++started;
        }
        // B's column goes on with A's pivot column, before that is condensed.
        const bool shared = (live & 1U) != 0;  // A in the lanes, with its pivots so far
        if (shared && j < last_carried && !is_zero(cell(1, 1, 0))) {
            Vector lead;  // NOLINT(cppcoreguidelines-pro-type-member-init): cells 1 .. k
            for (int r = 1; r <= k; ++r) {
                lead[r] = cell(r, 1, 0);
            }
            One::column(carried[j], cell(1, 1, 0), lead, k, carried[j + 1]);
        }
        for (std::uint32_t rest = live; rest != 0; rest &= rest - 1) {
            const int m = __builtin_ctz(rest);
            const float pivot = cell(1, 1, m);
            if (!is_zero(pivot)) {
                d[static_cast<std::size_t>(m)] = Extended::product(pivot, d[static_cast<std::size_t>(m)]);
                continue;
            }
            live &= ~(1U << m);
            // a holds A as given until A leaves the lanes.
            const Matrix original = a;
            take_out(m);
            const float det = finish<One>(work(m), k, d[static_cast<std::size_t>(m)], 0);
            if (m == 0) {
                for (int rest_m = started * W; rest_m <= n; ++rest_m) {
                    Matrix& w = work(rest_m);
                    substitute(original, b, n, rest_m, w);
                    e[rest_m] = finish<One>(w, n, 1.0F, 0);
                }
                started = groups;
                d[0] = det;
            } else {
                e[m] = det;
            }
        }
        if (k > 1) {
            for (int g = 0; g < started; ++g) {
                const std::uint32_t alive = (live >> (g * W)) & ((1U << W) - 1);
                if (alive != 0) {
                    Across::block(x, k, g * W, alive);
                }
            }
        }
    }
    for (int m = 1; m <= n; ++m) {
        if ((live & (1U << m)) != 0) {
            e[m] = det_steps::signed_by(0, d[static_cast<std::size_t>(m)]);
            if (m == n || others != nullptr) {
                take_out(m);
            }
        }
    }
    if ((live & 1U) != 0) {
        take_out(0);
        return det_steps::signed_by(0, d[0]);
    }
    return d[0];
}

}  // namespace solver::shared
