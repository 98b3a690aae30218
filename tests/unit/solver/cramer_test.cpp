// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "solver/cramer.h"
#include "solver/det.h"
#include "tables.h"

namespace {

using solver::Matrix;
using solver::Vector;

using tables::matrix;
using tables::Rows;
using tables::vector;

TEST(Substitute, ReplacesOneColumnByB) {
    const Matrix a = matrix({{1, 1}, {2, -1}});
    Matrix c{};
    solver::substitute(a, vector({3, 0}), 2, 1, c);
    EXPECT_EQ(c, matrix({{3, 1}, {0, -1}}));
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
    const Matrix entered = a;
    const float l = solver::det(a, n);
    EXPECT_EQ(solver::verdict(l, e, n, entered, b), v.expected);
}

using solver::Verdict;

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
        // det A = 2^31 - 1, a prime a filter might take: x = (0, 1)
        VerdictCase{"regular_det_the_filters_prime", {{2147483648.0F, 1}, {1, 1}}, {1, 1}, Verdict::unique},
        // det A = 8191 and 3 * 8191, which the filter's prime divides: the
        // exact ranks prove A regular
        VerdictCase{"regular_det_8191", {{8192, 1}, {1, 1}}, {1, 1}, Verdict::unique},
        VerdictCase{"regular_det_3_times_8191", {{1, 1, 0}, {0, 8190, 1}, {3, 0, 3}}, {1, 2, 3}, Verdict::unique},
        // an infinite element: the computed values decide
        VerdictCase{"infinite_element", {{INFINITY, 1}, {1, 1}}, {1, 1}, Verdict::many_root},
        VerdictCase{"infinite_in_b", {{1, 0}, {0, 1}}, {INFINITY, 1}, Verdict::unique}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

}  // namespace
