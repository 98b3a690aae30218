// SPDX-License-Identifier: MIT
#include "solver/filter.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "binary32/binary32.h"

namespace solver {

namespace {

// Every stored value is m * 2^e, an element of the ring Z[1/2]. For an odd
// prime p, 2 is invertible modulo p, so m * 2^e -> m * (2 mod p)^e is a ring
// homomorphism from Z[1/2] onto Z/p: it keeps sums and products. det A is
// a sum of products of the elements, so its image is the determinant of
// the image matrix. When that is not zero modulo p, det A is not zero: no
// rounding, no bound, no luck involved. A zero residue proves nothing (p
// may divide a non-zero det), and then the exact ranks decide.
//
// p = 2^31 - 1 keeps it all in 64-bit integers and cheap: 2^31 = 1 modulo
// p, so 2^e is 2^(e mod 31) and a reduction is a fold of the high bits
// onto the low ones, no division.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 31) - 1;

// x up to a multiple of p: the bits above the 31st folded onto the low
// ones, below 2^31 + x / 2^31.
constexpr std::uint64_t fold_once(std::uint64_t x) { return (x & kPrime) + (x >> 31); }

// Residues are not always fully reduced, only below 2^31 + 2^24, so that
// zero is 0 or p.
constexpr bool is_zero_mod(std::uint64_t r) { return r == 0 || r == kPrime; }

// For the sign and exponent field of a binary32 value (its top nine bits):
// the significand's implicit bit and +-2^(e mod 31) as a residue below p,
// with e the exponent of the significand's last bit; the subnormals' field
// 0 has no implicit bit and the exponent of field 1. Infinities and NaNs
// get a lead bit no finite value has, which marks them.
struct Scale {
    std::uint32_t lead = 0;
    std::uint32_t power = 0;
};

constexpr std::uint32_t kNotFinite = std::uint32_t{1} << 31;

constexpr std::array<Scale, 512> kScales = [] {
    std::array<Scale, 512> scales{};
    for (std::uint32_t top = 0; top < 512; ++top) {
        const std::uint32_t field = top & binary32::kLargestField;
        const int e = binary32::last_bit_exponent(field);
        const std::uint32_t power = 1U << (((e % 31) + 31) % 31);
        Scale& s = scales[top];
        s.lead = field == binary32::kLargestField ? kNotFinite : field == 0 ? 0U : binary32::kImplicitBit;
        s.power = top <= binary32::kLargestField ? power : static_cast<std::uint32_t>(kPrime) - power;
    }
    return scales;
}();

// A row of residues in 64-bit lanes, with one column to spare past the
// last, so that columns go in pairs: the spare holds 0, and stays 0.
using ResidueRow = std::array<std::uint64_t, kSize + 1>;
using Residues = std::array<ResidueRow, kSize>;

// The residue of a finite value from its bits, below 2^31 + 2^24: m < 2^24
// times a power below 2^31 is below 2^55, and one fold takes it there.
std::uint64_t residue(std::uint32_t bits, std::uint32_t& marks) {
    const Scale& scale = kScales[bits >> binary32::kFractionBits];
    const std::uint32_t m = (bits & binary32::kFraction) | scale.lead;
    marks |= m;
    return fold_once(std::uint64_t{m} * scale.power);
}

#if defined(__SSE2__)
// Row scaling by a power of two keeps det A zero or not, and times 2^27
// most elements typed by hand (a few digits, 1/16 <= |v| < 16) become
// integers below 2^31 in magnitude, whose residues SSE2 makes four at a
// time with no table: converted to int32 and back, a value that comes back
// the same was such an integer (an infinity, a NaN, a subnormal or a
// fraction does not; scaling up never underflows to 0). -2^31 comes back
// too and is refused: p - 2^31 has no place below 2^31. False when any
// element of the row is refused; the row is then left to the table.
template <int N>
bool scaled_residues_of_row(const std::array<float, kSize>& a, ResidueRow& r) {
    static_assert(N >= 4, "groups of four");
    const __m128 scale = _mm_set1_ps(134217728.0F);  // 2^27
    const __m128i refused = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
    const __m128i prime = _mm_set1_epi32(static_cast<int>(kPrime));
    __m128 same = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128i zero = _mm_setzero_si128();
    __m128i bad = zero;
    // Groups of four from column 1; the last one ends at column N and may
    // overlap the one before, writing the same residues again.
    const auto group = [&](std::size_t j) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(&a[j]), scale);
        const __m128i x = _mm_cvttps_epi32(v);
        same = _mm_and_ps(same, _mm_cmpeq_ps(_mm_cvtepi32_ps(x), v));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(x, refused));
        // -a as p - a, a below 2^31
        const __m128i residues = _mm_add_epi32(x, _mm_and_si128(_mm_srai_epi32(x, 31), prime));
        _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(&r[j])), _mm_unpacklo_epi32(residues, zero));
        _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(&r[j + 2])), _mm_unpackhi_epi32(residues, zero));
    };
    for (std::size_t j = 1; j + 3 <= N; j += 4) {
        group(j);
    }
    if constexpr (N % 4 != 0) {
        group(N - 3);
    }
    return _mm_movemask_ps(same) == 0xf && _mm_movemask_epi8(bad) == 0;
}
#endif

// Rows 1 to N of A as residues, 0 in the spare column; false when an
// element is not finite.
template <int N>
bool residues_of(const Matrix& a, Residues& r) {
    std::uint32_t marks = 0;
    for (std::size_t i = 1; i <= N; ++i) {
        r[i][N + 1] = 0;
#if defined(__SSE2__)
        if constexpr (N >= 4) {
            if (scaled_residues_of_row<N>(a[i], r[i])) {
                continue;
            }
        }
#endif
        for (std::size_t j = 1; j <= N; ++j) {
            r[i][j] = residue(binary32::bits_of(a[i][j]), marks);
        }
    }
    return (marks & kNotFinite) == 0;
}

// Rows c + 1 to n become pivot * row - lead * row c, lead being the row's
// element in column c, in the columns from c + 1 to c + 2 * Pairs (the
// spare one included when n - c is odd). All values stay below 2^31 + 2^24
// and the multipliers below 2^32, so pivot * x + (2p - lead) * y is below
// 2^62.1 + 2^63.1 < 2^64; two folds take it below 2^31 + 8.
template <int Pairs>
[[gnu::always_inline]] inline void reduce_below(Residues& r, int c, int n) {
    const ResidueRow& top = r[static_cast<std::size_t>(c)];
    const std::uint64_t pivot = top[static_cast<std::size_t>(c)];
    const auto first = static_cast<std::size_t>(c) + 1;
#if defined(__SSE2__)
    // pmuludq multiplies the low 32 bits of two 64-bit lanes into two
    // 64-bit products: two columns at once, on every x86-64.
    const __m128i p = _mm_set1_epi64x(static_cast<long long>(pivot));
    const __m128i low = _mm_set1_epi64x(static_cast<long long>(kPrime));
    __m128i y[Pairs];  // NOLINT(cppcoreguidelines-avoid-c-arrays,hicpp-avoid-c-arrays,modernize-avoid-c-arrays)
    for (std::size_t k = 0; k < Pairs; ++k) {
        y[k] = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(&top[first + 2 * k])));
    }
    for (int i = c + 1; i <= n; ++i) {
        ResidueRow& row = r[static_cast<std::size_t>(i)];
        const __m128i q = _mm_set1_epi64x(static_cast<long long>(2 * kPrime - row[static_cast<std::size_t>(c)]));
        for (std::size_t k = 0; k < Pairs; ++k) {
            auto* const at = static_cast<__m128i*>(static_cast<void*>(&row[first + 2 * k]));
            __m128i v = _mm_add_epi64(_mm_mul_epu32(_mm_loadu_si128(at), p), _mm_mul_epu32(y[k], q));
            v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));  // fold_once
            v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));
            _mm_storeu_si128(at, v);
        }
    }
#else
    for (int i = c + 1; i <= n; ++i) {
        ResidueRow& row = r[static_cast<std::size_t>(i)];
        const std::uint64_t minus_lead = 2 * kPrime - row[static_cast<std::size_t>(c)];
        for (std::size_t j = first; j < first + 2 * Pairs; ++j) {
            row[j] = fold_once(fold_once(pivot * row[j] + minus_lead * top[j]));
        }
    }
#endif
}

constexpr std::uint64_t fold_twice(std::uint64_t x) { return fold_once(fold_once(x)); }

// Columns c and c + 1 in one pass over the rows from c + 2 down: with T1
// row c, t1 its pivot, T2 row c + 1 once reduced against T1, t2 its pivot,
// and l, l' a row's elements in column c before and in column c + 1 after
// its first step, the two steps make of a row
//   t2 (t1 row - l T1) - l' T2 = t1 t2 row + t2 (-l) T1 + (-l') T2,
// three products where the steps take four. The coefficients are below
// 2^31 + 8 and the values below 2^31 + 2^24, so the sum is below
// 3.03 * 2^62 < 2^64. minus_second[i] is -l' of row i, below 2^31 + 8.
template <int Pairs>
[[gnu::always_inline]] inline void reduce_two_below(Residues& r, int c, int n,
                                                    const std::array<std::uint64_t, kSize>& minus_second) {
    const ResidueRow& t1_row = r[static_cast<std::size_t>(c)];
    const ResidueRow& t2_row = r[static_cast<std::size_t>(c) + 1];
    const std::uint64_t t2 = t2_row[static_cast<std::size_t>(c) + 1];
    const std::uint64_t both = fold_twice(t1_row[static_cast<std::size_t>(c)] * t2);
    const auto first = static_cast<std::size_t>(c) + 2;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi64x(static_cast<long long>(both));
    const __m128i low = _mm_set1_epi64x(static_cast<long long>(kPrime));
    __m128i y1[Pairs];  // NOLINT(cppcoreguidelines-avoid-c-arrays,hicpp-avoid-c-arrays,modernize-avoid-c-arrays)
    __m128i y2[Pairs];  // NOLINT(cppcoreguidelines-avoid-c-arrays,hicpp-avoid-c-arrays,modernize-avoid-c-arrays)
    for (std::size_t k = 0; k < Pairs; ++k) {
        y1[k] = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(&t1_row[first + 2 * k])));
        y2[k] = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(&t2_row[first + 2 * k])));
    }
    for (int i = c + 2; i <= n; ++i) {
        ResidueRow& row = r[static_cast<std::size_t>(i)];
        const __m128i b =
            _mm_set1_epi64x(static_cast<long long>(fold_twice(t2 * (2 * kPrime - row[static_cast<std::size_t>(c)]))));
        const __m128i g = _mm_set1_epi64x(static_cast<long long>(minus_second[static_cast<std::size_t>(i)]));
        for (std::size_t k = 0; k < Pairs; ++k) {
            auto* const at = static_cast<__m128i*>(static_cast<void*>(&row[first + 2 * k]));
            __m128i v = _mm_add_epi64(_mm_add_epi64(_mm_mul_epu32(_mm_loadu_si128(at), a), _mm_mul_epu32(y1[k], b)),
                                      _mm_mul_epu32(y2[k], g));
            v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));  // fold_once
            v = _mm_add_epi64(_mm_and_si128(v, low), _mm_srli_epi64(v, 31));
            _mm_storeu_si128(at, v);
        }
    }
#else
    for (int i = c + 2; i <= n; ++i) {
        ResidueRow& row = r[static_cast<std::size_t>(i)];
        const std::uint64_t b = fold_twice(t2 * (2 * kPrime - row[static_cast<std::size_t>(c)]));
        const std::uint64_t g = minus_second[static_cast<std::size_t>(i)];
        for (std::size_t j = first; j < first + 2 * Pairs; ++j) {
            row[j] = fold_twice(both * row[j] + b * t1_row[j] + g * t2_row[j]);
        }
    }
#endif
}

// Rows c + 1 to n against row c, or, with two rows or more below it,
// columns c and c + 1 at once. Returns the next column, or 0 when a column
// has no pivot: then det A is 0 modulo p.
template <int N>
int eliminate_from(Residues& r, int c) {
    int i = c;
    while (i <= N && is_zero_mod(r[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)])) {
        ++i;
    }
    if (i > N) {
        return 0;
    }
    if (i != c) {
        std::swap(r[static_cast<std::size_t>(c)], r[static_cast<std::size_t>(i)]);
    }
    if (c + 2 > N) {
        if (c + 1 == N) {
            reduce_below<1>(r, c, N);
        }
        return c + 1;
    }
    // Every row's element in column c + 1 after the first step, negated:
    // l * T1[c + 1] + t1 * (2p - x), below 2^62.1 + 2^63.1 < 2^64.
    const auto at = static_cast<std::size_t>(c);
    const std::uint64_t t1 = r[at][at];
    const std::uint64_t next = r[at][at + 1];
    std::array<std::uint64_t, kSize>
        minus_second;  // NOLINT(cppcoreguidelines-pro-type-member-init): rows c + 1 to N set below
    int second = 0;
    for (auto k = static_cast<std::size_t>(c) + 1; k <= static_cast<std::size_t>(N); ++k) {
        minus_second[k] = fold_twice(r[k][at] * next + t1 * (2 * kPrime - r[k][at + 1]));
        if (second == 0 && !is_zero_mod(minus_second[k])) {
            second = static_cast<int>(k);
        }
    }
    if (second == 0) {
        return 0;  // column c + 1 is all zero below row c after the first step
    }
    if (second != c + 1) {
        std::swap(r[at + 1], r[static_cast<std::size_t>(second)]);
        std::swap(minus_second[at + 1], minus_second[static_cast<std::size_t>(second)]);
    }
    switch ((N - c + 1) / 2) {
        case 4:
            reduce_below<4>(r, c, c + 1);
            break;
        case 3:
            reduce_below<3>(r, c, c + 1);
            break;
        case 2:
            reduce_below<2>(r, c, c + 1);
            break;
        default:
            reduce_below<1>(r, c, c + 1);
            break;
    }
    switch ((N - c) / 2) {
        case 4:
            reduce_two_below<4>(r, c, N, minus_second);
            break;
        case 3:
            reduce_two_below<3>(r, c, N, minus_second);
            break;
        case 2:
            reduce_two_below<2>(r, c, N, minus_second);
            break;
        default:
            reduce_two_below<1>(r, c, N, minus_second);
            break;
    }
    return c + 2;
}

template <int N>
bool regular(const Matrix& a) {
    Residues r;  // NOLINT(cppcoreguidelines-pro-type-member-init): rows 1 to N filled first
    if (!residues_of<N>(a, r)) {
        return false;  // infinite or NaN: no rational number, nothing to prove
    }
    // Elimination over Z/p. Row i becomes pivot * row i - lead * row c,
    // which scales the determinant by a unit and so keeps it zero or not;
    // no inverse is needed.
    for (int c = 1; c <= N;) {
        c = eliminate_from<N>(r, c);
        if (c == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool surely_regular(const Matrix& a, int n) {
    static_assert(kMaxOrder == 9, "an order for each case below");
    assert(n <= kMaxOrder);
    // Each order its own code, so that every loop bound is a constant.
    switch (n) {
        case 1:
            return regular<1>(a);
        case 2:
            return regular<2>(a);
        case 3:
            return regular<3>(a);
        case 4:
            return regular<4>(a);
        case 5:
            return regular<5>(a);
        case 6:
            return regular<6>(a);
        case 7:
            return regular<7>(a);
        case 8:
            return regular<8>(a);
        case 9:
            return regular<9>(a);
        default:
            return true;  // order 0: the empty determinant is 1
    }
}

}  // namespace solver
