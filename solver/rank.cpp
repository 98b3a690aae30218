// SPDX-License-Identifier: MIT
#include "solver/rank.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <utility>

// cpp_int.hpp includes <iostream>, whose static initializer of the
// standard streams, which this program never uses, costs every start-up
// about 0.1 M instructions (docs/performance.md); no documented switch
// leaves it out.
#include <boost/multiprecision/cpp_int.hpp>

#include "binary32/binary32.h"

namespace solver {

namespace {

// A finite binary32 value as m * 2^e with m odd, or m = 0 for either zero.
struct Dyadic {
    std::int32_t m = 0;
    int e = 0;
};

Dyadic split(float v) {
    const std::uint32_t bits = binary32::bits_of(v);
    const binary32::Split s = binary32::split(bits);
    if (s.m == 0) {
        return {};
    }
    const int trailing = __builtin_ctz(s.m);
    const auto magnitude = static_cast<std::int32_t>(s.m >> trailing);
    return {(bits & binary32::kSign) != 0 ? -magnitude : magnitude, s.e + trailing};
}

using Big = boost::multiprecision::cpp_int;

template <typename Int>
using Table = std::array<std::array<Int, kSize + 1>, kSize>;

// Where the elimination stands: the column sought, the pivots found, the
// divisor (the last pivot) and the next row to reduce (0: none yet).
template <typename Int>
struct Stage {
    int c = 1;
    int rank = 0;
    int row = 0;
    Int previous = 1;
};

// Row `row` reduced against the pivot row `top` at column c: each element
// becomes (pivot * x - lead * y) / previous, an exact division. False, and
// the row untouched, when a value does not fit in 64 bits.
bool reduce_row(Table<std::int64_t>& t, int n, int top, int row, int c, std::int64_t previous) {
    std::array<std::int64_t, kSize + 1> next{};
    for (int j = c + 1; j <= n + 1; ++j) {
        std::int64_t px = 0;
        std::int64_t qy = 0;
        std::int64_t difference = 0;
        if (__builtin_mul_overflow(t[top][c], t[row][j], &px) || __builtin_mul_overflow(t[row][c], t[top][j], &qy) ||
            __builtin_sub_overflow(px, qy, &difference) ||
            (previous == -1 && difference == std::numeric_limits<std::int64_t>::min())) {
            return false;
        }
        next[j] = difference / previous;
    }
    for (int j = c + 1; j <= n + 1; ++j) {
        t[row][j] = next[j];
    }
    t[row][c] = 0;
    return true;
}

bool reduce_row(Table<Big>& t, int n, int top, int row, int c, const Big& previous) {
    Big v;
    Big remainder;  // 0
    for (int j = c + 1; j <= n + 1; ++j) {
        v = t[top][c] * t[row][j] - t[row][c] * t[top][j];
        boost::multiprecision::divide_qr(v, previous, t[row][j], remainder);
    }
    t[row][c] = 0;
    return true;
}

// Bareiss elimination of A | B, pivots sought in the columns of A only.
// After r pivots every element below them is an (r+1) x (r+1) minor of
// A | B, so each division is exact and the elements grow no larger than
// the minors do. False when Int is too narrow, with `at` telling where to
// go on in a wider type.
template <typename Int>
bool eliminate(Table<Int>& t, int n, Stage<Int>& at) {
    for (; at.c <= n && at.rank < n; ++at.c) {
        const int top = at.rank + 1;
        if (at.row == 0) {
            int i = top;
            while (i <= n && t[i][at.c] == 0) {
                ++i;
            }
            if (i > n) {
                continue;  // no pivot in this column: it depends on the ones before
            }
            std::swap(t[top], t[i]);
            at.row = top + 1;
        }
        for (; at.row <= n; ++at.row) {
            if (!reduce_row(t, n, top, at.row, at.c, at.previous)) {
                return false;
            }
        }
        at.previous = t[top][at.c];
        at.rank = top;
        at.row = 0;
    }
    return true;
}

template <typename Int>
Ranks ranks_of(const Table<Int>& t, int n, int rank) {
    for (int row = rank + 1; row <= n; ++row) {
        if (t[row][n + 1] != 0) {
            return {rank, rank + 1};
        }
    }
    return {rank, rank};
}

// Divides the non-zero values cell(1) .. cell(count), a row or a column, by
// the least power of two among them.
template <class Cell>
void take_out_least_exponent(int count, Cell cell) {
    int least = std::numeric_limits<int>::max();
    for (int k = 1; k <= count; ++k) {
        if (cell(k).m != 0) {
            least = std::min(least, cell(k).e);
        }
    }
    for (int k = 1; k <= count; ++k) {
        if (cell(k).m != 0) {
            cell(k).e -= least;
        }
    }
}

}  // namespace

Ranks ranks(const Matrix& a, const Vector& b, int n) {
    assert(n <= kMaxOrder);
    if (n <= 0) {
        return {};
    }
    const int columns = n + 1;
    Table<Dyadic> d{};
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= columns; ++j) {
            d[i][j] = split(j == columns ? b[i] : a[i][j]);
        }
    }
    // Scaling a row or a column by a power of two keeps both ranks. Taking
    // out the least exponent of each row, then of each column, leaves
    // integers m * 2^s with s >= 0, as small as this scaling makes them.
    for (int i = 1; i <= n; ++i) {
        take_out_least_exponent(columns, [&d, i](int j) -> Dyadic& { return d[i][j]; });
    }
    int widest = 0;
    for (int j = 1; j <= columns; ++j) {
        take_out_least_exponent(n, [&d, j](int i) -> Dyadic& { return d[i][j]; });
        for (int i = 1; i <= n; ++i) {
            widest = std::max(widest, d[i][j].e);
        }
    }
    // Most systems typed by hand have small integers or short binary
    // fractions, whose early minors fit in 64 bits: machine integers with
    // overflow checks take the elimination as far as they can, several
    // times faster than cpp_int, which goes on from there and always fits.
    Table<std::int64_t> small{};
    Stage<std::int64_t> at;
    if (widest <= 62 - 24) {
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= columns; ++j) {
                small[i][j] = static_cast<std::int64_t>(d[i][j].m) * (std::int64_t{1} << d[i][j].e);
            }
        }
        if (eliminate(small, n, at)) {
            return ranks_of(small, n, at.rank);
        }
    }
    Table<Big> t{};
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= columns; ++j) {
            if (widest <= 62 - 24) {
                t[i][j] = small[i][j];
            } else {
                t[i][j] = d[i][j].m;
                t[i][j] <<= d[i][j].e;
            }
        }
    }
    Stage<Big> wide;
    wide.c = at.c;
    wide.rank = at.rank;
    wide.row = at.row;
    wide.previous = at.previous;
    eliminate(t, n, wide);
    return ranks_of(t, n, wide.rank);
}

}  // namespace solver
