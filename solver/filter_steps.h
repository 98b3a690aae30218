// SPDX-License-Identifier: MIT
#pragma once
// det A modulo the prime p = 2^13 - 1, in eight 32-bit lanes of the
// compiler's vector types: one AVX2 register where the caller is compiled
// for it (solver/x86_64/filter_lanes.cpp), two SSE2, NEON or SIMD128
// registers, or plain integers, elsewhere (solver/filter.cpp).
//
// Every stored value is m * 2^e, an element of the ring Z[1/2]. For an odd
// prime p, 2 is invertible modulo p, so m * 2^e -> m * (2 mod p)^e is a ring
// homomorphism from Z[1/2] onto Z/p: it keeps sums and products. det A is
// a sum of products of the elements, so its image is the determinant of
// the image matrix. When that is not zero modulo p, det A is not zero: no
// rounding, no bound, no luck involved. A zero residue proves nothing (p
// may divide a non-zero det; about one regular matrix in p), and then the
// exact ranks decide.
//
// p = 2^13 - 1: 2^13 = 1 modulo p, so 2^e is 2^(e mod 13) and a reduction
// is a fold of the high bits onto the low ones, no division; and residues
// below 2^15 make every product of the elimination fit 32 bits, eight
// lanes to a 256-bit register.

#include <array>
#include <cstdint>
#include <cstring>

#include "binary32/binary32.h"
#include "solver/matrix.h"

namespace solver::filter_steps {

inline constexpr std::uint32_t kPrime = (std::uint32_t{1} << 13) - 1;

// Every residue held is at most kBound: those of the elements up to it,
// those the elimination makes at most p + 11 (reduce_row).
inline constexpr std::uint32_t kBound = 16414;

typedef std::uint32_t Lanes __attribute__((vector_size(32)));  // NOLINT(modernize-use-using): the attribute needs it
typedef std::int32_t Ints __attribute__((vector_size(32)));    // NOLINT(modernize-use-using): the attribute needs it
typedef float Floats __attribute__((vector_size(32)));         // NOLINT(modernize-use-using): the attribute needs it

// x up to a multiple of p: the bits from the 13th folded onto the low ones,
// at most p + x / 2^13. For one value or for lanes alike. (Lanes go by
// reference: by value, vectors wider than 16 bytes would change the
// calling convention with AVX.)
template <class T>
[[gnu::always_inline]] inline void fold(T& x) {
    x = (x & kPrime) + (x >> 13);
}

[[gnu::always_inline]] inline std::uint32_t folded(std::uint32_t x) {
    fold(x);
    return x;
}

// The same bits as another type of the same size.
template <class To, class From>
[[gnu::always_inline]] inline void bits_as(const From& from, To& to) {
    static_assert(sizeof(To) == sizeof(From), "the same size");
    std::memcpy(&to, &from, sizeof to);
}

inline bool is_zero_mod(std::uint32_t r) { return r % kPrime == 0; }

// For the sign and exponent field of a binary32 value v (its top nine
// bits): the significand's implicit bit and 2^(e mod 13), or p minus it for
// a negative value, with e the exponent of the last bit of the significand
// of v * 2^27, the residue scaled_residues makes, so that either may make
// any element; the subnormals' field 0 has no implicit bit and the
// exponent of field 1. Infinities and NaNs get a lead bit no finite value
// has, which marks them.
struct Scale {
    std::uint32_t lead = 0;
    std::uint32_t power = 0;
};

inline constexpr int kScaleBits = 27;

inline constexpr std::uint32_t kNotFinite = std::uint32_t{1} << 31;

inline constexpr std::array<Scale, 512> kScales = [] {
    std::array<Scale, 512> scales{};
    for (std::uint32_t top = 0; top < 512; ++top) {
        const std::uint32_t field = top & binary32::kLargestField;
        const int e = binary32::last_bit_exponent(field) + kScaleBits;
        const std::uint32_t power = 1U << (((e % 13) + 13) % 13);
        Scale& s = scales[top];
        s.lead = field == binary32::kLargestField ? kNotFinite : field == 0 ? 0U : binary32::kImplicitBit;
        s.power = top <= binary32::kLargestField ? power : kPrime - power;
    }
    return scales;
}();

// The residue of a value from its bits, at most p + 2: m < 2^24 folds to
// below 10240, times a power below p that is below 2^27, and two folds take
// it there. A value that is not finite sets kNotFinite in marks.
[[gnu::always_inline]] inline std::uint32_t residue(float v, std::uint32_t& marks) {
    const std::uint32_t bits = binary32::bits_of(v);
    const Scale& scale = kScales[bits >> binary32::kFractionBits];
    const std::uint32_t m = (bits & binary32::kFraction) | scale.lead;
    marks |= m;
    return folded(folded(folded(m) * scale.power));
}

// Scaling A by a power of two keeps det A zero or not, and times 2^27 most
// elements typed by hand (a few digits, 1/16 <= |v| < 16) become integers
// below 2^31 in magnitude, whose residues come eight at a time with no
// table: converted to int32 and back, a value that comes back the same was
// such an integer. Lanes that do not (an infinity, a NaN, a fraction, a
// magnitude of 2^31 or more, -0) have bits set in wrong and are left to
// residue(). x + 2^31 is below 2^32, and 2^31 = 2^5 modulo p: two folds and
// p - 32 added make x's residue, from p - 32 to kBound. (Integer operations
// only: SSE2 takes a comparison of two of its registers' worth lane by
// lane.)
[[gnu::always_inline]] inline void scaled_residues(const Floats& v, Lanes& wrong, Lanes& out) {
    const Floats y = v * static_cast<float>(std::uint32_t{1} << kScaleBits);
    Lanes bits;
    bits_as(y, bits);
    // All ones where |y| >= 2^31 (NaNs included; 2^31's bits are
    // 0x4f000000), else 0.
    const Lanes beyond = -(((bits & 0x7fffffffU) + (0x80000000U - 0x4f000000U)) >> 31);
    const Lanes kept = bits & ~beyond;
    Floats converted;
    bits_as(kept, converted);
    const Ints whole = __builtin_convertvector(converted, Ints);  // |converted| < 2^31: defined
    Lanes back;
    bits_as(__builtin_convertvector(whole, Floats), back);
    wrong = beyond | (back ^ kept);
    bits_as(whole, out);
    out ^= 0x80000000U;
    fold(out);
    fold(out);
    out += kPrime - 32;
}

[[gnu::always_inline]] inline bool all_clear(const Lanes& m) {
    std::array<std::uint64_t, 4> w{};
    std::memcpy(w.data(), &m, sizeof m);
    return (w[0] | w[1] | w[2] | w[3]) == 0;
}

// The residues of A: row i's columns 2 to N in rows[i], lane k for column
// k + 2 (0 past N), its column 1 for rows 2 to N in lane i - 2 of column,
// and a11 alone. False when an element is not finite.
template <int N>
struct Residues {
    std::array<Lanes, N + 1> rows;
    Lanes column;
    std::uint32_t first;
};

template <int N>
[[gnu::always_inline]] inline void load_row(const Matrix& a, int i, Floats& v) {
    if constexpr (N == kMaxOrder) {
        std::memcpy(&v, &a[static_cast<std::size_t>(i)][2], sizeof v);
    } else {
        v = Floats{};
        for (int j = 2; j <= N; ++j) {
            v[j - 2] = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
    }
}

template <int N>
[[gnu::always_inline]] inline void load_column(const Matrix& a, Floats& v) {
    v = Floats{};
    for (int i = 2; i <= N; ++i) {
        v[i - 2] = a[static_cast<std::size_t>(i)][1];
    }
}

template <int N>
[[gnu::always_inline]] inline bool residues_of(const Matrix& a, Residues<N>& r) {
    // wrongs[i] for row i, wrongs[0] for the column.
    std::array<Lanes, N + 1> wrongs;  // NOLINT(cppcoreguidelines-pro-type-member-init): each set below
    Floats v;
    for (int i = 1; i <= N; ++i) {
        load_row<N>(a, i, v);
        scaled_residues(v, wrongs[static_cast<std::size_t>(i)], r.rows[static_cast<std::size_t>(i)]);
    }
    load_column<N>(a, v);
    scaled_residues(v, wrongs[0], r.column);
    std::uint32_t marks = 0;
    r.first = residue(a[1][1], marks);
    Lanes any = wrongs[0];
    for (std::size_t i = 1; i <= N; ++i) {
        any |= wrongs[i];
    }
    if (all_clear(any)) {
        return (marks & kNotFinite) == 0;
    }
    // Some lane is no short integer: those lanes from the table.
    const auto from_table = [&marks](const Floats& values, const Lanes& wrong, Lanes& out) {
        if (!all_clear(wrong)) {
            for (int k = 0; k < 8; ++k) {
                if (wrong[k] != 0) {
                    out[k] = residue(values[k], marks);
                }
            }
        }
    };
    for (int i = 1; i <= N; ++i) {
        load_row<N>(a, i, v);
        from_table(v, wrongs[static_cast<std::size_t>(i)], r.rows[static_cast<std::size_t>(i)]);
    }
    load_column<N>(a, v);
    from_table(v, wrongs[0], r.column);
    return (marks & kNotFinite) == 0;
}

// row * t + top * (3p - lead), t and lead those of the column being
// eliminated: the row's element there becomes 0 modulo p, and det A is
// scaled by t, a unit. All at most kBound, the sum is below 16414 * 40987
// < 2^31, and two folds take it to at most p + 11. Products in the lanes
// themselves, with top * 3p made once a column (prepared; lead <= 3p keeps
// the sum from going below 0).
struct Multiplies {
    [[gnu::always_inline]] static void prepare(const Lanes& top, Lanes& prepared) { prepared = top * (3 * kPrime); }
    [[gnu::always_inline]] static void combine(Lanes& row, const Lanes& top, const Lanes& prepared, std::uint32_t t,
                                               std::uint32_t lead) {
        row = row * t + (prepared - top * lead);
    }
};

template <class Products>
[[gnu::always_inline]] inline void reduce_row(Lanes& row, const Lanes& top, const Lanes& prepared, std::uint32_t t,
                                              std::uint32_t lead) {
    Products::combine(row, top, prepared, t, lead);
    fold(row);
    fold(row);
}

// Whether det A of the leading N x N block is surely not zero.
// Products::combine makes row * t + top * (3p - lead) from
// Products::prepare's lanes of top (Multiplies or the like).
template <int N, class Products>
[[gnu::always_inline]] inline bool regular(const Matrix& a) {
    if constexpr (N == 1) {
        std::uint32_t marks = 0;
        const std::uint32_t r = residue(a[1][1], marks);
        return (marks & kNotFinite) == 0 && !is_zero_mod(r);
    } else {
        Residues<N> r;  // NOLINT(cppcoreguidelines-pro-type-member-init): residues_of fills it
        if (!residues_of<N>(a, r)) {
            return false;  // infinite or NaN: no rational number, nothing to prove
        }
        auto& rows = r.rows;
        // Column 1, its pivot a11 unless that is 0 modulo p.
        if (is_zero_mod(r.first)) {
            int i = 2;
            while (i <= N && is_zero_mod(r.column[i - 2])) {
                ++i;
            }
            if (i > N) {
                return false;
            }
            std::swap(rows[1], rows[static_cast<std::size_t>(i)]);
            const std::uint32_t was = r.first;
            r.first = r.column[i - 2];
            r.column[i - 2] = was;
        }
        Lanes prepared;
        Products::prepare(rows[1], prepared);
#pragma GCC unroll 8
        for (int i = 2; i <= N; ++i) {
            reduce_row<Products>(rows[static_cast<std::size_t>(i)], rows[1], prepared, r.first, r.column[i - 2]);
        }
        // Columns 2 to N - 1, lane c - 2 of each row. The lanes of columns
        // already eliminated keep changing, bounded, and are never read.
#pragma GCC unroll 8
        for (int c = 2; c < N; ++c) {
            const int lane = c - 2;
            if (is_zero_mod(rows[static_cast<std::size_t>(c)][lane])) {
                int i = c + 1;
                while (i <= N && is_zero_mod(rows[static_cast<std::size_t>(i)][lane])) {
                    ++i;
                }
                if (i > N) {
                    return false;
                }
                std::swap(rows[static_cast<std::size_t>(c)], rows[static_cast<std::size_t>(i)]);
            }
            const Lanes top = rows[static_cast<std::size_t>(c)];
            Products::prepare(top, prepared);
            const std::uint32_t t = top[lane];
#pragma GCC unroll 8
            for (int i = c + 1; i <= N; ++i) {
                reduce_row<Products>(rows[static_cast<std::size_t>(i)], top, prepared, t,
                                     rows[static_cast<std::size_t>(i)][lane]);
            }
        }
        return !is_zero_mod(rows[static_cast<std::size_t>(N)][N - 2]);
    }
}

// Each order its own code, so that every loop bound is a constant.
template <class Products>
[[gnu::always_inline]] inline bool regular_of_order(const Matrix& a, int n) {
    static_assert(kMaxOrder == 9, "an order for each case below");
    switch (n) {
        case 1:
            return regular<1, Products>(a);
        case 2:
            return regular<2, Products>(a);
        case 3:
            return regular<3, Products>(a);
        case 4:
            return regular<4, Products>(a);
        case 5:
            return regular<5, Products>(a);
        case 6:
            return regular<6, Products>(a);
        case 7:
            return regular<7, Products>(a);
        case 8:
            return regular<8, Products>(a);
        case 9:
            return regular<9, Products>(a);
        default:
            return true;  // order 0: the empty determinant is 1
    }
}

}  // namespace solver::filter_steps
