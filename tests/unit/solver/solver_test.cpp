// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "solver/cramer.h"
#include "solver/det.h"
#include "text/numbers.h"

namespace {

using solver::Matrix;
using solver::Vector;

using Rows = std::vector<std::vector<float>>;

// Rows and columns count from 1 in a Matrix, so the first listed value lands in a[1][1]. Row 0,
// column 0 and every cell past the listed ones stay zero, which lets whole matrices be compared
// with ==.
Matrix matrix(const Rows& rows) {
    Matrix a{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            a[i + 1][j + 1] = rows[i][j];
        }
    }
    return a;
}

// Shifts to indexes from 1 just as matrix() does; v[0] stays zero.
Vector vector(const std::vector<float>& values) {
    Vector v{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        v[i + 1] = values[i];
    }
    return v;
}

// The exact pattern of a float, for checks where a difference of one unit in the last place must
// show. The copy through memcpy avoids reading a float through an integer pointer, which is
// undefined.
std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct DetCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    // Given apart from the rows, since some cases pass an order of zero or less beside a nonempty
    // matrix.
    int n;
    Rows rows;
    float expected;
    // Read only when expected is zero: there == cannot tell 0.0 from -0.0.
    bool negative_zero;
};

// Named in gtest's listing and messages by its name, not by a dump of its bytes.
void PrintTo(const DetCase& c, std::ostream* os) { *os << c.name; }

class DetTable : public ::testing::TestWithParam<DetCase> {};

TEST_P(DetTable, GivesTheDeterminant) {
    const DetCase& c = GetParam();
    Matrix a = matrix(c.rows);
    const float d = solver::det(a, c.n);
    EXPECT_EQ(d, c.expected);
    if (c.expected == 0.0F) {
        EXPECT_EQ(std::signbit(d), c.negative_zero);
    }
}

// An order of zero or less gives 1, the empty product, whatever the matrix holds. Swapping two
// rows reverses the sign, while rotating three rows keeps it, so rotation_then_pivot is +2 * 3 * 4
// = 24. In rotation_at_order_two, clearing column 1 of rows 2 and 3 leaves (0 1; 1 0), so the zero
// pivot appears only after the first step, and the result is -1. Test names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetTable,
    ::testing::Values(DetCase{"order_zero", 0, {{7}}, 1.0F, false}, DetCase{"negative_order", -3, {{7}}, 1.0F, false},
                      DetCase{"order_one", 1, {{5}}, 5.0F, false}, DetCase{"order_one_zero", 1, {{0}}, 0.0F, false},
                      DetCase{"one_rotation", 2, {{0, 1}, {1, 0}}, -1.0F, false},
                      DetCase{"anti_diagonal", 3, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, -1.0F, false},
                      DetCase{"no_rotation", 2, {{1, 1}, {2, -1}}, -3.0F, false},
                      DetCase{"singular", 2, {{1, 2}, {2, 4}}, 0.0F, false},
                      DetCase{"signed_zero", 2, {{0, 0}, {1, 5}}, 0.0F, true},
                      DetCase{"rotation_then_pivot", 3, {{0, 2, 0}, {0, 0, 3}, {4, 0, 0}}, 24.0F, false},
                      DetCase{"rotation_at_order_two", 3, {{1, 2, 3}, {2, 4, 7}, {1, 3, 3}}, -1.0F, false}),
    [](const ::testing::TestParamInfo<DetCase>& info) { return std::string(info.param.name); });

// With no pivot in the column, three rotations of three rows restore the starting order, so the
// matrix must come back unchanged.
TEST(Det, FirstColumnOfZerosRotatesBackToTheStart) {
    const Matrix start = matrix({{0, 1, 2}, {0, 3, 4}, {0, 5, 6}});
    Matrix a = start;
    EXPECT_EQ(solver::det(a, 3), 0.0F);
    EXPECT_EQ(a, start);
}

TEST(Det, ConsumesItsArgument) {
    Matrix a = matrix({{1, 1}, {2, -1}});
    EXPECT_EQ(solver::det(a, 2), -3.0F);
    // The condensed value 1 * -1 - 2 * 1 = -3 has replaced a[1][1]. A second call therefore works
    // on other numbers: -3 * -1 - 2 * 1 = 1. Callers that still need A must copy it first.
    EXPECT_EQ(a, matrix({{-3, 1}, {2, -1}}));
    EXPECT_EQ(solver::det(a, 2), 1.0F);
}

TEST(Det, LeavesRowsAndColumnsBeyondTheOrderAlone) {
    Matrix a = matrix({{0, 1, 9}, {1, 0, 9}, {9, 9, 9}});
    EXPECT_EQ(solver::det(a, 2), -1.0F);
    EXPECT_EQ(a[1][3], 9.0F);
    EXPECT_EQ(a[3][1], 9.0F);
}

// Rounds the decimal text straight to float at run time; text beyond the float range, such as
// 1e39, becomes infinity.
float entry(const char* text) { return std::strtof(text, nullptr); }

TEST(Det, HoldsIntermediatesInExtendedPrecision) {
    // With float products and differences the last bit comes out as
    // 0xc38a09dc; the 64-bit intermediates give 0xc38a09dd.
    Matrix a = matrix({{entry("2.7"), entry("3.0"), entry("0.8")},
                       {entry("2.1"), entry("3.2"), entry("9.1")},
                       {entry("-4.0"), entry("8.3"), entry("5.5")}});
    EXPECT_EQ(bits(solver::det(a, 3)), 0xc38a09ddU);
}

TEST(Det, HoldsIntermediatesInExtendedNotDouble) {
    // double products and differences give one ulp less, 0x402436cd,
    // shown as 2.56584.
    Matrix a = matrix({{entry("1.59802151"), entry("1.68303204")}, {entry("5.65939935e-08"), entry("1.60563862")}});
    const float d = solver::det(a, 2);
    EXPECT_EQ(bits(d), 0x402436ceU);
    char text[text::kNumberText];
    // The two candidates lie on either side of 2.565845, so a single unit in the last place
    // changes the sixth printed digit.
    EXPECT_EQ(text::format_g(d, text), "2.56585");
}

TEST(Det, NotANumberCountsAsZero) {
    // inf/inf in the condensed block is NaN: no pivot, the determinant is 0.
    Matrix a = matrix({{entry("1e39"), 1}, {1, 1}});
    ASSERT_TRUE(std::isinf(a[1][1]));
    const float d = solver::det(a, 2);
    EXPECT_EQ(d, 0.0F);
    EXPECT_FALSE(std::isnan(d));
}

TEST(IsZero, TakesBothZerosAndNaN) {
    EXPECT_TRUE(solver::is_zero(0.0F));
    EXPECT_TRUE(solver::is_zero(-0.0F));
    EXPECT_TRUE(solver::is_zero(std::nanf("")));
    // The least subnormal is not zero: the test has no tolerance.
    EXPECT_FALSE(solver::is_zero(1e-45F));
    EXPECT_FALSE(solver::is_zero(INFINITY));
}

TEST(Substitute, ReplacesOneColumnByB) {
    const Matrix a = matrix({{1, 1}, {2, -1}});
    Matrix c{};
    solver::substitute(a, vector({3, 0}), 2, 1, c);
    EXPECT_EQ(c, matrix({{3, 1}, {0, -1}}));
    // Reusing c shows that column 1 is taken from A again, and nothing of the first substitution
    // remains.
    solver::substitute(a, vector({3, 0}), 2, 2, c);
    EXPECT_EQ(c, matrix({{1, 3}, {2, 0}}));
}

struct VerdictCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    Rows a;
    std::vector<float> b;
    solver::Verdict expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of VerdictCase.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class VerdictTable : public ::testing::TestWithParam<VerdictCase> {};

// The verdict as the dialogue reaches it: the Cramer determinants first,
// then det A on what is left of A.
TEST_P(VerdictTable, Decides) {
    const VerdictCase& v = GetParam();
    const int n = static_cast<int>(v.a.size());
    Matrix a = matrix(v.a);
    const Vector b = vector(v.b);
    Vector e{};
    for (int k = 1; k <= n; ++k) {
        Matrix c{};
        solver::substitute(a, b, n, k, c);
        e[k] = solver::det(c, n);
    }
    // det overwrites a, so the copy has to be taken before the call; verdict needs the matrix as
    // entered beside the computed determinants.
    const Matrix entered = a;
    const float l = solver::det(a, n);
    EXPECT_EQ(solver::verdict(l, e, n, entered, b), v.expected);
}

using solver::Verdict;

// For three_parallel_planes every determinant is zero, because each substituted matrix keeps two
// equal columns; only the ranks, 1 for A and 2 for A | B, show the contradiction. In
// det_lost_e_kept, det A = 1e-60 is too small for a float, but e[1] = 1 * 1e-30 survives, and a
// nonzero e[k] beside a zero det A gives no_root. In infinite_element, e[1] is 0 from equal rows,
// and e[2] and det A are NaN taken as 0, hence many_root.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTable,
    ::testing::Values(
        VerdictCase{"unique", {{1, 1}, {2, -1}}, {3, 0}, Verdict::unique},
        VerdictCase{"dependent", {{1, 2}, {2, 4}}, {3, 6}, Verdict::many_root},
        VerdictCase{"contradictory", {{1, 2}, {2, 4}}, {3, 5}, Verdict::no_root},
        VerdictCase{"zero_matrix_zero_b", {{0, 0}, {0, 0}}, {0, 0}, Verdict::many_root},
        VerdictCase{"zero_matrix_says_0_is_1", {{0, 0}, {0, 0}}, {1, 0}, Verdict::no_root},
        VerdictCase{"three_parallel_planes", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {1, 2, 3}, Verdict::no_root},
        VerdictCase{"one_plane_three_times", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {1, 1, 1}, Verdict::many_root},
        VerdictCase{"pivot_found_by_rotation", {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}, {0, 1, 3}, Verdict::no_root},
        VerdictCase{"zero_column_then_rank_one", {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}}, {1, 2, 3}, Verdict::many_root},
        // regular, but det A underflows: the e[k] decide (the transcript
        // det_lost_to_underflow has the case where they are all lost too)
        VerdictCase{"det_lost_e_kept", {{1e-30F, 0}, {0, 1e-30F}}, {1, 0}, Verdict::no_root},
        // det A = 2^31 - 1, which the filter's prime divides: the exact
        // ranks prove A regular, and x = (0, 1)
        VerdictCase{"regular_det_the_filters_prime", {{2147483648.0F, 1}, {1, 1}}, {1, 1}, Verdict::unique},
        // an infinite element: the computed values decide
        VerdictCase{"infinite_element", {{INFINITY, 1}, {1, 1}}, {1, 1}, Verdict::many_root},
        VerdictCase{"infinite_in_b", {{1, 0}, {0, 1}}, {INFINITY, 1}, Verdict::unique}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

}  // namespace
