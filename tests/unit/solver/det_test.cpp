// SPDX-License-Identifier: MIT
// det condenses each block where it stands. Its results, and what it
// leaves of its argument, must keep every bit of the elimination through
// scratch tables it replaced: a copy of that one is kept here as the
// reference, and both run on random matrices of the kinds where the
// arithmetic is most delicate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "extended_steps.h"
#include "matrix_draw.h"
#include "solver/det.h"
#include "solver/extended_chosen.h"
#include "tables.h"
#include "text/numbers.h"

namespace {

using matrix_draw::bits;
using matrix_draw::Draw;
using matrix_draw::Kind;
using solver::Matrix;

namespace reference {

bool is_zero(float v) { return v == 0.0F || std::isnan(v); }

void rotate_rows(Matrix& a, int k) {
    const auto first = a[1];
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s <= k; ++s) {
            a[r][s] = a[r + 1][s];
        }
    }
    for (int s = 1; s <= k; ++s) {
        a[k][s] = first[s];
    }
}

void condense_block(Matrix& a, int k) {
    // Each row by the build's own step, the one det uses: what is held
    // here is the elimination around it.
    Matrix next{};
    for (int r = 1; r < k; ++r) {
        solver::Extended::condense_row(a[r + 1], a[1], k, next[r]);
    }
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s < k; ++s) {
            a[r][s] = next[r][s];
        }
    }
}

float det(Matrix& a, int n) {
    float d = 1.0F;
    int p = 0;
    for (int k = n; k >= 1; --k) {
        int t = 0;
        while (is_zero(a[1][1]) && t < k) {
            rotate_rows(a, k);
            ++t;
        }
        p += t * (k + 1);
        if (is_zero(a[1][1])) {
            d = 0.0F;
            break;
        }
        d = solver::Extended::product(a[1][1], d);
        condense_block(a, k);
    }
    // x86-64's multiply keeps a NaN as it is; a software float (armel's)
    // would make its own.
    return std::isnan(d) ? d : static_cast<float>(std::pow(-1.0, p) * static_cast<double>(d));
}

}  // namespace reference

// Every cell's bits alike, NaN payloads and zero signs included.
bool same_bits(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < solver::kSize; ++i) {
        for (int j = 0; j < solver::kSize; ++j) {
            if (bits(a[i][j]) != bits(b[i][j])) {
                return false;
            }
        }
    }
    return true;
}

std::string show(const Matrix& a, int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            char cell[16];
            (void)std::snprintf(cell, sizeof cell, "%08x ", bits(a[i][j]));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

TEST(Det, KeepsEveryBitOfTheEliminationThroughScratchTables) {
    constexpr int kPerKind = 40000;
    const Kind kinds[] = {Kind::session,   Kind::zeros,    Kind::singular_integers, Kind::wide_exponents,
                          Kind::underflow, Kind::overflow, Kind::any_bits,          Kind::mixed};
    Draw draw(20261222U);
    int reported = 0;
    int zero_results = 0;
    int non_finite_results = 0;
    for (const Kind kind : kinds) {
        for (int sample = 0; sample < kPerKind; ++sample) {
            // Mostly order 9, where the blocks shrink through every size.
            const int n = sample % 4 == 0 ? 1 + static_cast<int>(draw.below(9)) : solver::kMaxOrder;
            // Quiet NaNs only: a signalling NaN, which no typed word makes,
            // meets the x87 by where the compiler put it in the
            // instructions (a loaded operand is quieted, one in memory not
            // yet), so each optimisation may pick another NaN of two.
            Matrix start = draw.matrix(kind, n);
            for (auto& row : start) {
                std::transform(row.begin(), row.end(), row.begin(), extended_steps::quieted);
            }
            Matrix in_place = start;
            Matrix scratch = start;
            const float got = solver::det(in_place, n);
            const float expected = reference::det(scratch, n);
            zero_results += got == 0.0F ? 1 : 0;
            non_finite_results += std::isfinite(got) ? 0 : 1;
            const bool same = bits(got) == bits(expected) && same_bits(in_place, scratch);
            if (!same && reported++ < 5) {
                ADD_FAILURE() << "kind " << static_cast<int>(kind) << ", order " << n << ": " << std::hex << bits(got)
                              << " against " << bits(expected) << "\n"
                              << show(start, n) << "left\n"
                              << show(in_place, n) << "reference left\n"
                              << show(scratch, n);
            }
        }
    }
    EXPECT_EQ(reported, 0);
    // The sample reaches the delicate results, not only ordinary ones.
    EXPECT_GT(zero_results, 1000);
    EXPECT_GT(non_finite_results, 1000);
}

// The cases det must meet, each by its own matrix.

using tables::matrix;
using tables::Rows;

struct DetCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    int n;
    Rows rows;
    float expected;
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

TEST(Det, FirstColumnOfZerosRotatesBackToTheStart) {
    const Matrix start = matrix({{0, 1, 2}, {0, 3, 4}, {0, 5, 6}});
    Matrix a = start;
    EXPECT_EQ(solver::det(a, 3), 0.0F);
    EXPECT_EQ(a, start);
}

TEST(Det, ConsumesItsArgument) {
    Matrix a = matrix({{1, 1}, {2, -1}});
    EXPECT_EQ(solver::det(a, 2), -3.0F);
    EXPECT_EQ(a, matrix({{-3, 1}, {2, -1}}));
    EXPECT_EQ(solver::det(a, 2), 1.0F);
}

TEST(Det, LeavesRowsAndColumnsBeyondTheOrderAlone) {
    Matrix a = matrix({{0, 1, 9}, {1, 0, 9}, {9, 9, 9}});
    EXPECT_EQ(solver::det(a, 2), -1.0F);
    EXPECT_EQ(a[1][3], 9.0F);
    EXPECT_EQ(a[3][1], 9.0F);
}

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

}  // namespace
