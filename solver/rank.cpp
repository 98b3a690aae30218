// SPDX-License-Identifier: MIT
#include "solver/rank.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Boost's cpp_int.hpp includes <iostream>, and with libstdc++ that brings a
// static initializer of the standard streams, which this program never
// uses: about 0.1 ms, 7 %, on every start-up. Its include guard, set in
// advance, keeps that one header out; the stream classes cpp_int's own
// operators need come from <istream> and <ostream> above.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#endif
#include <boost/multiprecision/cpp_int.hpp>

namespace solver {

namespace {

// A finite binary32 value as m * 2^e with m odd, or m = 0 for either zero.
struct Dyadic {
    std::int32_t m = 0;
    int e = 0;
};

constexpr int kLeastExponent = -149;  // of the smallest subnormal

Dyadic split(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const auto field = static_cast<int>((bits >> 23) & 0xffU);
    std::uint32_t m = bits & 0x7fffffU;
    int e = kLeastExponent;
    if (field != 0) {
        m |= 0x800000U;
        e = field - 150;
    }
    if (m == 0) {
        return {};
    }
    const int trailing = __builtin_ctz(m);
    m >>= trailing;
    const auto magnitude = static_cast<std::int32_t>(m);
    return {(bits >> 31) != 0 ? -magnitude : magnitude, e + trailing};
}

// --- The filter ---------------------------------------------------------
//
// Every stored value is m * 2^e, an element of the ring Z[1/2]. For an odd
// prime p, 2 is invertible modulo p, so m * 2^e -> m * (2 mod p)^e is a ring
// homomorphism from Z[1/2] onto Z/p: it keeps sums and products. det A is
// a sum of products of the elements, so its image is the determinant of
// the image matrix. When that is not zero modulo p, det A is not zero: no
// rounding, no bound, no luck involved. A zero residue proves nothing (p
// may divide a non-zero det), and then the exact ranks decide.
//
// p = 2^31 - 1 keeps it all in 64-bit integers and cheap: 2^31 = 1 modulo
// p, so 2^e is 2^(e mod 31) and a reduction is two folds of the high bits
// onto the low ones, no division.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 31) - 1;

// A residue, not always fully reduced: below 2^31 + 2^23, so that zero is
// 0 or p. The elimination's pivot * x + (2p - lead) * y then stays below
// 2^62.1 + 2^63.1 < 2^64.
using Residue = std::uint32_t;

// x up to a multiple of p: the bits above the 31st folded onto the low
// ones, below 2^31 + x / 2^31.
constexpr std::uint64_t fold_once(std::uint64_t x) { return (x & kPrime) + (x >> 31); }

// Below 2^31 + 2^33 after one fold, below 2^31 + 8 after the second.
constexpr Residue fold(std::uint64_t x) { return static_cast<Residue>(fold_once(fold_once(x))); }

constexpr bool is_zero_mod(std::uint64_t r) { return r == 0 || r == kPrime; }

// For each biased exponent field: the significand's implicit bit and
// 2^(e mod 31), with e the exponent of the significand's last bit; the
// subnormals' field 0 has no implicit bit and the exponent of field 1.
struct Scale {
    std::uint32_t lead = 0;
    std::uint32_t power = 0;
};

constexpr std::array<Scale, 256> kScales = [] {
    std::array<Scale, 256> scales{};
    for (int field = 0; field < 256; ++field) {
        const int e = (field == 0 ? 1 : field) - 150;
        scales[static_cast<std::size_t>(field)] = {field == 0 ? 0U : 0x800000U, 1U << (((e % 31) + 31) % 31)};
    }
    return scales;
}();

constexpr std::uint32_t kExponentField = 0x7f800000U;

// The residue of a finite value from its bits. The magnitude m < 2^24
// times at most 2^30 is below 2^54, so one fold takes it below 2^31 + 2^23;
// its negative 2p - r is below 2^32. One more fold, of whichever the sign
// picks (no branch: the signs of a session's elements are random), takes
// it below 2^31 + 1.
Residue residue(std::uint32_t bits) {
    const Scale& scale = kScales[(bits >> 23) & 0xffU];
    const std::uint64_t m = (bits & 0x7fffffU) | scale.lead;
    const std::uint64_t r = fold_once(m * scale.power);
    return static_cast<Residue>(fold_once((bits >> 31) != 0 ? 2 * kPrime - r : r));
}

// A row of residues in 64-bit lanes, with one column to spare past the
// last, so that columns go in pairs: the spare holds 0, and stays 0.
using ResidueRow = std::array<std::uint64_t, kSize + 1>;
using Residues = std::array<ResidueRow, kSize>;

// Row becomes pivot * row + minus_lead * top in the columns from `from`
// to n. With SSE2 (every x86-64) two columns at once: pmuludq multiplies
// the low 32 bits of two lanes into two 64-bit products, exactly what
// each column needs, in a third of the scalar instructions.
void combine(ResidueRow& row, const ResidueRow& top, std::uint64_t pivot, std::uint64_t minus_lead, int from, int n) {
#if defined(__SSE2__)
    const __m128i p = _mm_set1_epi64x(static_cast<long long>(pivot));
    const __m128i q = _mm_set1_epi64x(static_cast<long long>(minus_lead));
    const __m128i low = _mm_set1_epi64x(static_cast<long long>(kPrime));
    for (int j = from; j <= n; j += 2) {
        auto* const at = &row[static_cast<std::size_t>(j)];
        const __m128i x = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(at)));
        const __m128i y =
            _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(&top[static_cast<std::size_t>(j)])));
        __m128i v = _mm_add_epi64(_mm_mul_epu32(x, p), _mm_mul_epu32(y, q));
        v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));  // fold_once
        v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));
        _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(at)), v);
    }
#else
    for (auto j = static_cast<std::size_t>(from); j <= static_cast<std::size_t>(n); ++j) {
        row[j] = fold(pivot * row[j] + minus_lead * top[j]);
    }
#endif
}

}  // namespace

bool surely_regular(const Matrix& a, int n) {
    assert(n <= kMaxOrder);
    Residues r{};
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &a[i][j], sizeof bits);
            if ((bits & kExponentField) == kExponentField) {
                return false;  // infinite or NaN: no rational number, nothing to prove
            }
            r[i][j] = residue(bits);
        }
    }
    // Elimination over Z/p. Row i becomes pivot * row i - lead * row c,
    // which scales the determinant by a unit and so keeps it zero or not;
    // no inverse is needed.
    for (int c = 1; c <= n; ++c) {
        int i = c;
        while (i <= n && is_zero_mod(r[i][c])) {
            ++i;
        }
        if (i > n) {
            return false;
        }
        if (i != c) {
            std::swap(r[c], r[i]);
        }
        const std::uint64_t pivot = r[c][c];
        for (int row = c + 1; row <= n; ++row) {
            combine(r[row], r[c], pivot, 2 * kPrime - r[row][c], c + 1, n);
        }
    }
    return true;
}

// --- The exact ranks ----------------------------------------------------

namespace {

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
