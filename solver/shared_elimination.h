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
    // Zeroed: the lanes read whole groups of cells, past the block's end too.
    Matrix scratch{};
    const auto work = [&](int k) -> Matrix& { return k == n ? c : others != nullptr ? (*others)[k] : scratch; };
    // carried[j]: B's column before A's block j, that of order n + 1 - j.
    std::array<Vector, kSize> carried{};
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
            copy_cells(a, n, w);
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
            Vector lead{};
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

// The same with one lane a matrix: A in lane 0 and each A[k] in lane k
// from its first block of its own, every block of one order made on all
// of them at once by Across (lanes::Across<W>). A matrix whose pivot is
// zero or NaN leaves the lanes and goes on by itself on One, as does A
// with every A[k] not yet in the lanes.
template <class Across>
// cppcheck-suppress constParameter ; c is written through work(n)
[[gnu::always_inline]] inline float determinants_across(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c,
                                                        Matrices* others) {
    using lanes::kMatrices;
    using lanes::One;
    constexpr int W = Across::kWidth;
    // Written before read, in cells 1 .. n alone.
    Matrix scratch;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const auto work = [&](int k) -> Matrix& {
        return k == 0 ? a : k == n ? c : others != nullptr ? (*others)[k] : scratch;
    };
    lanes::SideBySide x;
    const auto cell = [&](int r, int i, int m) -> float& {
        return x.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
    };
    std::array<Vector, kSize> carried{};
    // Matrix m's cells 1 .. n out of the lanes, as det has left them so far.
    // A[m] holds its own cells in its block of order n + 1 - m alone; those
    // past it are A's, which no later block of A changes, but where column
    // m's own values stand (as put in below when A[m] joins).
    const auto take_out = [&](int m) {
        Matrix& w = work(m);
        const int own = m == 0 ? n : n + 1 - m;
        for (int r = 1; r <= n; ++r) {
            for (int i = 1; i <= n; ++i) {
                w[r][i] = cell(r, i, r <= own && i <= own ? m : 0);
            }
        }
        for (int i = 1; i < m; ++i) {
            w[n + 1 - i][m + 1 - i] = carried[i][n + 1 - i];
        }
        if (m == n) {
            for (int i = 1; i < m; ++i) {
                for (int r = 1; r <= n - i; ++r) {
                    w[r][n + 1 - i] = carried[i][r];
                }
            }
        }
    };
    for (int r = 1; r <= n; ++r) {
        for (int i = 1; i <= n; ++i) {
            cell(r, i, 0) = a[r][i];
        }
    }
    carried[1] = b;
    std::array<float, kMatrices> d{};
    std::array<bool, kMatrices> live{};
    d[0] = 1.0F;
    live[0] = true;
    bool sharing = true;  // A has had its pivots, and no rotation
    int joined = 0;       // the A[k] in the lanes are those up to it
    for (int k = n; k >= 1; --k) {
        const int j = n + 1 - k;
        if (sharing) {
            // A[j] after j - 1 blocks, in its block: A's with the carried
            // column first (the rest take_out puts in).
            for (int r = 1; r <= k; ++r) {
                cell(r, 1, j) = carried[j][r];
                for (int i = 2; i <= k; ++i) {
                    cell(r, i, j) = cell(r, i, 0);
                }
            }
            d[j] = d[0];
            live[j] = true;
            joined = j;
            if (j < n && !is_zero(cell(1, 1, 0))) {
                Vector lead{};
                for (int r = 1; r <= k; ++r) {
                    lead[r] = cell(r, 1, 0);
                }
                One::column(carried[j], cell(1, 1, 0), lead, k, carried[j + 1]);
            }
        }
        for (int m = 0; m <= joined; ++m) {
            if (!live[m]) {
                continue;
            }
            const float pivot = cell(1, 1, m);
            if (is_zero(pivot)) {
                live[m] = false;
                // a holds A as given until A leaves the lanes.
                const Matrix original = a;
                take_out(m);
                const float det = finish<One>(work(m), k, d[m], 0);
                if (m == 0) {
                    sharing = false;
                    for (int rest = j + 1; rest <= n; ++rest) {
                        Matrix& w = work(rest);
                        substitute(original, b, n, rest, w);
                        e[rest] = finish<One>(w, n, 1.0F, 0);
                    }
                    d[0] = det;
                } else {
                    e[m] = det;
                }
                continue;
            }
            d[m] = Extended::product(pivot, d[m]);
        }
        if (k > 1) {
            for (int at = 0; at <= joined; at += W) {
                std::int64_t alive = 0;
                for (int l = 0; l < W; ++l) {
                    if (at + l <= joined && live[at + l]) {
                        alive |= std::int64_t{1} << l;
                    }
                }
                Across::block(x, k, at, alive);
            }
        }
    }
    for (int m = 1; m <= n; ++m) {
        if (live[m]) {
            e[m] = det_steps::signed_by(0, d[m]);
            if (m == n || others != nullptr) {
                take_out(m);
            }
        }
    }
    if (live[0]) {
        take_out(0);
        return det_steps::signed_by(0, d[0]);
    }
    return d[0];
}

}  // namespace solver::shared
