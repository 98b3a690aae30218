// SPDX-License-Identifier: MIT
// Exact ranks and the regularity filter, on matrices of known rank.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "solver/cramer.h"
#include "solver/det.h"
#include "solver/filter.h"
#include "solver/filter_lanes.h"
#include "solver/rank.h"

namespace {

using solver::Matrix;
using solver::Vector;

// How the entries of A | B are made from the integer product.
enum class Entries {
    integers,   // small integers
    dyadic,     // multiples of 0.5 and 0.125
    wide,       // 1e-30 beside 1e30 in every row
    subnormal,  // some columns of subnormals
    long_ints,  // integers up to 2^22, whose minors overflow 64 bits
};

struct Built {
    Matrix a{};
    Vector b{};
};

int small(std::mt19937& random) { return static_cast<int>(random() % 7) - 3; }

// A | B = F G with F of n x q and full column rank, G of q x (n + 1) whose
// first r rows have rank r in the columns of A. rank A = r, and
// rank A | B = q: r when B is in the span, r + 1 when G's last row is
// (0 ... 0 1).
Built build(int n, int r, int q, Entries kind, std::mt19937& random) {
    std::vector<std::vector<double>> f(n, std::vector<double>(q, 0.0));
    std::vector<int> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i] = i;
    }
    std::shuffle(rows.begin(), rows.end(), random);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < q; ++k) {
            // Rows rows[0..q-1] are unit lower triangular: full column rank.
            double v = i < q && k > i ? 0.0 : small(random);
            if (i < q && k == i) {
                v = random() % 2 == 0 ? 1.0 : -1.0;
            }
            if (kind == Entries::dyadic) {
                v /= random() % 2 == 0 ? 2.0 : 8.0;
            } else if (kind == Entries::long_ints) {
                v *= static_cast<double>(random() % 32768 + 1);
            }
            f[rows[i]][k] = v;
        }
    }
    std::vector<int> columns(n);
    for (int j = 0; j < n; ++j) {
        columns[j] = j;
    }
    std::shuffle(columns.begin(), columns.end(), random);
    std::vector<std::vector<double>> g(q, std::vector<double>(n + 1, 0.0));
    for (int k = 0; k < r; ++k) {
        for (int j = 0; j <= n; ++j) {
            g[k][j] = small(random);
        }
        // Row echelon in the shuffled columns: full row rank in A.
        for (int before = 0; before < k; ++before) {
            g[k][columns[before]] = 0.0;
        }
        g[k][columns[k]] = 1.0;
    }
    if (q > r) {
        g[r][n] = 1.0;
    }
    std::vector<int> row_shift(n, 0);
    std::vector<int> column_shift(n + 1, 0);
    for (int j = 0; j <= n; ++j) {
        if (kind == Entries::wide) {
            column_shift[j] = j % 2 == 0 ? -100 : 99;  // 2^-100 ~ 8e-31, 2^99 ~ 6e29
        } else if (kind == Entries::subnormal) {
            column_shift[j] = j % 3 == 0 ? -140 : 0;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (kind == Entries::wide) {
            row_shift[i] = static_cast<int>(random() % 21) - 10;
        }
    }
    Built out;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < q; ++k) {
                sum += f[i][k] * g[k][j];
            }
            const auto v = static_cast<float>(std::ldexp(sum, row_shift[i] + column_shift[j]));
            EXPECT_EQ(static_cast<double>(v), std::ldexp(sum, row_shift[i] + column_shift[j])) << "not exact";
            (j == n ? out.b[i + 1] : out.a[i + 1][j + 1]) = v;
        }
    }
    return out;
}

struct KindCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    Entries kind;
};

// Named in gtest's listing and messages by its name, not by a dump of its bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class KnownRank : public ::testing::TestWithParam<KindCase> {};

TEST_P(KnownRank, EveryOrderAndRank) {
    std::mt19937 random(9U);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same matrices on every run
    for (int n = 1; n <= solver::kMaxOrder; ++n) {
        for (int r = 0; r <= n; ++r) {
            for (const int q : {r, r + 1}) {
                if (q > n) {
                    continue;
                }
                const Built m = build(n, r, q, GetParam().kind, random);
                const solver::Ranks got = solver::ranks(m.a, m.b, n);
                EXPECT_EQ(got.a, r) << "n=" << n << " r=" << r << " q=" << q;
                EXPECT_EQ(got.ab, q) << "n=" << n << " r=" << r << " q=" << q;
                if (r < n) {
                    EXPECT_FALSE(solver::surely_regular(m.a, n)) << "singular taken for regular, n=" << n;
                } else {
                    EXPECT_TRUE(solver::surely_regular(m.a, n)) << "n=" << n;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownRank,
                         ::testing::Values(KindCase{"integers", Entries::integers}, KindCase{"dyadic", Entries::dyadic},
                                           KindCase{"wide", Entries::wide}, KindCase{"subnormal", Entries::subnormal},
                                           KindCase{"long_ints", Entries::long_ints}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// --- Against exact arithmetic -------------------------------------------
//
// Cases where the arithmetic changes regime: subnormal beside normal
// values, minors that leave 64 bits in mid-elimination, entries too wide
// for 64 bits from the start, and a determinant the filter's prime divides.

using Big = boost::multiprecision::cpp_int;

// The filter's prime, 2^13 - 1.
constexpr std::uint64_t kFilterPrime = 8191;

// v times 2^149, an integer for every float: every entry scaled alike, so
// ranks stay as they are and det A gains a power of two, which the odd
// prime of the filter does not divide.
Big exact(float v) {
    int e = 0;
    const float fraction = std::frexp(v, &e);
    // A subnormal's 24 bits end in zeros, as many as its shift lacks.
    const int shift = e - 24 + 149;
    const auto m = static_cast<long>(std::ldexp(fraction, shift < 0 ? 24 + shift : 24));
    Big r = m;
    r <<= std::max(shift, 0);
    return r;
}

using Table = std::vector<std::vector<Big>>;

// The rank of the first `columns` columns by elimination over the
// integers: row i becomes pivot * row i - lead * pivot row, no division.
int rank_of(Table t, std::size_t columns) {
    std::size_t top = 0;
    for (std::size_t c = 0; c < columns && top < t.size(); ++c) {
        std::size_t pivot = top;
        while (pivot < t.size() && t[pivot][c] == 0) {
            ++pivot;
        }
        if (pivot == t.size()) {
            continue;
        }
        std::swap(t[pivot], t[top]);
        for (std::size_t i = top + 1; i < t.size(); ++i) {
            const Big lead = t[i][c];
            for (std::size_t j = c; j < columns; ++j) {
                t[i][j] = t[top][c] * t[i][j] - lead * t[top][j];
            }
        }
        ++top;
    }
    return static_cast<int>(top);
}

// The determinant of t's first `order` columns by fraction-free (Bareiss)
// elimination, each quotient exact: order 9 in a blink, under emulation
// too, where an expansion along a row takes 9! products.
Big det_of(Table t, std::size_t order) {
    Big previous = 1;
    bool negated = false;
    for (std::size_t c = 0; c < order; ++c) {
        std::size_t pivot = c;
        while (pivot < order && t[pivot][c] == 0) {
            ++pivot;
        }
        if (pivot == order) {
            return 0;
        }
        if (pivot != c) {
            std::swap(t[pivot], t[c]);
            negated = !negated;
        }
        for (std::size_t i = c + 1; i < order; ++i) {
            for (std::size_t j = c + 1; j < order; ++j) {
                t[i][j] = (t[c][c] * t[i][j] - t[i][c] * t[c][j]) / previous;
            }
        }
        previous = t[c][c];
    }
    return negated ? Big(-previous) : previous;
}

using Rows = std::vector<std::vector<float>>;

struct ExactCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    Rows ab;  // the rows of A | B
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    int rank_a;
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    int rank_ab;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class ExactRanks : public ::testing::TestWithParam<ExactCase> {};

// The ranks, the filter and the verdict, each against exact arithmetic:
// the filter proves A regular exactly when its prime 2^13 - 1 does not
// divide det A scaled to an integer (zero included).
TEST_P(ExactRanks, AgreeWithExactArithmetic) {
    const ExactCase& c = GetParam();
    const int n = static_cast<int>(c.ab.size());
    Matrix a{};
    Vector b{};
    Table t(c.ab.size());
    for (int i = 1; i <= n; ++i) {
        const std::vector<float>& row = c.ab[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(n) + 1);
        for (int j = 1; j <= n + 1; ++j) {
            const float v = row[static_cast<std::size_t>(j - 1)];
            ASSERT_TRUE(std::isfinite(v));
            (j == n + 1 ? b[i] : a[i][j]) = v;
            t[static_cast<std::size_t>(i - 1)].push_back(exact(v));
        }
    }
    const int rank_a = rank_of(t, static_cast<std::size_t>(n));
    const int rank_ab = rank_of(t, static_cast<std::size_t>(n) + 1);
    // The case is what it says it is.
    ASSERT_EQ(rank_a, c.rank_a);
    ASSERT_EQ(rank_ab, c.rank_ab);

    const solver::Ranks got = solver::ranks(a, b, n);
    EXPECT_EQ(got.a, rank_a);
    EXPECT_EQ(got.ab, rank_ab);
    const bool regular_mod_prime = det_of(t, static_cast<std::size_t>(n)) % kFilterPrime != 0;
    EXPECT_EQ(solver::surely_regular(a, n), regular_mod_prime);
    EXPECT_EQ(solver::surely_regular_shared(a, n), regular_mod_prime);
    for (const solver::filter_lanes::Entry own : {solver::filter_lanes::lanes(), solver::filter_lanes::fallback()}) {
        if (own != nullptr) {
            EXPECT_EQ(own(a, n), regular_mod_prime);
        }
    }

    Vector e{};
    for (int k = 1; k <= n; ++k) {
        Matrix substituted{};
        solver::substitute(a, b, n, k, substituted);
        e[k] = solver::det(substituted, n);
    }
    Matrix consumed = a;
    const float l = solver::det(consumed, n);
    solver::Verdict expected = rank_a < rank_ab ? solver::Verdict::no_root : solver::Verdict::many_root;
    if (rank_a == n) {
        ASSERT_FALSE(solver::is_zero(l)) << "a regular case whose binary32 det A is lost says nothing here";
        expected = solver::Verdict::unique;
    }
    EXPECT_EQ(solver::verdict(l, e, n, a, b), expected);
}

float times_two_to(float m, int e) { return std::ldexp(m, e); }

// Rows 1 and 2, and A's first column, hold the same large value X = m 2^s:
// rows 1, 2 and 4 are independent, row 3 is row 1 plus row 2, and so is
// its B when `b3` is 3. Scaling cannot make X smaller, since its row and
// its column hold a 1 too.
Rows spread(float m, int s, float b3) {
    const float x = times_two_to(m, s);
    return {{x, 1, 0, 3, 1}, {x, 0, 1, 5, 2}, {2 * x, 1, 1, 8, b3}, {1, 1, 1, 7, 5}};
}

// 0.375 = 3 2^-3 beside X = 2^42 in rows and columns: no scaling by powers
// of two brings them within 45 bits of each other, beyond what 64-bit
// integers start with, though each integer is small (and 64 bits would
// take row 2 against row 1, then overflow at row 3). Row 4 repeats row 2
// in A; its B is row 2's when `b4` is 2.
Rows far_apart(float b4) {
    const float x = 4398046511104.0F;
    return {{0.375F, x, 1, 2, 1}, {1, 3, x, 5, 2}, {x, 1, 0.375F, 7, 3}, {1, 3, x, 5, b4}};
}

// Order 9, det A = 8191 / 64 times 2^s, the filter's prime and a power of
// two, of short dyadic decimals: rows 1 and 2 hold the block (11.375
// 0.125; -0.125 11.25), each row below is their sum plus a 1 of its own,
// and row 1 is times 2^s (s = 6 makes it integers of 728 and 8, beyond
// the short values that the conversion to int32 takes). B is 1 to 9.
Rows nine_of_det_the_prime(int s) {
    const float scale = std::ldexp(1.0F, s);
    Rows rows = {{11.375F * scale, 0.125F * scale, 0, 0, 0, 0, 0, 0, 0, 1}, {-0.125F, 11.25F, 0, 0, 0, 0, 0, 0, 0, 2}};
    for (int k = 3; k <= 9; ++k) {
        std::vector<float> row = {11.25F, 11.375F, 0, 0, 0, 0, 0, 0, 0, static_cast<float>(k)};
        row[static_cast<std::size_t>(k) - 1] = 1;
        rows.push_back(row);
    }
    return rows;
}

// 5 2^29, whose products with itself are near 2^62.6.
constexpr float kNear31 = 2684354560.0F;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactRanks,
    ::testing::Values(
        // Row 2 is 2^30 times row 1; each row and each column of A holds a
        // subnormal beside a normal value.
        ExactCase{"subnormal_beside_normal_dependent",
                  {{times_two_to(3, -149), times_two_to(1, -20), times_two_to(1, -30)},
                   {times_two_to(3, -119), times_two_to(1, 10), 1}},
                  1,
                  1},
        ExactCase{"subnormal_beside_normal_contradictory",
                  {{times_two_to(3, -149), times_two_to(1, -20), times_two_to(1, -30)},
                   {times_two_to(3, -119), times_two_to(1, 10), 2}},
                  1,
                  2},
        ExactCase{"subnormal_beside_normal_regular",
                  {{times_two_to(3, -149), times_two_to(1, -20), 1}, {times_two_to(3, -119), times_two_to(1, 11), 1}},
                  2,
                  2},
        // Row 3 is row 1 plus row 2, and two subnormals 2^-127 add up to
        // the least normal value, 2^-126.
        ExactCase{"subnormals_adding_up_to_a_normal",
                  {{times_two_to(1, -127), 1, 0, 0, 1},
                   {times_two_to(1, -127), 2, times_two_to(5, -140), 1, 0},
                   {times_two_to(1, -126), 3, times_two_to(5, -140), 1, 1},
                   {1, times_two_to(7, -149), 1, 2, 1}},
                  3,
                  3},
        // The first step's products t11 t22 and t21 t12 are -25 2^58 and
        // +25 2^58, each within 64 bits; their difference is not. Row 4 is
        // row 1 plus row 2.
        ExactCase{
            "opposite_products_near_two_to_63_dependent",
            {{-kNear31, kNear31, 0, 0, -1}, {kNear31, kNear31, 3, -1, 1}, {5, 1, 5, -1, 3}, {0, 2 * kNear31, 3, -1, 0}},
            3,
            3},
        ExactCase{
            "opposite_products_near_two_to_63_contradictory",
            {{-kNear31, kNear31, 0, 0, -1}, {kNear31, kNear31, 3, -1, 1}, {5, 1, 5, -1, 3}, {0, 2 * kNear31, 3, -1, 1}},
            3,
            4},
        // Entries of 62 bits and more: the widest that 64 bits start with,
        // then wider ones, for the big integers from the start.
        ExactCase{"entries_of_62_bits", spread(16777215, 38, 3), 3, 3},
        ExactCase{"entries_of_63_bits", spread(16777215, 39, 3), 3, 3},
        ExactCase{"entries_of_71_bits", spread(16744149, 47, 3), 3, 3},
        ExactCase{"entries_of_79_bits", spread(16777087, 55, 3), 3, 3},
        ExactCase{"entries_of_85_bits_contradictory", spread(16776213, 61, 4), 3, 4},
        ExactCase{"exponents_45_apart_repeated_row", far_apart(2), 3, 3},
        ExactCase{"exponents_45_apart_repeated_row_contradictory", far_apart(4), 3, 4},
        // det A = 2^31 - 1, a prime a filter might take.
        ExactCase{"determinant_the_prime", {{2147483648.0F, 1, 1}, {1, 1, 1}}, 2, 2},
        // det A a multiple of 8191, the filter's prime: only the ranks show
        // A regular, whichever way the residues are made.
        ExactCase{"determinant_8191", {{8192, 1, 1}, {1, 1, 1}}, 2, 2},
        ExactCase{"determinant_minus_8191_times_three", {{3, 8192, 1}, {3, 1, 1}}, 2, 2},
        ExactCase{"determinant_8191_order_nine_short_values", nine_of_det_the_prime(0), 9, 9},
        ExactCase{"determinant_8191_order_nine_row_one_integers", nine_of_det_the_prime(6), 9, 9},
        ExactCase{"determinant_8191_order_nine_row_one_beyond_2_to_31", nine_of_det_the_prime(30), 9, 9}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST(Ranks, RegularThoughBinary32LosesTheDeterminant) {
    Matrix a{};
    a[1][1] = 1e-30F;
    a[2][2] = 1e-30F;
    const Vector b{};
    EXPECT_TRUE(solver::surely_regular(a, 2));
    const solver::Ranks r = solver::ranks(a, b, 2);
    EXPECT_EQ(r.a, 2);
    EXPECT_EQ(r.ab, 2);
}

TEST(Ranks, ExponentsNoScalingOfRowsAndColumnsEvensOut) {
    // Row 3 is row 1 plus row 2; 2^100 and 2^-100 stay apart whichever
    // powers of two the rows and columns are divided by.
    Matrix a{};
    a[1][1] = std::ldexp(1.0F, 100);
    a[1][2] = 1.0F;
    a[2][2] = 1.0F;
    a[2][3] = std::ldexp(1.0F, -100);
    a[3][1] = a[1][1];
    a[3][2] = 2.0F;
    a[3][3] = a[2][3];
    Vector b{};
    b[1] = 1.0F;
    b[2] = 1.0F;
    b[3] = 2.0F;
    EXPECT_FALSE(solver::surely_regular(a, 3));
    EXPECT_EQ(solver::ranks(a, b, 3).a, 2);
    EXPECT_EQ(solver::ranks(a, b, 3).ab, 2);
    b[3] = std::ldexp(1.0F, -120);
    EXPECT_EQ(solver::ranks(a, b, 3).ab, 3);
    a[3][3] = std::ldexp(1.0F, -99);
    EXPECT_TRUE(solver::surely_regular(a, 3));
    EXPECT_EQ(solver::ranks(a, b, 3).a, 3);
}

TEST(Ranks, TheSmallestAndLargestValuesTogether) {
    // Row 1 is twice row 2, with M the largest float: rank 1, and rank 2
    // once B breaks the proportion.
    Matrix a{};
    a[1][1] = std::ldexp(6.0F, -149);
    a[1][2] = 3.4028235e38F;
    a[2][1] = std::ldexp(3.0F, -149);
    a[2][2] = a[1][2] / 2;
    Vector b{};
    b[1] = 2.0F;
    b[2] = 1.0F;
    EXPECT_FALSE(solver::surely_regular(a, 2));
    EXPECT_EQ(solver::ranks(a, b, 2).a, 1);
    EXPECT_EQ(solver::ranks(a, b, 2).ab, 1);
    b[2] = 1.5F;
    EXPECT_EQ(solver::ranks(a, b, 2).ab, 2);
}

TEST(Ranks, AResidueOfZeroLeavesARegularMatrixToTheRanks) {
    // det = 2^31 - 1, a prime a filter might take.
    Matrix a{};
    a[1][1] = std::ldexp(1.0F, 31);
    a[1][2] = 1.0F;
    a[2][1] = 1.0F;
    a[2][2] = 1.0F;
    const Vector b{};
    EXPECT_EQ(solver::ranks(a, b, 2).a, 2);
    a[1][1] = -a[1][1];  // det = -(2^31 + 1)
    EXPECT_TRUE(solver::surely_regular(a, 2));
    EXPECT_EQ(solver::ranks(a, b, 2).a, 2);
}

TEST(Ranks, NegativeZeroIsZero) {
    Matrix a{};
    a[1][1] = -0.0F;
    a[1][2] = 1.0F;
    a[2][1] = -0.0F;
    a[2][2] = -2.0F;
    Vector b{};
    b[2] = -0.0F;
    EXPECT_FALSE(solver::surely_regular(a, 2));
    const solver::Ranks r = solver::ranks(a, b, 2);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.ab, 1);
}

TEST(Ranks, TheFilterRefusesAnInfiniteElement) {
    // The identity is regular, but with an infinity or a NaN anywhere in A
    // there is no rational matrix to prove anything of.
    for (const float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j) {
                Matrix a{};
                a[1][1] = a[2][2] = a[3][3] = 1.0F;
                a[i][j] = v;
                EXPECT_FALSE(solver::surely_regular(a, 3)) << v << " at " << i << j;
            }
        }
    }
}

// det A modulo the filter's prime the plain way, each value's residue from its
// exact m * 2^e and an elimination with inverses: the filter must find a
// matrix regular exactly when this is not zero.
bool determinant_mod_prime_is_nonzero(const Matrix& a, int n) {
    constexpr std::uint64_t p = kFilterPrime;
    const auto power = [](std::uint64_t base, std::uint64_t e) {
        std::uint64_t result = 1;
        for (base %= p; e > 0; e >>= 1, base = base * base % p) {
            if ((e & 1) != 0) {
                result = result * base % p;
            }
        }
        return result;
    };
    std::vector<std::vector<std::uint64_t>> m(n, std::vector<std::uint64_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            int e = 0;
            const float f = std::frexp(std::fabs(a[i + 1][j + 1]), &e);
            const auto whole = static_cast<std::uint64_t>(std::ldexp(f, 24));  // exact: 24 bits
            e -= 24;
            const std::uint64_t two_to_e = e >= 0 ? power(2, e) : power(power(2, p - 2), -e);
            const std::uint64_t r = whole % p * two_to_e % p;
            m[i][j] = std::signbit(a[i + 1][j + 1]) ? (p - r) % p : r;
        }
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        while (pivot < n && m[pivot][c] == 0) {
            ++pivot;
        }
        if (pivot == n) {
            return false;
        }
        std::swap(m[c], m[pivot]);
        const std::uint64_t inverse = power(m[c][c], p - 2);
        for (int i = c + 1; i < n; ++i) {
            const std::uint64_t f = m[i][c] * inverse % p;
            for (int j = c; j < n; ++j) {
                m[i][j] = (m[i][j] + (p - f) * m[c][j]) % p;
            }
        }
    }
    return true;
}

TEST(Ranks, TheFilterDecidesAsDetModuloThePrime) {
    // Values of every path a residue can take: short decimals (made
    // integers by a power of two), the edges of that range (16 and -16,
    // 1/16 and a little less), wide and subnormal ones, 24-bit integers,
    // zeros; and matrices made singular by a row that is a multiple of
    // another, or with the second pivot of a pair of columns 0.
    const std::vector<float> pool = {
        0.0F,   -0.0F,   1.0F,        -1.0F,        2.5F,          -7.25F,         5.53F,    -0.47F,          9.99F,
        -0.01F, 16.0F,   -16.0F,      15.999999F,   -15.999999F,   0.0625F,        -0.0624F, 1e-30F,          3e30F,
        1e-40F, -1e-44F, 16777215.0F, -16777213.0F, 2147483648.0F, -2147483648.0F, 3.4e38F,  -1.17549435e-38F};
    std::mt19937 random(31U);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same matrices on every run
    int regular = 0;
    int singular = 0;
    for (int round = 0; round < 20000; ++round) {
        const int n = 1 + static_cast<int>(random() % solver::kMaxOrder);
        Matrix a{};
        const bool decimals = random() % 2 == 0;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                a[i][j] = decimals ? static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 100.0F
                                   : pool[random() % pool.size()];
            }
        }
        switch (random() % 4) {
            case 0:
                if (n >= 2) {  // a row twice another, or minus it
                    const int from = 1 + static_cast<int>(random() % n);
                    const int to = 1 + (from + static_cast<int>(random() % (n - 1))) % n;
                    const float factor = random() % 2 == 0 ? 2.0F : -1.0F;
                    for (int j = 1; j <= n; ++j) {
                        a[to][j] = factor * a[from][j];
                    }
                }
                break;
            case 1:
                if (n >= 3) {  // rows 1 and 2 proportional in columns 1 and 2
                    a[2][1] = 2.0F * a[1][1];
                    a[2][2] = 2.0F * a[1][2];
                }
                break;
            default:
                break;
        }
        bool finite = true;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                finite = finite && std::isfinite(a[i][j]);
            }
        }
        if (!finite) {
            continue;
        }
        const bool expected = determinant_mod_prime_is_nonzero(a, n);
        ASSERT_EQ(solver::surely_regular(a, n), expected) << "round " << round << ", n=" << n;
        // And every other form the build has, whichever this processor takes.
        ASSERT_EQ(solver::surely_regular_shared(a, n), expected) << "shared, round " << round << ", n=" << n;
        for (const solver::filter_lanes::Entry own :
             {solver::filter_lanes::lanes(), solver::filter_lanes::fallback()}) {
            if (own != nullptr) {
                ASSERT_EQ(own(a, n), expected) << "the family's own, round " << round << ", n=" << n;
            }
        }
        (expected ? regular : singular) += 1;
    }
    // Both verdicts met often, or the table above says little.
    EXPECT_GT(regular, 5000);
    EXPECT_GT(singular, 2000);
}

TEST(Ranks, OrderZeroIsRegular) {
    const Matrix a{};
    EXPECT_TRUE(solver::surely_regular(a, 0));
}

}  // namespace
